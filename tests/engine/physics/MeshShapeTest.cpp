#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/MeshCollider.h"

namespace ff {
namespace {

struct Flat {
  std::vector<float> coords;  // x, y, z per vertex, bit for bit
  std::vector<int> indices;
};

Flat Read(btTriangleMesh& mesh) {
  const unsigned char* verts = nullptr;
  const unsigned char* idx = nullptr;
  int numVerts = 0, vertStride = 0, idxStride = 0, faces = 0;
  PHY_ScalarType vertType, idxType;
  mesh.getLockedReadOnlyVertexIndexBase(&verts, numVerts, vertType, vertStride, &idx, idxStride, faces,
                                        idxType);
  Flat f;
  for (int v = 0; v < numVerts; ++v) {
    const float* p = reinterpret_cast<const float*>(verts + v * vertStride);
    f.coords.insert(f.coords.end(), p, p + 3);
  }
  for (int t = 0; t < faces; ++t) {
    const int* tri = reinterpret_cast<const int*>(idx + t * idxStride);
    f.indices.insert(f.indices.end(), tri, tri + 3);
  }
  mesh.unLockReadOnlyVertexBase(0);
  return f;
}

// The mesh's own duplicate search: every corner against every vertex so far.
std::unique_ptr<btTriangleMesh> Welded(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                       const Vec3& scale) {
  auto mesh = std::make_unique<btTriangleMesh>();
  const int n = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    auto at = [&](int k) {
      Vec3 v = Vec3::Scale(vertices[k], scale);
      return btVector3(v.x, v.y, v.z);
    };
    mesh->addTriangle(at(a), at(b), at(c), true);
  }
  return mesh;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return false;
  return true;
}

// The shape's vertices and triangles are the ones the mesh's own search for duplicates gives, in the same
// order: corners that meet share a vertex, the first one met; -0 meets 0; a NaN or infinite corner meets
// nothing; scaling can make two points one; bad triangles are left out and counted.
TEST(MeshShape, SharesCornersAsTheMeshsOwnSearchDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    Vec3 scale;
    int skipped;
  };
  std::vector<Case> cases = {
      {"two triangles of a quad, each with corners of its own",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 1}},
       {0, 1, 2, 3, 4, 5},
       {1, 1, 1},
       0},
      {"minus zero meets zero",
       {{-0.0f, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -0.0f, 0}},
       {0, 1, 2, 3, 1, 2},
       {1, 1, 1},
       0},
      {"NaN and infinite corners meet nothing",
       {{nan, 0, 0}, {1, 0, 0}, {0, 0, 1}, {inf, 0, 0}},
       {0, 1, 2, 0, 1, 2, 3, 3, 1},
       {1, 1, 1},
       0},
      {"a flattening scale joins points",
       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 2, 0}},
       {0, 2, 3, 1, 2, 3},
       {1, 0, 1},
       0},
      {"bad indices and a part triangle",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
       {0, 1, 2, 0, 1, 7, -1, 1, 2, 2, 1},
       {2, 2, 2},
       2},
  };
  // A grid of quads written as separate triangles, the way the ground is built.
  Case grid{"a grid of separate triangles", {}, {}, {0.5f, 1, 0.5f}, 0};
  for (int z = 0; z < 12; ++z)
    for (int x = 0; x < 12; ++x) {
      Vec3 c[4] = {{float(x), 0, float(z)},
                   {float(x + 1), 0, float(z)},
                   {float(x + 1), 0.25f, float(z + 1)},
                   {float(x), 0, float(z + 1)}};
      for (int k : {0, 1, 2, 0, 2, 3}) {
        grid.indices.push_back(static_cast<int>(grid.vertices.size()));
        grid.vertices.push_back(c[k]);
      }
    }
  cases.push_back(grid);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int skipped = -1;
    std::unique_ptr<btTriangleMesh> built = MeshCollider::BuildMesh(c.vertices, c.indices, c.scale, skipped);
    std::unique_ptr<btTriangleMesh> welded = Welded(c.vertices, c.indices, c.scale);
    Flat got = Read(*built), want = Read(*welded);
    EXPECT_TRUE(SameBits(got.coords, want.coords))
        << got.coords.size() / 3 << " vertices, want " << want.coords.size() / 3;
    EXPECT_EQ(got.indices, want.indices);
    EXPECT_EQ(built->getNumTriangles(), welded->getNumTriangles());
    EXPECT_EQ(skipped, c.skipped);
  }
}

}  // namespace
}  // namespace ff
