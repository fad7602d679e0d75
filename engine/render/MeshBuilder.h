#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"
#include "engine/render/Mesh.h"

namespace ff {

// Merges primitives into one mesh, each placed by its own offset, rotation and scale and tinted by its own
// colour (a tree = trunk cylinder + crown cone, drawn as one mesh with one material).
class MeshBuilder {
 public:
  MeshBuilder& Add(const Mesh& part, const Vec3& offset = Vec3::Zero(),
                   const Quat& rotation = Quat::Identity(), const Vec3& scale = Vec3::One(),
                   const Color& tint = Color::White());
  bool Empty() const { return mesh_.vertices.empty(); }
  std::shared_ptr<const Mesh> Build() const;

 private:
  Mesh mesh_;
};

}  // namespace ff
