#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

namespace ff {
namespace {

struct PrimitiveCase {
  std::string name;
  std::function<std::shared_ptr<const Mesh>()> make;
  Vec3 min, max;
};

// Every triangle must face away from the centre of its (convex) shape, or back-face culling hides the
// outside.
void ExpectOutwardAndValid(const Mesh& m, const Vec3& centre, const std::string& name) {
  ASSERT_FALSE(m.indices.empty()) << name;
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << name;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3& a = m.vertices[m.indices[t]].position;
    const Vec3& b = m.vertices[m.indices[t + 1]].position;
    const Vec3& c = m.vertices[m.indices[t + 2]].position;
    Vec3 n = Vec3::Cross(b - a, c - a);
    Vec3 mid = (a + b + c) / 3.0f;
    EXPECT_GT(Vec3::Dot(n, mid - centre), 0.0f) << name << " triangle " << t / 3 << " faces inwards";
  }
}

TEST(Mesh, PrimitivesAreClosedOutwardAndSized) {
  const PrimitiveCase cases[] = {
      {"box",
       [] {
         return Mesh::Box({2, 1, 4});
       },
       {-1, -0.5f, -2},
       {1, 0.5f, 2}},
      {"cylinder", [] { return Mesh::Cylinder(0.5f, 2, 12); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"cone", [] { return Mesh::Cone(1, 3, 8); }, {-1, -1.5f, -1}, {1, 1.5f, 1}},
      {"sphere", [] { return Mesh::Sphere(2, 6, 12); }, {-2, -2, -2}, {2, 2, 2}},
      {"capsule", [] { return Mesh::Capsule(0.5f, 3, 12); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
      // Too short for its radius: grows to a sphere rather than turning inside out.
      {"short capsule", [] { return Mesh::Capsule(1, 0.5f, 8); }, {-1, -1, -1}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    auto m = c.make();
    ExpectOutwardAndValid(*m, Vec3::Zero(), c.name);
    for (int k = 0; k < 3; ++k) {
      float lo[3] = {m->boundsMin.x, m->boundsMin.y, m->boundsMin.z},
            hi[3] = {m->boundsMax.x, m->boundsMax.y, m->boundsMax.z};
      float elo[3] = {c.min.x, c.min.y, c.min.z}, ehi[3] = {c.max.x, c.max.y, c.max.z};
      EXPECT_NEAR(lo[k], elo[k], 1e-4f) << c.name << " axis " << k;
      EXPECT_NEAR(hi[k], ehi[k], 1e-4f) << c.name << " axis " << k;
    }
  }
}

TEST(Mesh, PlaneFacesUpAndTilesItsUv) {
  auto m = Mesh::Plane(10, 4, 3);
  ExpectOutwardAndValid(*m, Vec3(0, -1, 0), "plane");
  float maxU = 0;
  for (const auto& v : m->vertices) {
    EXPECT_EQ(v.normal, Vec3::Up());
    maxU = std::max(maxU, v.uv.x);
  }
  EXPECT_FLOAT_EQ(maxU, 3);
  EXPECT_FLOAT_EQ(m->boundsMax.x - m->boundsMin.x, 10);
  EXPECT_FLOAT_EQ(m->boundsMax.z - m->boundsMin.z, 4);
}

// A disc is a cylinder's top cap alone: flat, facing up, as wide as the cylinder, a triangle per segment.
TEST(Mesh, DiscIsAFlatUpwardCap) {
  auto m = Mesh::Disc(2, 16);
  ExpectOutwardAndValid(*m, Vec3(0, -1, 0), "disc");
  EXPECT_EQ(m->TriangleCount(), 16);
  for (const auto& v : m->vertices) {
    EXPECT_EQ(v.normal, Vec3::Up());
    EXPECT_EQ(v.position.y, 0);
  }
  auto cyl = Mesh::Cylinder(2, 1, 16);
  EXPECT_FLOAT_EQ(m->boundsMin.x, cyl->boundsMin.x);
  EXPECT_FLOAT_EQ(m->boundsMax.z, cyl->boundsMax.z);
  EXPECT_EQ(Mesh::Disc(1, 1)->TriangleCount(), 3);
}

TEST(Mesh, SharedCornersAreStoredOnce) {
  // A sphere's inner grid points are shared by four triangles each; a triangle soup would need 3 per
  // triangle.
  auto s = Mesh::Sphere(1, 6, 10);
  EXPECT_LT(s->vertices.size(), s->indices.size() / 2);
}

TEST(Mesh, CopiesGetTheirOwnId) {
  auto a = Mesh::Box();
  Mesh b = *a;
  EXPECT_NE(a->Id(), b.Id());
}

TEST(MeshBuilder, PlacesTintsAndKeepsMirroredPartsOutward) {
  MeshBuilder mb;
  auto box = Mesh::Box();
  mb.Add(*box, {0, 0.5f, 0}, Quat::Identity(), Vec3::One(), Color(1, 0, 0));
  mb.Add(*box, {3, 0.5f, 0}, Quat::Euler(0, 90, 0), Vec3(-1, 1, 1), Color(0, 0, 1));
  auto m = mb.Build();
  EXPECT_FLOAT_EQ(m->boundsMin.x, -0.5f);
  EXPECT_FLOAT_EQ(m->boundsMax.x, 3.5f);
  EXPECT_FLOAT_EQ(m->boundsMin.y, 0);
  EXPECT_FLOAT_EQ(m->boundsMax.y, 1);
  size_t half = box->vertices.size();
  ASSERT_EQ(m->vertices.size(), 2 * half);
  EXPECT_EQ(m->vertices[0].color, Color(1, 0, 0));
  EXPECT_EQ(m->vertices[half].color, Color(0, 0, 1));
  // Second part: mirrored by the negative scale, yet still facing out from its own centre.
  Mesh second;
  second.vertices = m->vertices;
  second.indices.assign(m->indices.begin() + long(box->indices.size()), m->indices.end());
  for (size_t t = 0; t < second.indices.size(); t += 3) {
    const Vec3& a = second.vertices[second.indices[t]].position;
    const Vec3& b = second.vertices[second.indices[t + 1]].position;
    const Vec3& c = second.vertices[second.indices[t + 2]].position;
    EXPECT_GT(Vec3::Dot(Vec3::Cross(b - a, c - a), (a + b + c) / 3.0f - Vec3(3, 0.5f, 0)), 0.0f);
  }
}

}  // namespace
}  // namespace ff
