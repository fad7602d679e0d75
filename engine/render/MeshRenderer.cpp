/*
 * Detaches a renderer from a shared material by copying it, or creates a default one when none is
 * set.
 */
#include "engine/render/MeshRenderer.h"

namespace ff {

Material& MeshRenderer::OwnMaterial() {
  if (!ownsMaterial_ || !material) {
    material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return *material;
}

}  // namespace ff
