#include "engine/render/MeshBuilder.h"

#include "engine/core/Mathf.h"

namespace ff {

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Vec3& offset, const Quat& rotation, const Vec3& scale,
                              const Color& tint) {
  uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
  // A negative scale on an odd number of axes mirrors the part, which turns its triangles inside out.
  bool mirrored = ((scale.x < 0) != (scale.y < 0)) != (scale.z < 0);
  for (const MeshVertex& v : part.vertices) {
    MeshVertex o = v;
    o.position = offset + rotation * Vec3::Scale(v.position, scale);
    // Normals transform by the inverse transpose: divide by the scale, then rotate.
    Vec3 n(scale.x != 0 ? v.normal.x / scale.x : 0, scale.y != 0 ? v.normal.y / scale.y : 0,
           scale.z != 0 ? v.normal.z / scale.z : 0);
    o.normal = (rotation * n).Normalized();
    o.color = Color(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a);
    mesh_.vertices.push_back(o);
  }
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    uint32_t a = base + part.indices[i], b = base + part.indices[i + 1], c = base + part.indices[i + 2];
    if (mirrored) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  return *this;
}

std::shared_ptr<const Mesh> MeshBuilder::Build() const {
  Mesh m = mesh_;
  m.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace ff
