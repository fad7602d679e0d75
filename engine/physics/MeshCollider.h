#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleMesh;

namespace ff {

// A static triangle mesh (ground, roads). Three indices per triangle into the vertex list, in the object's
// frame.
class MeshCollider : public Collider {
  FF_COMPONENT(MeshCollider)
 public:
  MeshCollider();
  MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices);
  ~MeshCollider() override;
  // Indices outside the vertex list and incomplete triangles are skipped with a log line.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
  // The shape's triangles, the vertices scaled, corners at one point sharing a vertex; triangles with
  // indices outside the vertex list are left out and counted in `skipped`.
  static std::unique_ptr<btTriangleMesh> BuildMesh(const std::vector<Vec3>& vertices,
                                                   const std::vector<int>& indices, const Vec3& scale,
                                                   int& skipped);

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) override;
  bool StaticOnly() const override { return true; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace ff
