/*
 * Builds the stock low-poly shapes as indexed triangle lists. Each maker clamps its segment counts
 * where it has them, works out corner points in local space and hands every triangle to Tri with a
 * rough outward direction, so a maker need not care about winding. Tri appends three fresh
 * vertices per triangle, and Finish then welds the duplicates, computes the bounds and freezes the
 * result as a shared const mesh. A new shape should end in Finish too, or its bounds stay unset.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/Mathf.h"

namespace ff {
namespace {

// Appends a triangle, flipping it if needed so that it faces along `outward`. Normals: the given ones, or the
// face normal when smooth is false.
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, const Vec3& outward, bool smooth,
         Vec3 na = {}, Vec3 nb = {}, Vec3 nc = {}) {
  // The cross product gives the side the winding faces. Swapping b and c reverses it, and their
  // uvs and normals must swap with them or they would end up on the wrong corners.
  Vec3 n = Vec3::Cross(b - a, c - a);
  if (Vec3::Dot(n, outward) < 0) {
    std::swap(b, c);
    std::swap(ub, uc);
    std::swap(nb, nc);
    n = -n;
  }
  n = n.Normalized();
  if (n == Vec3::Zero()) return;  // degenerate (pole of a sphere)
  if (!smooth) na = nb = nc = n;
  // The base index is read before the three pushes, and the degenerate return comes earlier still,
  // so a dropped triangle leaves neither vertices nor indices behind.
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, na, ua, Color::White()});
  m.vertices.push_back({b, nb, ub, Color::White()});
  m.vertices.push_back({c, nc, uc, Color::White()});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Maps a cap point from x/z in [-r, r] to uv in [0, 1]: with r = 0.5, the rim point x = 0.5, z = 0
// gets (1, 0.5). A zero radius takes the centre instead of dividing by zero.
Vec2 CapUv(const Vec3& p, float r) {
  return r > 0 ? Vec2(p.x / (2 * r) + 0.5f, p.z / (2 * r) + 0.5f) : Vec2(0.5f, 0.5f);
}

Vec3 Ring(float r, float angle, float y) {
  return {r * std::cos(angle), y, r * std::sin(angle)};
}

// Merges equal vertices, so the GPU shades each shared corner once.
void Weld(Mesh& m) {
  // The key holds every float of a vertex: 3 position, 3 normal, 2 uv and 4 colour make 12. A
  // field added to MeshVertex must be added here as well, or vertices that differ only in it would
  // be merged.
  struct Key {
    float f[12];
    bool operator==(const Key& o) const { return std::memcmp(f, o.f, sizeof f) == 0; }
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      uint64_t h = 1469598103934665603ull;
      const unsigned char* p = reinterpret_cast<const unsigned char*>(k.f);
      for (size_t i = 0; i < sizeof k.f; ++i) h = (h ^ p[i]) * 1099511628211ull;
      return static_cast<size_t>(h);
    }
  };
  std::unordered_map<Key, uint32_t, Hash> seen;
  std::vector<MeshVertex> out;
  std::vector<uint32_t> remap(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const MeshVertex& v = m.vertices[i];
    // Snap -0 to 0 so that equal corners compare equal bit for bit.
    auto z = [](float x) { return x == 0 ? 0.0f : x; };
    Key k{{z(v.position.x), z(v.position.y), z(v.position.z), z(v.normal.x), z(v.normal.y), z(v.normal.z),
           z(v.uv.x), z(v.uv.y), v.color.r, v.color.g, v.color.b, v.color.a}};
    // The candidate index is the size of out before the push, which is where a fresh vertex lands.
    // For a repeated key emplace changes nothing and returns the index stored first. A unit box
    // goes from 36 vertices to 24 this way: corners within a face merge, while faces keep their
    // own normals.
    auto [it, fresh] = seen.emplace(k, uint32_t(out.size()));
    if (fresh) out.push_back(v);
    remap[i] = it->second;
  }
  for (uint32_t& idx : m.indices) idx = remap[idx];
  m.vertices = std::move(out);
}

std::shared_ptr<const Mesh> Finish(Mesh m) {
  Weld(m);
  m.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3::Zero();
    return;
  }
  // Starting from a real vertex rather than from zero keeps the origin out of the bounds of a mesh
  // that does not contain it.
  boundsMin = boundsMax = vertices[0].position;
  for (const auto& v : vertices) {
    boundsMin = {std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y),
                 std::min(boundsMin.z, v.position.z)};
    boundsMax = {std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y),
                 std::max(boundsMax.z, v.position.z)};
  }
}

std::shared_ptr<const Mesh> Mesh::Box(const Vec3& size) {
  Mesh m;
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {Vec3::Right(), Vec3::Left(),    Vec3::Up(),
                           Vec3::Down(),  Vec3::Forward(), Vec3::Back()};
  for (const Vec3& n : normals) {
    // u must not be parallel to n, or the cross product below would be zero and the face would
    // collapse; the top and bottom faces therefore use Right instead of Up.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3::Right() : Vec3::Up();
    Vec3 v = Vec3::Cross(n, u);
    // Scaling by the half size picks out one axis each. For size (2, 4, 6) and the Up face, c is
    // (0, 2, 0), us is (1, 0, 0) and vs is (0, 0, -3), so the corners span x from -1 to 1 and z
    // from -3 to 3 at y = 2.
    Vec3 c = Vec3::Scale(n, h);
    Vec3 us = Vec3::Scale(u, h), vs = Vec3::Scale(v, h);
    Vec3 p0 = c - us - vs, p1 = c + us - vs, p2 = c + us + vs, p3 = c - us + vs;
    Tri(m, p0, p1, p2, {0, 0}, {1, 0}, {1, 1}, n, false);
    Tri(m, p0, p2, p3, {0, 0}, {1, 1}, {0, 1}, n, false);
  }
  return Finish(std::move(m));
}

std::shared_ptr<const Mesh> Mesh::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  float y0 = -height * 0.5f, y1 = height * 0.5f;
  for (int i = 0; i < segments; ++i) {
    // The end angle uses the same formula as the next segment's start angle, so neighbouring
    // corners match bit for bit and can be welded. The last segment ends at u = 1 while the first
    // starts at u = 0, so that seam stays split.
    float a0 = 2 * Mathf::Pi * i / segments, a1 = 2 * Mathf::Pi * (i + 1) / segments;
    float u0 = float(i) / segments, u1 = float(i + 1) / segments;
    Vec3 b0 = Ring(radius, a0, y0), b1 = Ring(radius, a1, y0), t0 = Ring(radius, a0, y1),
         t1 = Ring(radius, a1, y1);
    Vec3 n0 = Ring(1, a0, 0), n1 = Ring(1, a1, 0);
    Vec3 out = Ring(1, (a0 + a1) * 0.5f, 0);
    Tri(m, b0, b1, t1, {u0, 0}, {u1, 0}, {u1, 1}, out, true, n0, n1, n1);
    Tri(m, b0, t1, t0, {u0, 0}, {u1, 1}, {u0, 1}, out, true, n0, n1, n0);
    Tri(m, Vec3(0, y1, 0), t0, t1, {0.5f, 0.5f}, CapUv(t0, radius), CapUv(t1, radius), Vec3::Up(), false);
    Tri(m, Vec3(0, y0, 0), b0, b1, {0.5f, 0.5f}, CapUv(b0, radius), CapUv(b1, radius), Vec3::Down(), false);
  }
  return Finish(std::move(m));
}

std::shared_ptr<const Mesh> Mesh::Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  float y0 = -height * 0.5f, y1 = height * 0.5f;
  // The side normal leans upward by radius / height: radius 0.5 and height 1 give a slope of 0.5,
  // so the normal at angle 0 is (1, 0.5, 0) before normalizing.
  float slope = height > 0 ? radius / height : 0;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * Mathf::Pi * i / segments, a1 = 2 * Mathf::Pi * (i + 1) / segments;
    Vec3 b0 = Ring(radius, a0, y0), b1 = Ring(radius, a1, y0);
    Vec3 n0 = (Ring(1, a0, 0) + Vec3(0, slope, 0)).Normalized(),
         n1 = (Ring(1, a1, 0) + Vec3(0, slope, 0)).Normalized();
    Vec3 out = (Ring(1, (a0 + a1) * 0.5f, 0) + Vec3(0, slope, 0)).Normalized();
    // All side triangles meet at the apex, where no single normal fits, so each one uses its own
    // mid-segment direction there.
    Tri(m, b0, b1, Vec3(0, y1, 0), {0, 0}, {1, 0}, {0.5f, 1}, out, true, n0, n1, out);
    Tri(m, Vec3(0, y0, 0), b0, b1, {0.5f, 0.5f}, CapUv(b0, radius), CapUv(b1, radius), Vec3::Down(), false);
  }
  return Finish(std::move(m));
}

namespace {
// Latitude band between two heights of a sphere of radius r centred at (0, cy, 0).
void SphereBands(Mesh& m, float r, float cy, float latFrom, float latTo, int rings, int segments) {
  for (int j = 0; j < rings; ++j) {
    float l0 = latFrom + (latTo - latFrom) * j / rings, l1 = latFrom + (latTo - latFrom) * (j + 1) / rings;
    for (int i = 0; i < segments; ++i) {
      float a0 = 2 * Mathf::Pi * i / segments, a1 = 2 * Mathf::Pi * (i + 1) / segments;
      auto P = [&](float lat, float a) {
        return Vec3(std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a));
      };
      // These are unit directions from the centre, so they serve both as smooth normals and, times
      // r, as offsets. At a pole two of the four nearly coincide, and one triangle of the quad
      // collapses.
      Vec3 d00 = P(l0, a0), d01 = P(l0, a1), d10 = P(l1, a0), d11 = P(l1, a1);
      Vec3 c(0, cy, 0);
      Vec3 out = (d00 + d01 + d10 + d11).Normalized();
      Vec2 uv00{float(i) / segments, float(j) / rings}, uv01{float(i + 1) / segments, float(j) / rings};
      Vec2 uv10{float(i) / segments, float(j + 1) / rings},
          uv11{float(i + 1) / segments, float(j + 1) / rings};
      Tri(m, c + d00 * r, c + d01 * r, c + d11 * r, uv00, uv01, uv11, out, true, d00, d01, d11);
      Tri(m, c + d00 * r, c + d11 * r, c + d10 * r, uv00, uv11, uv10, out, true, d00, d11, d10);
    }
  }
}
}  // namespace

std::shared_ptr<const Mesh> Mesh::Sphere(float radius, int rings, int segments) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  Mesh m;
  SphereBands(m, radius, 0, -Mathf::Pi / 2, Mathf::Pi / 2, rings, segments);
  return Finish(std::move(m));
}

std::shared_ptr<const Mesh> Mesh::Capsule(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  // Keeps half from going negative, which would push the two caps into each other. Radius 0.5 and
  // height 2 give half = 0.5, a wall from y = -0.5 to 0.5; at height 1 the caps meet and no wall
  // is built.
  height = std::max(height, 2 * radius);
  float half = height * 0.5f - radius;
  int capRings = std::max(2, segments / 4);
  Mesh m;
  SphereBands(m, radius, half, 0, Mathf::Pi / 2, capRings, segments);
  SphereBands(m, radius, -half, -Mathf::Pi / 2, 0, capRings, segments);
  if (half > 0) {
    for (int i = 0; i < segments; ++i) {
      float a0 = 2 * Mathf::Pi * i / segments, a1 = 2 * Mathf::Pi * (i + 1) / segments;
      Vec3 b0 = Ring(radius, a0, -half), b1 = Ring(radius, a1, -half), t0 = Ring(radius, a0, half),
           t1 = Ring(radius, a1, half);
      Vec3 n0 = Ring(1, a0, 0), n1 = Ring(1, a1, 0), out = Ring(1, (a0 + a1) * 0.5f, 0);
      Tri(m, b0, b1, t1, {0, 0}, {1, 0}, {1, 1}, out, true, n0, n1, n1);
      Tri(m, b0, t1, t0, {0, 0}, {1, 1}, {0, 1}, out, true, n0, n1, n0);
    }
  }
  return Finish(std::move(m));
}

std::shared_ptr<const Mesh> Mesh::Disc(float radius, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  for (int i = 0; i < segments; ++i) {
    Vec3 r0 = Ring(radius, 2 * Mathf::Pi * i / segments, 0),
         r1 = Ring(radius, 2 * Mathf::Pi * (i + 1) / segments, 0);
    Tri(m, Vec3::Zero(), r0, r1, {0.5f, 0.5f}, CapUv(r0, radius), CapUv(r1, radius), Vec3::Up(), false);
  }
  return Finish(std::move(m));
}

std::shared_ptr<const Mesh> Mesh::Plane(float width, float depth, float tile) {
  Mesh m;
  float hx = width * 0.5f, hz = depth * 0.5f;
  Vec3 p0(-hx, 0, -hz), p1(hx, 0, -hz), p2(hx, 0, hz), p3(-hx, 0, hz);
  // In this corner order the cross product points down, so Tri flips both triangles to face up. A
  // tile above 1 takes the uvs past 1.
  Tri(m, p0, p1, p2, {0, 0}, {tile, 0}, {tile, tile}, Vec3::Up(), false);
  Tri(m, p0, p2, p3, {0, 0}, {tile, tile}, {0, tile}, Vec3::Up(), false);
  return Finish(std::move(m));
}

}  // namespace ff
