/*
 * Factories for the material kinds, each returning a fresh instance.
 */
#include "engine/render/Material.h"

namespace ff {

std::shared_ptr<Material> Material::Lit(const Color& c) {
  auto m = std::make_shared<Material>();
  m->color = c;
  // Alpha below 1 selects blending, and Unlit gets the same rule by building on Lit; changing the
  // colour's alpha later does not update the flag.
  m->transparent = c.a < 1;
  return m;
}

std::shared_ptr<Material> Material::Unlit(const Color& c) {
  auto m = Lit(c);
  m->kind = Kind::Unlit;
  return m;
}

std::shared_ptr<Material> Material::Sky(const Color& top, const Color& horizon, const Color& bottom) {
  auto m = std::make_shared<Material>();
  m->kind = Kind::Sky;
  m->skyTop = top;
  m->skyHorizon = horizon;
  m->skyBottom = bottom;
  m->color = horizon;
  return m;
}

}  // namespace ff
