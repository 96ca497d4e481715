/*
 * Checks mesh normals, bounds, versions and cloning, plus a few math helpers. The normals tests
 * compare Mesh::RecalculateNormals and ComputePlainNormals with a simple reference loop over many
 * meshes: regular grids, near-grids, random indexes, split corners and degenerate triangles. Later
 * tests edit vertices or triangles between calls, because a mesh keeps prepared topology that must
 * follow triangle and vertex-count changes. Expected values come either from the reference loop or
 * from small shapes whose cross products can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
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
  // Unnormalised cross products supply the weights: (0,0,-9) for the large triangle and (-1,0,0)
  // for the small one. Vertex 0 sums them to (-1,0,-9), the same direction as the half-size vector
  // expected below.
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
  // The second triangle uses the copies 3 and 4 of vertices 0 and 1. Merging by position would
  // blend the two faces, whereas each copy must keep its own face's normal.
  m.SetTriangles({0, 1, 2, 3, 5, 4}, 0);
  m.RecalculateNormals();
  EXPECT_TRUE(Near(m.normals[0], {0, 0, -1}));
  EXPECT_TRUE(Near(m.normals[3], {-1, 0, 0}));
}

TEST(MeshTest, BadIndicesAndDegenerateTrianglesAreSkipped) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 2, 2}});
  // Read in threes: (0,1,2) is usable, (0,1,9) is past the end, (-1,0,1) is negative, (3,3,3) has
  // no area, and the trailing 0, 1 do not make a triangle.
  m.SetTriangles({0, 1, 2, 0, 1, 9, -1, 0, 1, 3, 3, 3, 0, 1}, 0);
  m.RecalculateNormals();
  EXPECT_TRUE(Near(m.normals[0], {0, 0, -1}));
  EXPECT_TRUE(Near(m.normals[3], {0, 0, 0})) << "a vertex in no usable triangle has no normal";
}

TEST(MeshTest, BoundsVersionsAndSubmeshes) {
  Mesh m;
  // A mesh without vertices must give an empty box rather than leftover extremes from a min/max
  // search.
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
  // Setting submesh 2 on a mesh that has none creates 0 and 1 as empty lists, so the count becomes
  // three.
  m.SetTriangles({2, 1, 0}, 2);
  EXPECT_GT(m.version, v1);
  EXPECT_EQ(m.subMeshCount(), 3);
  EXPECT_TRUE(m.GetTriangles(0).empty());
  m.SetTriangles({0, 1, 2}, 0);
  // The combined list follows submesh order, not the order of the calls: submesh 0 was set last
  // but comes first.
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 2, 1, 0}));
  m.SetTriangles({0, 0, 0}, -1);
  EXPECT_EQ(m.subMeshCount(), 3) << "a negative submesh index is ignored";

  Vector3 same[] = {{1, 1, 1}, {2, 2, 2}};
  m.SetVertices(same, 2);
  EXPECT_EQ(m.vertexCount(), 2);
  // The argument aliases the destination, so clearing the destination before copying would lose
  // the data.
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
  // Writes to the clone must reach neither the vertices nor the triangles of the source mesh.
  c->vertices[0] = {9, 9, 9};
  c->SetTriangles({2, 1, 0}, 0);
  EXPECT_TRUE(Near(m.vertices[0], {0, 0, 0}));
  EXPECT_EQ(m.GetTriangles(0), (std::vector<int>{0, 1, 2}));
}

TEST(BoundsTest, EncapsulateGrowsToIncludePoints) {
  // Starts as a single point at the origin, which stays inside the box as it grows: x ends at -2
  // to 2 and z at 0 to 4.
  engine::Bounds b{{0, 0, 0}, {0, 0, 0}};
  b.Encapsulate({2, -1, 0});
  b.Encapsulate({-2, 1, 4});
  EXPECT_TRUE(Near(b.min(), {-2, -1, 0}));
  EXPECT_TRUE(Near(b.max(), {2, 1, 4}));
  EXPECT_TRUE(Near(b.size(), {4, 2, 4}));
}

TEST(MathTest, FromToRotation) {
  // Covers a right angle, exact opposites, a general pair, and parallel or opposite vectors of
  // unequal length. Opposites are the special case, since their cross product is zero and gives no
  // rotation axis.
  const Vector3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}},
                              {{1, 2, 3}, {-3, 0, 1}}, {{0, 5, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, -2, 0}}};
  for (auto& p : pairs) {
    engine::Quaternion q = engine::FromToRotation(p[0], p[1]);
    // Compares only where the first direction lands. For opposite vectors many axes are correct,
    // so the quaternion itself is not checked.
    EXPECT_TRUE(Near(q * glm::normalize(p[0]), glm::normalize(p[1]))) << p[0].x << p[0].y << p[0].z;
  }
  // A zero vector has no direction to rotate from, and the probe vector must come through
  // unchanged.
  EXPECT_TRUE(Near(engine::FromToRotation({0, 0, 0}, {1, 0, 0}) * Vector3(0, 0, 1), {0, 0, 1}));
  // A vector this short counts as zero instead of being scaled up to unit length.
  EXPECT_TRUE(Near(engine::Normalized({0, 0, 1e-7f}), {0, 0, 0}));
}

// Plain normals, the obvious way: every usable triangle's unnormalised face normal added
// to its three indexes, then normalised.
std::vector<Vector3> PlainNormalsByLoop(const std::vector<Vector3>& v, const std::vector<std::vector<int>>& submeshes) {
  const size_t n = v.size();
  std::vector<Vector3> out(n, Vector3(0));
  for (const std::vector<int>& tris : submeshes)
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      // The conversion turns a negative index into a huge one, -1 becoming 4294967295, so the
      // single upper-bound test below rejects both kinds of bad index.
      unsigned a = unsigned(tris[t]), b = unsigned(tris[t + 1]), c = unsigned(tris[t + 2]);
      if (a >= n || b >= n || c >= n) continue;
      // The length of this cross product is twice the triangle's area, so adding it unnormalised
      // weights the sum by area.
      Vector3 fn = glm::cross(v[b] - v[a], v[c] - v[a]);
      out[a] += fn;
      out[b] += fn;
      out[c] += fn;
    }
  for (Vector3& s : out) {
    float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    // Vertices with no usable triangle, or whose normals cancel out, get zero instead of a
    // division by almost nothing.
    s = len > 1e-20f ? s / len : Vector3(0);
  }
  return out;
}

::testing::AssertionResult SameNormals(const std::vector<Vector3>& got, const std::vector<Vector3>& want) {
  // Stops here because the loop below indexes both lists by the same position.
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " normals, want " << want.size();
  for (size_t i = 0; i < got.size(); ++i) {
    // Unused vertices must be exactly zero, the rest within float rounding.
    const bool zero = want[i] == Vector3(0);
    for (int k = 0; k < 3; ++k)
      if (zero ? got[i][k] != 0.0f : std::fabs(got[i][k] - want[i][k]) > 1e-6f)
        return ::testing::AssertionFailure() << "normal " << i << " is (" << got[i].x << ", " << got[i].y << ", "
                                             << got[i].z << "), want (" << want[i].x << ", " << want[i].y << ", "
                                             << want[i].z << ")";
  }
  return ::testing::AssertionSuccess();
}

// w x h vertices row by row, cells split the way the slime mesh is.
std::vector<int> GridTriangles(int w, int h) {
  std::vector<int> tris;
  for (int r = 0; r + 1 < h; ++r)
    for (int c = 0; c + 1 < w; ++c) {
      // The cell's first corner; i + 1 is the next in the row and i + w the one in the next row. A
      // 2 x 2 grid gives 0,2,1 and 1,2,3, both wound the same way.
      int i = r * w + c;
      tris.insert(tris.end(), {i, i + w, i + 1, i + 1, i + w, i + w + 1});
    }
  return tris;
}

// A bumpy sheet, so that neighbouring normals differ in every component.
std::vector<Vector3> BumpyGrid(int w, int h, size_t extra = 0) {
  std::vector<Vector3> v;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      v.emplace_back(0.2f * c, 0.3f * std::sin(0.7f * c) * std::cos(0.45f * r) + 0.01f * r, 0.25f * r + 0.02f * c);
  // Extra vertices follow the grid and are named by no grid triangle, so their normals must be
  // zero.
  for (size_t e = 0; e < extra; ++e) v.emplace_back(1.0f + e, 2.0f, 3.0f);
  return v;
}

// Input for one comparison; the name appears in the failure trace.
struct NormalsCase {
  const char* name;
  std::vector<Vector3> vertices;
  std::vector<std::vector<int>> submeshes;
};

// Builds the meshes on which each way of computing normals must agree with the reference loop.
// Several are slight departures from a regular grid, where a shortcut meant for grids could be
// applied wrongly.
std::vector<NormalsCase> NormalsCases() {
  std::vector<NormalsCase> cases;
  {
    engine::Resources resources(SLIMETOY_ASSETS_DIR);
    std::shared_ptr<Mesh> slime = resources.Load<Mesh>("Meshes/slime");
    // The two slime cases are added only if the asset loads; the generated cases do not depend on
    // it.
    if (slime) {
      cases.push_back({"slime", slime->vertices, slime->submeshes});
      std::vector<Vector3> dented = slime->vertices;
      // Presses a smooth dent 0.8 deep around x = 1, z = -0.5. Only heights change, so the same
      // triangle lists still apply.
      for (Vector3& p : dented) p.y -= 0.8f * std::exp(-((p.x - 1) * (p.x - 1) + (p.z + 0.5f) * (p.z + 0.5f)));
      cases.push_back({"dented slime", dented, slime->submeshes});
    }
  }
  // Grids of widths that do not fill whole vector lanes, and the smallest grid.
  for (auto [w, h] : {std::pair{7, 5}, std::pair{13, 9}, std::pair{2, 2}, std::pair{64, 3}})
    cases.push_back({"grid", BumpyGrid(w, h), {GridTriangles(w, h)}});
  cases.push_back({"grid with unused vertices after it", BumpyGrid(9, 6, 5), {GridTriangles(9, 6)}});
  {
    std::vector<int> tris = GridTriangles(9, 6);
    // 33 indexes are eleven triangles, or five and a half cells, so the sixth cell has one
    // triangle in each submesh. The tail must be copied before the resize below drops it.
    std::vector<int> second(tris.begin() + 33, tris.end());  // splits a cell between submeshes
    tris.resize(33);
    cases.push_back({"grid over two submeshes", BumpyGrid(9, 6), {tris, second}});
    std::vector<int> partial = GridTriangles(9, 6);
    partial.push_back(3);  // an incomplete trailing triple is ignored
    partial.push_back(4);
    cases.push_back({"grid with a partial triple", BumpyGrid(9, 6), {partial}});
    std::vector<int> off = GridTriangles(9, 6);
    // Entry 40 belongs to the triangle 7,15,16, which becomes 7,16,16. The list keeps its length
    // and stays in range, so only a look at the values reveals the difference.
    off[40] = off[40] + 1;  // one corner moved: no longer the grid pattern
    cases.push_back({"almost a grid", BumpyGrid(9, 6), {off}});
    std::vector<int> twice = GridTriangles(9, 6);
    std::vector<int> again = twice;
    // Each face counts twice, which doubles the sums but leaves the normalised result the same.
    cases.push_back({"grid listed twice", BumpyGrid(9, 6), {twice, again}});
  }
  {
    // A constant seed keeps the sequence the same from run to run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-3, 3);
    std::vector<Vector3> v(300);
    for (Vector3& p : v) p = Vector3(coord(rng), coord(rng), coord(rng));
    // Indexes out of range on both sides, repeated corners and a few unused vertices.
    std::uniform_int_distribution<int> index(-4, 303);
    // Valid indexes are 0 to 299, so drawing from -4 to 303 spoils a few of the 700 triples. The
    // 30 added below repeat a corner and have no area.
    std::vector<int> tris;
    for (int t = 0; t < 3 * 700; ++t) tris.push_back(index(rng));
    for (int t = 0; t < 30; ++t) tris.insert(tris.end(), {t, t, t + 1});
    // The second submesh holds one full triangle and two leftover indexes.
    cases.push_back({"random triangles", v, {tris, {5, 6, 7, 7, 6}}});
  }
  {
    // A cube whose faces have their own corner copies: eight positions, 24 indexes.
    std::vector<Vector3> v;
    std::vector<int> tris;
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {-1.0f, 1.0f}) {
        // Index of the first of this face's four corners, taken before they are added.
        const int base = int(v.size());
        for (auto [a, b] : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{1.0f, 1.0f}, std::pair{-1.0f, 1.0f}}) {
          Vector3 p;
          p[axis] = side;
          // Stepping through the axes cyclically keeps the corner order right-handed around the
          // positive axis, so a and b run along the two axes that follow.
          p[(axis + 1) % 3] = a;
          p[(axis + 2) % 3] = b;
          v.push_back(p);
        }
        // Corners 0,1,2 face along the positive axis. The negative side swaps the last two of each
        // triple so that its normals also point outwards.
        if (side > 0)
          tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
          tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
      }
    cases.push_back({"cube with split corners", v, {tris}});
  }
  {
    // Zero-area triangles (collinear and repeated corners) next to one real triangle.
    std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    // In threes: (0,1,2) is collinear, (1,1,1) and (2,2,4) repeat a corner, and only (0,1,3) has
    // area. Vertices 2 and 4 therefore end with zero normals.
    cases.push_back({"degenerate triangles", v, {{0, 1, 2, 1, 1, 1, 0, 1, 3, 2, 2, 4}}});
  }
  // With no submeshes at all, each of the nine normals must still be written, as zero.
  cases.push_back({"no triangles", BumpyGrid(3, 3), {}});
  return cases;
}

TEST(MeshNormalsTest, FastPathsMatchThePlainLoop) {
  for (const NormalsCase& c : NormalsCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Vector3> want = PlainNormalsByLoop(c.vertices, c.submeshes);
    Mesh m;
    m.SetVertices(c.vertices);
    for (size_t s = 0; s < c.submeshes.size(); ++s) m.SetTriangles(c.submeshes[s], int(s));
    m.RecalculateNormals();
    EXPECT_TRUE(SameNormals(m.normals, want)) << "first computation";
    // Repeats the call with nothing changed, so the topology kept from the first one is used and
    // must give the same answer.
    m.RecalculateNormals();
    EXPECT_TRUE(SameNormals(m.normals, want)) << "with the prepared topology";

    // Filled with sevens so that an entry left unwritten, or added to instead of set, shows up.
    std::vector<Vector3> raw(c.vertices.size(), Vector3(7));
    engine::ComputePlainNormals(c.vertices.data(), c.vertices.size(), c.submeshes, raw.data());
    EXPECT_TRUE(SameNormals(raw, want)) << "raw arrays";
  }
}

TEST(MeshNormalsTest, SlimeSheetPointsStraightUpInTheMiddle) {
  engine::Resources resources(SLIMETOY_ASSETS_DIR);
  std::shared_ptr<Mesh> slime = resources.Load<Mesh>("Meshes/slime");
  ASSERT_TRUE(slime);
  ASSERT_EQ(slime->vertexCount(), 2601);
  // Works on a copy, so the mesh returned by the loader keeps its own normals.
  Mesh m = *slime;
  m.RecalculateNormals();
  // 1300 is the middle index of 2601 vertices. The comparison is exact, with no tolerance.
  EXPECT_EQ(m.normals[1300], Vector3(0, 1, 0)) << "exactly, as a flat sheet at rest is compared";
  // No component of a unit normal exceeds 1, so the minimum can start there.
  float lowest = 1;
  for (const Vector3& n : m.normals) lowest = std::min(lowest, n.y);
  EXPECT_LT(lowest, 0.9f) << "the rim curls down";
}

TEST(MeshNormalsTest, NormalsFollowMovedVerticesBetweenCalls) {
  Mesh m;
  m.SetVertices(BumpyGrid(11, 7));
  m.SetTriangles(GridTriangles(11, 7), 0);
  m.RecalculateNormals();
  for (int step = 0; step < 3; ++step) {
    // Moves every third vertex by writing to the array directly, without SetVertices. Kept
    // topology may be reused here, but positions must be read afresh on each call.
    for (size_t i = 0; i < m.vertices.size(); i += 3) m.vertices[i].y += 0.05f * float(step + 1);
    m.RecalculateNormals();
    EXPECT_TRUE(SameNormals(m.normals, PlainNormalsByLoop(m.vertices, m.submeshes))) << step;
  }
}

TEST(MeshNormalsTest, PreparedTopologyNoticesTriangleChanges) {
  const std::vector<int> grid = GridTriangles(6, 5);
  std::vector<int> flipped = grid;  // same size, opposite winding
  // Swapping two corners of a triangle negates its face normal, so correct results are the
  // opposite of the earlier ones and stale topology cannot pass.
  for (size_t t = 0; t < flipped.size(); t += 3) std::swap(flipped[t + 1], flipped[t + 2]);

  Mesh m;
  m.SetVertices(BumpyGrid(6, 5));
  m.SetTriangles(grid, 0);
  m.RecalculateNormals();
  const std::vector<Vector3> up = m.normals;

  const uint64_t topology = m.topologyVersion();
  m.SetTriangles(flipped, 0);
  // The list has the same length as before, so its size alone would not reveal the change; the
  // version has to rise.
  EXPECT_GT(m.topologyVersion(), topology);
  m.RecalculateNormals();
  EXPECT_TRUE(SameNormals(m.normals, PlainNormalsByLoop(m.vertices, m.submeshes))) << "SetTriangles";
  EXPECT_TRUE(Near(m.normals[8], -up[8], 1e-5f));

  // Edited in place: the same storage and size, announced by MarkTopologyChanged.
  std::copy(grid.begin(), grid.end(), m.submeshes[0].begin());
  const uint64_t version = m.version;
  m.MarkTopologyChanged();
  EXPECT_GT(m.version, version);
  m.RecalculateNormals();
  EXPECT_TRUE(SameNormals(m.normals, up)) << "MarkTopologyChanged";

  // A new list of the same size assigned directly lands in new storage.
  m.submeshes[0] = std::vector<int>(flipped);
  // Nothing announces this assignment, so the recalculation itself has to notice the different
  // list.
  m.RecalculateNormals();
  EXPECT_TRUE(SameNormals(m.normals, PlainNormalsByLoop(m.vertices, m.submeshes))) << "assigned list";

  // More vertices: an index that was out of range becomes usable.
  m.SetTriangles({0, 1, 6, 28, 29, 30}, 0);
  m.RecalculateNormals();
  EXPECT_EQ(m.normals[28], Vector3(0));
  std::vector<Vector3> more = m.vertices;
  // The new vertex 30 is offset in z from vertex 29, which gives the triangle 28,29,30 a real
  // area. The index list itself is untouched, so validity depends on the vertex count too.
  more.push_back(m.vertices[29] + Vector3(0, 0, -1));
  m.SetVertices(more);
  m.RecalculateNormals();
  EXPECT_TRUE(SameNormals(m.normals, PlainNormalsByLoop(m.vertices, m.submeshes))) << "vertex count changed";
  EXPECT_NE(m.normals[28], Vector3(0));
}

TEST(MeshNormalsTest, ClonesKeepTheirOwnTopology) {
  Mesh m;
  m.SetVertices(BumpyGrid(6, 5));
  m.SetTriangles(GridTriangles(6, 5), 0);
  m.RecalculateNormals();
  const std::vector<Vector3> original = m.normals;

  std::shared_ptr<Mesh> c = m.Clone();
  // Cloning happens after topology was prepared, and the clone must reproduce the same normals
  // exactly.
  c->RecalculateNormals();
  EXPECT_EQ(c->normals, original);
  std::vector<int> half = GridTriangles(6, 5);
  // Half of the 20 cells is the first two rows, which use vertices 0 to 17 only.
  half.resize(half.size() / 2);
  c->SetTriangles(half, 0);
  c->RecalculateNormals();
  EXPECT_TRUE(SameNormals(c->normals, PlainNormalsByLoop(c->vertices, c->submeshes)));
  EXPECT_EQ(c->normals[29], Vector3(0)) << "the last row lost its triangles";

  m.RecalculateNormals();
  EXPECT_EQ(m.normals, original) << "the clone's triangles are its own";
}

TEST(MeshNormalsTest, BoundsCoverEveryVertex) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> coord(-10, 10);
  // Sizes below, at and just above four, plus larger ones that are not multiples of four, so
  // vertices left over after groups of four are covered.
  for (size_t n : {size_t(1), size_t(3), size_t(4), size_t(5), size_t(13), size_t(2601)}) {
    SCOPED_TRACE(n);
    std::vector<Vector3> v(n);
    for (Vector3& p : v) p = Vector3(coord(rng), coord(rng), coord(rng));
    // Starts from the first vertex, not from zero, which would wrongly pull the origin into the
    // box.
    Vector3 mn = v[0], mx = v[0];
    for (const Vector3& p : v) mn = glm::min(mn, p), mx = glm::max(mx, p);
    Mesh m;
    m.SetVertices(v);
    m.RecalculateBounds();
    // Exact equality, so centre and extents must come from the true minimum and maximum without
    // added rounding.
    EXPECT_EQ(m.bounds.center, (mn + mx) * 0.5f);
    EXPECT_EQ(m.bounds.extents, (mx - mn) * 0.5f);
  }
}

}  // namespace
