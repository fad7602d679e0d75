#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ResourceId.h"
#include "engine/core/Vec3.h"

namespace ff {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Color color = Color::White();  // multiplied with the material colour
};

// Triangle mesh data in local space. Meshes are shared between renderers through std::shared_ptr<const Mesh>;
// identical pointers (same mesh) with identical materials are drawn together in one instanced call.
// The makers build low-poly primitives centred on the origin (the plane lies in x/z facing up).
class Mesh {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

  // Local bounds.
  Vec3 boundsMin, boundsMax;
  void RecalculateBounds();
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  // A unique id for the lifetime of the process (GPU buffers are keyed on it).
  uint64_t Id() const { return id_.Value(); }

  static std::shared_ptr<const Mesh> Box(const Vec3& size = Vec3::One());
  static std::shared_ptr<const Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12);
  static std::shared_ptr<const Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
  static std::shared_ptr<const Mesh> Sphere(float radius = 0.5f, int rings = 6, int segments = 10);
  // Total height includes both caps; the height is clamped to at least the diameter.
  static std::shared_ptr<const Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 10);
  // width along x, depth along z; uv runs 0..tile over the surface.
  static std::shared_ptr<const Mesh> Plane(float width = 10.0f, float depth = 10.0f, float tile = 1.0f);
  // A flat round face at y = 0 facing up: the top cap of a cylinder alone.
  static std::shared_ptr<const Mesh> Disc(float radius = 0.5f, int segments = 12);

 private:
  ResourceId id_;
};

}  // namespace ff
