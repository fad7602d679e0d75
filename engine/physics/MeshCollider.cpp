#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace ff {

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<int> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

// The shape refers to the mesh, so the base releases the shape before the mesh goes.
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale) {
  auto mesh = std::make_unique<btTriangleMesh>();
  const int n = static_cast<int>(vertices_.size());
  int skipped = 0;
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    int a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      ++skipped;
      continue;
    }
    auto at = [&](int k) {
      Vec3 v = Vec3::Scale(vertices_[k], scale);
      return btVector3(v.x, v.y, v.z);
    };
    mesh->addTriangle(at(a), at(b), at(c), true);
  }
  if (skipped > 0 || indices_.size() % 3 != 0)
    Log::Warning("mesh collider on " + gameObject().Path() + ": skipped " + std::to_string(skipped) +
                 " triangles with bad indices");
  if (mesh->getNumTriangles() == 0) {
    mesh_.reset();
    // Nothing to collide with; an empty compound keeps the collider in the world without a surface.
    return std::make_unique<btCompoundShape>();
  }
  auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  mesh_ = std::move(mesh);
  return shape;
}

}  // namespace ff
