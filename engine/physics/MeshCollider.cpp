#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace ff {

namespace {

// A point by the bits of its coordinates; adding 0 first makes -0 and 0 one point, as they compare equal.
// (The browser's C++ library has no std::bit_cast, hence memcpy.)
struct PointKey {
  std::uint32_t x, y, z;
  static std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  }
  static PointKey Of(const Vec3& v) { return {Bits(v.x + 0.0f), Bits(v.y + 0.0f), Bits(v.z + 0.0f)}; }
  bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
  size_t operator()(const PointKey& k) const {
    std::uint64_t h = k.x;
    h = h * 0x9E3779B97F4A7C15ull ^ k.y;
    h = h * 0x9E3779B97F4A7C15ull ^ k.z;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

}  // namespace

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

std::unique_ptr<btTriangleMesh> MeshCollider::BuildMesh(const std::vector<Vec3>& vertices,
                                                        const std::vector<int>& indices, const Vec3& scale,
                                                        int& skipped) {
  auto mesh = std::make_unique<btTriangleMesh>();
  const int n = static_cast<int>(vertices.size());
  skipped = 0;
  // Corners at the same point share one vertex of the shape, the first one met there, as the mesh's own
  // search for duplicates would give, found by a hash of the point instead of a search of every vertex so
  // far. A corner with a coordinate that is not finite equals nothing (its difference is NaN) and gets a
  // vertex of its own.
  std::unordered_map<PointKey, int, PointKeyHash> shared;
  shared.reserve(vertices.size());
  auto vertexOf = [&](int k) {
    Vec3 v = Vec3::Scale(vertices[k], scale);
    btVector3 p(v.x, v.y, v.z);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return mesh->findOrAddVertex(p, false);
    auto [it, added] = shared.try_emplace(PointKey::Of(v), 0);
    if (added) it->second = mesh->findOrAddVertex(p, false);
    return it->second;
  };
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      ++skipped;
      continue;
    }
    int va = vertexOf(a), vb = vertexOf(b), vc = vertexOf(c);
    mesh->addTriangleIndices(va, vb, vc);
  }
  return mesh;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale) {
  int skipped = 0;
  std::unique_ptr<btTriangleMesh> mesh = BuildMesh(vertices_, indices_, scale, skipped);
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
