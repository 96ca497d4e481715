#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Math.h"
#include "engine/resources/Mesh.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::Mesh;
using engine::Vector3;
using enginetest::Near;

namespace {

TEST(MeshTest, NormalsFollowTheWindingAndAreAreaWeighted) {
  Mesh m;
  // Vertex 0 is shared by a large triangle facing -z and a small one facing +x.
  m.SetVertices({{0, 0, 0}, {0, 3, 0}, {3, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  m.SetTriangles({0, 1, 2}, 0);  // area 4.5, (b-a) x (c-a) points to -z
  m.SetTriangles({0, 3, 4}, 1);  // area 0.5, points to -x
  m.RecalculateNormals();
  ASSERT_EQ(m.normals.size(), 5u);
  EXPECT_TRUE(Near(m.normals[2], {0, 0, -1}));
  EXPECT_TRUE(Near(m.normals[3], {-1, 0, 0}));
  EXPECT_TRUE(Near(m.normals[4], {-1, 0, 0}));
  EXPECT_TRUE(Near(m.normals[0], glm::normalize(Vector3(-0.5f, 0, -4.5f)))) << "weighted by area";
}

TEST(MeshTest, VerticesSharingAPositionButNotAnIndexAreNotMerged) {
  Mesh m;
  // Two faces of a cube edge with their own copies of the edge vertices.
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  m.SetTriangles({0, 1, 2, 3, 5, 4}, 0);
  m.RecalculateNormals();
  EXPECT_TRUE(Near(m.normals[0], {0, 0, -1}));
  EXPECT_TRUE(Near(m.normals[3], {-1, 0, 0}));
}

TEST(MeshTest, BadIndicesAndDegenerateTrianglesAreSkipped) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 2, 2}});
  m.SetTriangles({0, 1, 2, 0, 1, 9, -1, 0, 1, 3, 3, 3, 0, 1}, 0);
  m.RecalculateNormals();
  EXPECT_TRUE(Near(m.normals[0], {0, 0, -1}));
  EXPECT_TRUE(Near(m.normals[3], {0, 0, 0})) << "a vertex in no usable triangle has no normal";
}

TEST(MeshTest, BoundsVersionsAndSubmeshes) {
  Mesh m;
  m.RecalculateBounds();
  EXPECT_TRUE(Near(m.bounds.extents, {0, 0, 0}));
  uint64_t v0 = m.version;
  m.SetVertices({{-1, 2, 0}, {3, -2, 1}, {0, 0, 5}});
  EXPECT_GT(m.version, v0);
  m.RecalculateBounds();
  EXPECT_TRUE(Near(m.bounds.min(), {-1, -2, 0}));
  EXPECT_TRUE(Near(m.bounds.max(), {3, 2, 5}));
  EXPECT_TRUE(m.bounds.Contains({0, 0, 2.5f}));
  EXPECT_FALSE(m.bounds.Contains({0, 0, 6}));

  uint64_t v1 = m.version;
  m.SetTriangles({2, 1, 0}, 2);
  EXPECT_GT(m.version, v1);
  EXPECT_EQ(m.subMeshCount(), 3);
  EXPECT_TRUE(m.GetTriangles(0).empty());
  m.SetTriangles({0, 1, 2}, 0);
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 2, 1, 0}));
  m.SetTriangles({0, 0, 0}, -1);
  EXPECT_EQ(m.subMeshCount(), 3) << "a negative submesh index is ignored";

  Vector3 same[] = {{1, 1, 1}, {2, 2, 2}};
  m.SetVertices(same, 2);
  EXPECT_EQ(m.vertexCount(), 2);
  m.SetVertices(m.vertices);  // from its own storage
  EXPECT_TRUE(Near(m.vertices[1], {2, 2, 2}));
}

TEST(MeshTest, CloneIsAnIndependentCopy) {
  Mesh m;
  m.path = "Meshes/slime";
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m.SetTriangles({0, 1, 2}, 0);
  auto c = m.Clone();
  EXPECT_TRUE(c->path.empty()) << "a clone is not the asset at that path";
  c->vertices[0] = {9, 9, 9};
  c->SetTriangles({2, 1, 0}, 0);
  EXPECT_TRUE(Near(m.vertices[0], {0, 0, 0}));
  EXPECT_EQ(m.GetTriangles(0), (std::vector<int>{0, 1, 2}));
}

TEST(BoundsTest, EncapsulateGrowsToIncludePoints) {
  engine::Bounds b{{0, 0, 0}, {0, 0, 0}};
  b.Encapsulate({2, -1, 0});
  b.Encapsulate({-2, 1, 4});
  EXPECT_TRUE(Near(b.min(), {-2, -1, 0}));
  EXPECT_TRUE(Near(b.max(), {2, 1, 4}));
  EXPECT_TRUE(Near(b.size(), {4, 2, 4}));
}

TEST(MathTest, FromToRotation) {
  const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}},
                              {{1, 2, 3}, {-3, 0, 1}}, {{0, 5, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, -2, 0}}};
  for (auto& p : pairs) {
    engine::Quaternion q = engine::FromToRotation(p[0], p[1]);
    EXPECT_TRUE(Near(q * glm::normalize(p[0]), glm::normalize(p[1]))) << p[0].x << p[0].y << p[0].z;
  }
  EXPECT_TRUE(Near(engine::FromToRotation({0, 0, 0}, {1, 0, 0}) * Vector3(0, 0, 1), {0, 0, 1}));
  EXPECT_TRUE(Near(engine::Normalized({0, 0, 1e-7f}), {0, 0, 0}));
}

}  // namespace
