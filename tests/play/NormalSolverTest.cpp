#include "play/NormalSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/resources/Mesh.h"

using engine::Vector3;

namespace {

constexpr float kDeg = 0.017453292f;

void ExpectVec(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-6f);
  EXPECT_NEAR(got.y, want.y, 1e-6f);
  EXPECT_NEAR(got.z, want.z, 1e-6f);
}

// Two triangles along the edge (0,0,0)-(0,0,1), each with its own copy of the edge
// vertices: A lies flat on the -x side (normal +y), B is folded up by `fold` degrees
// from the flat continuation on the +x side. A seventh vertex is used by no triangle.
engine::Mesh Crease(float foldDegrees) {
  float c = std::cos(foldDegrees * kDeg), s = std::sin(foldDegrees * kDeg);
  engine::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {c, s, 0}, {3, 3, 3}};
  mesh.SetTriangles({0, 1, 2, 3, 4, 5}, 0);
  return mesh;
}

TEST(NormalSolverTest, FlatGridPointsUp) {
  engine::Mesh mesh;
  const int side = 11;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) mesh.vertices.emplace_back(-5 + c, 0, -5 + r);
  std::vector<int> tris;
  for (int r = 0; r + 1 < side; ++r)
    for (int c = 0; c + 1 < side; ++c) {
      int i = r * side + c;
      tris.insert(tris.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
    }
  mesh.SetTriangles(tris, 0);
  const uint64_t version = mesh.version;
  NormalSolver::RecalculateNormals(mesh, 60);
  ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
  for (const Vector3& n : mesh.normals) ExpectVec(n, {0, 1, 0});
  EXPECT_GT(mesh.version, version);
}

TEST(NormalSolverTest, SharpCreaseKeepsSeparateNormalsShallowOneIsSmoothed) {
  {
    engine::Mesh mesh = Crease(90);
    NormalSolver::RecalculateNormals(mesh, 60);
    for (int i : {0, 1, 2}) ExpectVec(mesh.normals[i], {0, 1, 0});
    for (int i : {3, 4, 5}) ExpectVec(mesh.normals[i], {-1, 0, 0});
    ExpectVec(mesh.normals[6], {0, 0, 0});
  }
  {
    const float fold = 20;
    engine::Mesh mesh = Crease(fold);
    NormalSolver::RecalculateNormals(mesh, 60);
    const Vector3 a(0, 1, 0), b(-std::sin(fold * kDeg), std::cos(fold * kDeg), 0);
    const Vector3 smooth = engine::Normalized(a + b);
    for (int i : {0, 2, 3, 4}) ExpectVec(mesh.normals[i], smooth);
    ExpectVec(mesh.normals[1], a);
    ExpectVec(mesh.normals[5], b);
    ExpectVec(mesh.normals[6], {0, 0, 0});
  }
  {
    // The same shallow crease with a smaller angle stays sharp.
    engine::Mesh mesh = Crease(20);
    NormalSolver::RecalculateNormals(mesh, 10);
    ExpectVec(mesh.normals[0], {0, 1, 0});
  }
}

TEST(NormalSolverTest, LastCornerOfAVertexDecides) {
  // Vertex 0 is a corner of A (normal +y) and B (normal -x); vertex 5, at the same
  // position, belongs to C, which is 20 degrees from A and far from B.
  const float s = std::sin(20 * kDeg), c = std::cos(20 * kDeg);
  const Vector3 nA(0, 1, 0), nB(-1, 0, 0), nC(s, c, 0);
  engine::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {c, -s, 0}};
  const std::vector<int> a = {0, 1, 2}, b = {0, 3, 4}, cTri = {5, 6, 7};

  std::vector<int> abc;
  for (const auto* t : {&a, &b, &cTri}) abc.insert(abc.end(), t->begin(), t->end());
  mesh.SetTriangles(abc, 0);
  NormalSolver::RecalculateNormals(mesh, 60);
  ExpectVec(mesh.normals[0], engine::Normalized(nA + nB));  // B's corner came last: C too far
  ExpectVec(mesh.normals[5], engine::Normalized(nA + nC));

  // B first, A last: A's corner also takes C. Triangles may sit in different submeshes.
  mesh.submeshes.clear();
  std::vector<int> ba(b);
  ba.insert(ba.end(), a.begin(), a.end());
  mesh.SetTriangles(ba, 0);
  mesh.SetTriangles(cTri, 1);
  NormalSolver::RecalculateNormals(mesh, 60);
  ExpectVec(mesh.normals[0], engine::Normalized(nB + nA + nC));
}

TEST(NormalSolverTest, TrianglesWithBadIndexesAreSkipped) {
  engine::Mesh mesh = Crease(0);
  mesh.SetTriangles({0, 1, 2, 3, 4, 99, 3, -1, 5}, 0);
  NormalSolver::RecalculateNormals(mesh, 60);
  for (int i : {0, 1, 2}) ExpectVec(mesh.normals[i], {0, 1, 0});
  for (int i : {3, 4, 5}) ExpectVec(mesh.normals[i], {0, 0, 0});
}

TEST(VertexKeyTest, RoundsHalvesToEven) {
  struct Case {
    float coordinate;  // chosen so that coordinate * kScale is exactly the half below
    float scaled;
    int64_t key;
  };
  const Case cases[] = {
      {0x1.a36e2ep-16f, 2.5f, 2},   {0x1.2599eep-15f, 3.5f, 4}, {-0x1.a36e3p-16f, -2.5f, -2},
      {0x1.4f8b58p-18f, 0.5f, 0},   {0x1.f75104p-17f, 1.5f, 2}, {0x1.f9abf2p-4f, 12345.5f, 12346},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scaled);
    ASSERT_EQ(c.coordinate * VertexKey::kScale, c.scaled);
    VertexKey key(Vector3(c.coordinate, -c.coordinate, 0));
    EXPECT_EQ(key.x, c.key);
    EXPECT_EQ(key.y, -c.key);
    EXPECT_EQ(key.z, 0);
  }
}

TEST(VertexKeyTest, NearbyPositionsShareAKey) {
  const VertexKey a(Vector3(1.000001f, -2, 0.5f));
  const VertexKey b(Vector3(1.0000012f, -2, 0.5f));
  const VertexKey c(Vector3(1.00002f, -2, 0.5f));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_FALSE(a == c);
  EXPECT_EQ(a.x, 100000);
  EXPECT_EQ(c.x, 100002);
  // Out-of-range and NaN coordinates still make a usable key.
  const VertexKey huge(Vector3(1e30f, -1e30f, std::nanf("")));
  EXPECT_EQ(huge.x, INT64_MAX);
  EXPECT_EQ(huge.y, INT64_MIN);
  EXPECT_EQ(huge.z, 0);
}

}  // namespace
