/*
 * Builds flat ground meshes whose vertex colours hold the light, so its falloff comes from
 * blending between vertices. PoolColor sets the curve for the disc, and the ring carries on from
 * the disc's rim to white. Every triangle goes through Tri, which settles its winding, and Done
 * computes the bounds before the mesh becomes const.
 */
#include "content/art/LightArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Mathf.h"
#include "engine/render/Mesh.h"

namespace ff {

namespace {

MeshVertex Vertex(const Vec3& p, const Color& c) {
  MeshVertex v;
  v.position = p;
  v.normal = Vec3::Up();
  v.uv = Vec2(0, 0);
  v.color = c;
  return v;
}

// One triangle facing up (counter-clockwise seen from above).
void Tri(Mesh& m, const MeshVertex& a, MeshVertex b, MeshVertex c) {
  const Vec3 ab = b.position - a.position, ac = c.position - a.position;
  // This is the y part of the cross product ab x ac; a negative value means the triangle faces
  // down, and swapping two corners turns it up. Callers can therefore pass corners in either
  // order.
  if (ab.z * ac.x - ab.x * ac.z < 0) std::swap(b, c);
  const auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back(a);
  m.vertices.push_back(b);
  m.vertices.push_back(c);
  for (uint32_t i = 0; i < 3; ++i) m.indices.push_back(base + i);
}

Vec3 OnCircle(float radius, int i, int segments) {
  const float a = 2 * Mathf::Pi * i / segments;
  return {radius * std::cos(a), 0, radius * std::sin(a)};
}

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The slope is zero at both ends, so the light has no visible crease at its middle or rim.
  return t * t * (3 - 2 * t);
}

std::shared_ptr<const Mesh> Done(Mesh m) {
  m.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

Color LightArt::PoolColor(const Color& centre, float share) {
  // A centre red of 0.4 at share 0.5 gives k = 0.5 and red 0.7; shares outside 0 to 1 are clamped
  // by Smooth.
  const float k = Smooth(share);
  return Color(Mathf::LerpUnclamped(centre.r, 1, k), Mathf::LerpUnclamped(centre.g, 1, k),
               Mathf::LerpUnclamped(centre.b, 1, k), 1);
}

std::shared_ptr<const Mesh> LightArt::PoolDisc(float radius, const Color& centre, float rimShare,
                                               int segments) {
  // Fewer than three segments would enclose no area.
  segments = std::max(segments, 3);
  Mesh m;
  // Two rings of vertices, so the light falls off in a curve rather than a straight line.
  const float mid = 0.5f;
  // The shares are scaled by rimShare: at 0.5 the middle ring takes share 0.25, where k is about
  // 0.16, and the rim takes k = 0.5.
  const Color c0 = PoolColor(centre, 0), c1 = PoolColor(centre, mid * rimShare),
              c2 = PoolColor(centre, rimShare);
  for (int i = 0; i < segments; ++i) {
    const MeshVertex o = Vertex(Vec3::Zero(), c0);
    const MeshVertex m0 = Vertex(OnCircle(radius * mid, i, segments), c1);
    const MeshVertex m1 = Vertex(OnCircle(radius * mid, i + 1, segments), c1);
    const MeshVertex r0 = Vertex(OnCircle(radius, i, segments), c2);
    const MeshVertex r1 = Vertex(OnCircle(radius, i + 1, segments), c2);
    Tri(m, o, m0, m1);
    Tri(m, m0, r0, r1);
    Tri(m, m0, r1, m1);
  }
  return Done(std::move(m));
}

// To meet a PoolDisc without a seam, inner must be its radius, atInner its PoolColor at rimShare,
// and the segment counts must match.
std::shared_ptr<const Mesh> LightArt::PoolRing(float inner, float outer, const Color& atInner, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  for (int i = 0; i < segments; ++i) {
    const MeshVertex i0 = Vertex(OnCircle(inner, i, segments), atInner);
    const MeshVertex i1 = Vertex(OnCircle(inner, i + 1, segments), atInner);
    const MeshVertex o0 = Vertex(OnCircle(outer, i, segments), Color::White());
    const MeshVertex o1 = Vertex(OnCircle(outer, i + 1, segments), Color::White());
    Tri(m, i0, o0, o1);
    Tri(m, i0, o1, i1);
  }
  return Done(std::move(m));
}

std::shared_ptr<const Mesh> LightArt::Beam(float nearWidth, float farWidth, float length) {
  Mesh m;
  // Three bands along the beam: it comes on just ahead of the lamps, stays, then fades out.
  const float at[4] = {0, 0.08f, 0.55f, 1};
  const float alpha[4] = {0, 1, 0.8f, 0};
  for (int k = 0; k < 3; ++k) {
    auto edge = [&](int j, float side) {
      // Neighbouring bands compute their shared edge from the same entry, so they meet exactly.
      // Widths 2 and 6 give 4.2 at 0.55, or 2.1 to each side.
      const float w = Mathf::LerpUnclamped(nearWidth, farWidth, at[j]) * 0.5f;
      return Vertex(Vec3(side * w, 0, at[j] * length), Color(1, 1, 1, alpha[j]));
    };
    Tri(m, edge(k, -1), edge(k, 1), edge(k + 1, 1));
    Tri(m, edge(k, -1), edge(k + 1, 1), edge(k + 1, -1));
  }
  return Done(std::move(m));
}

}  // namespace ff
