#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace ff {

// Draws a mesh with a material at its object's transform while the component is enabled, its object active
// and `visible` set. Composite shapes are several MeshRenderers on child objects, or one merged mesh
// (MeshBuilder).
class MeshRenderer : public Component {
  FF_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat)
      : mesh(std::move(m)), material(std::move(mat)) {}

  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> material;
  bool visible = true;

  // Replaces a shared material with a private copy (once) and returns it, so colour changes stay local.
  Material& OwnMaterial();

 private:
  bool ownsMaterial_ = false;
};

}  // namespace ff
