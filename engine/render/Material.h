#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "engine/render/Texture.h"

namespace ff {

// How a surface is shaded. Materials are shared between renderers (std::shared_ptr<Material>); changing a
// shared material changes every renderer that uses it, MeshRenderer::OwnMaterial() gives a renderer a copy of
// its own. A sky material (MakeSky) is used by RenderSettings as the background gradient.
class Material {
 public:
  enum class Kind { Lit, Unlit, Sky };

  Kind kind = Kind::Lit;
  Color color = Color::White();
  std::shared_ptr<Texture> texture;  // optional; multiplied with colour
  Vec2 textureOffset;                // main-texture offset in uv units (scrolling water)
  Vec2 textureScale{1, 1};
  bool flatShading = true;   // one normal per face, the low-poly look
  bool transparent = false;  // blended, drawn after opaque surfaces, no depth write
  // Sky gradient colours (Kind::Sky).
  Color skyTop = Color::FromBytes(74, 144, 226);
  Color skyHorizon = Color::FromBytes(190, 225, 245);
  Color skyBottom = Color::FromBytes(120, 160, 110);

  static std::shared_ptr<Material> Lit(const Color& c);
  static std::shared_ptr<Material> Unlit(const Color& c);
  static std::shared_ptr<Material> Sky(const Color& top, const Color& horizon, const Color& bottom);
};

}  // namespace ff
