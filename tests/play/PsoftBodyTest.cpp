/*
 * Tests the soft slime sheet on a flat 51 by 51 grid, comparing its results with values worked out
 * by hand from the same formulas. Touches add to the per-vertex velocities, a spring step turns
 * velocities into new vertex positions, and mesh writes carry the new shape on to normals, bounds
 * and the mesh collider. Fixture tests go through MakeSlime first, because the body is prepared
 * only when a frame has run its Start. The plain TEST cases call the static passes directly on
 * arrays, with no engine object. The kernel choice and the random seed source are static state, so
 * small scope guards put them back.
 */
#include "play/PsoftBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Mesh.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "play/NormalSolver.h"
#include "tests/common/EngineTest.h"

using engine::Vector3;

namespace {

// Odd, so that one vertex falls exactly on the origin; neighbours are 10 / 50 = 0.2 apart. The
// literals 25, 51 and 2601 used further down depend on this value and have to change with it.
constexpr int kSide = 51;
constexpr int kCentre = 25 * kSide + 25;  // the vertex at (0, 0, 0)
constexpr float kDt = 0.02f;
// Compared as a whole string with the captured log lines, so it has to match the logged text to
// the letter.
const char* const kColliderWarning = "PsoftBody: Dyanamic collision should not be changed at runtime.";

// 51 x 51 vertices, x and z from -5 to 5 at y = 0, two up-facing triangles per cell.
std::shared_ptr<engine::Mesh> MakeGrid() {
  auto mesh = std::make_shared<engine::Mesh>();
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      // The float factor comes first, so the division is not an integer one. Column 25 gives -5 +
      // 250 / 50 = 0 exactly, which the exact comparisons of the centre vertex with zero rely on.
      mesh->vertices.emplace_back(-5 + 10.0f * c / (kSide - 1), 0, -5 + 10.0f * r / (kSide - 1));
      mesh->uv.emplace_back(float(c) / (kSide - 1), float(r) / (kSide - 1));
    }
  std::vector<int> tris;
  for (int r = 0; r + 1 < kSide; ++r)
    for (int c = 0; c + 1 < kSide; ++c) {
      int i = r * kSide + c;
      // The order i, next row, next column makes the face point up: the edges (0, 0, 1) and (1, 0,
      // 0) have the cross product (0, 1, 0).
      tris.insert(tris.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
    }
  mesh->SetTriangles(std::move(tris), 0);
  // These normals serve as expected values later, both after a reset and when recalculation is
  // turned off.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// Returns the largest distance between vertices of equal index. It walks the length of a, so b
// must be at least as long.
float MaxDeviation(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  float worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, engine::Magnitude(a[i] - b[i]));
  return worst;
}

// Counts lines where both level and text match exactly, so a repeated warning shows up as 2 rather
// than just as present.
size_t CountLines(const engine::LogCapture& cap, engine::LogLevel level, const std::string& text) {
  size_t n = 0;
  for (const engine::LogLine& line : cap.Lines())
    if (line.level == level && line.text == text) ++n;
  return n;
}

// Counts exact differences, with no tolerance, for results that must agree to the last bit. Arrays
// of different length start at the longer length, so they cannot come out as 0 even when the
// shared part is equal.
size_t CountDifferent(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

// Runs the passes on the 128-bit kernels (or the CPU's best) for the scope.
struct KernelSet {
  explicit KernelSet(bool baseline) { PsoftBody::UseBaselineKernelsForTesting(baseline); }
  ~KernelSet() { PsoftBody::UseBaselineKernelsForTesting(false); }
};

// The grid dented and pushed around a little, as after some play.
std::vector<Vector3> DentedGrid() {
  std::vector<Vector3> x = MakeGrid()->vertices;
  for (size_t i = 0; i < x.size(); ++i) {
    const float t = float(i);
    // The dent is 0.3 deep at the origin and fades with distance: at 2 units it is 0.3 * e^(-2),
    // about 0.04. The sine and cosine shift x and z by up to 0.04, a fifth of the vertex spacing,
    // so that rows are no longer straight.
    x[i] += Vector3(0.04f * std::sin(0.37f * t), -0.3f * std::exp(-0.5f * engine::SqrMagnitude(x[i])),
                    0.04f * std::cos(0.23f * t));
  }
  return x;
}

// Drives the body like a play controller: drag while touching, one spring step per physics step.
class TouchDriver : public engine::Component {
 public:
  PsoftBody* body = nullptr;
  bool touching = false;
  Vector3 point{0};
  void FixedUpdate() override {
    // The drag goes in before the spring step, so a touch already moves the sheet in the physics
    // step it arrives in.
    if (touching) body->AddDeformingForce(point, Vector3(0));
    body->UpdateVertexOnce();
  }
};

class PsoftBodyTest : public testing_support::EngineTest {
 protected:
  // The slime object with a box collider; Start runs in the first frame.
  PsoftBody* MakeSlime(bool skinned = false, bool dynamicCollision = true) {
    slime_ = engine::GameObject::Create("Slime");
    grid_ = MakeGrid();
    slime_->AddComponent<engine::MeshFilter>()->sharedMesh = grid_;
    if (skinned)
      slime_->AddComponent<engine::SkinnedMeshRenderer>();
    else
      slime_->AddComponent<engine::MeshRenderer>();
    // The box covers the sheet's 10 by 10 area with a little thickness; it is the collider that
    // Start replaces in dynamic mode.
    slime_->AddComponent<engine::BoxCollider>()->size = Vector3(10, 0.2f, 10);
    auto* body = slime_->AddComponent<PsoftBody>();
    // Has to be set before the frame below, since Start picks the collider by this mode.
    body->dynamicMeshCollision = dynamicCollision;
    engine().Frame(kDt);
    // Tests call the body directly, outside a frame, so the clock must already hold the step
    // length that their expected values use.
    engine().time().deltaTime = kDt;
    return body;
  }
  // Looks the mesh up on every call because ResetMesh swaps in another one, which would leave a
  // kept reference behind. It does not check for null, so an inert body must be asked through
  // workingMesh() instead.
  engine::Mesh& Working(PsoftBody* body) { return *body->workingMesh(); }

  engine::GameObject* slime_ = nullptr;
  std::shared_ptr<engine::Mesh> grid_;
};

TEST_F(PsoftBodyTest, StartKeepsRestMeshAndSwapsColliders) {
  PsoftBody* body = MakeSlime();
  ASSERT_TRUE(body->prepared());
  EXPECT_EQ(body->restMesh(), grid_);
  auto* filter = slime_->GetComponent<engine::MeshFilter>();
  // The filter must now show a private copy, equal in content to the asset but a different object.
  EXPECT_NE(filter->sharedMesh, grid_);
  EXPECT_EQ(filter->sharedMesh.get(), body->workingMesh());
  EXPECT_EQ(Working(body).vertices, grid_->vertices);
  EXPECT_EQ(Working(body).submeshes, grid_->submeshes);
  EXPECT_EQ(body->velocities(), std::vector<Vector3>(2601, Vector3(0)));
  EXPECT_EQ(body->accelerations(), std::vector<Vector3>(2601, Vector3(0)));

  EXPECT_EQ(slime_->GetComponent<engine::BoxCollider>(), nullptr);
  ASSERT_NE(body->meshCollider(), nullptr);
  // A lookup by the base type finds the mesh collider, so the box is really gone by now and does
  // not sit beside it.
  EXPECT_EQ(slime_->GetComponent<engine::Collider>(), body->meshCollider());
  EXPECT_EQ(body->meshCollider()->bakedVertices(), grid_->vertices);

  // Writing the working mesh never touches the asset.
  body->AddDeformingForce(Vector3(0), Vector3(0));
  body->UpdateVertexOnce();
  EXPECT_LT(Working(body).vertices[kCentre].y, 0);
  EXPECT_EQ(grid_->vertices[kCentre], Vector3(0));
}

TEST_F(PsoftBodyTest, StaticCollisionModeKeepsTheBoxCollider) {
  PsoftBody* body = MakeSlime(false, false);
  ASSERT_TRUE(body->prepared());
  EXPECT_NE(slime_->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(slime_->GetComponent<engine::MeshCollider>(), nullptr);
  // A mesh write is where the collider gets rebuilt in dynamic mode, so this is the call that
  // could wrongly create one here.
  body->FinalizeNewMesh(Working(body).vertices);
  EXPECT_EQ(slime_->GetComponent<engine::MeshCollider>(), nullptr);
}

TEST_F(PsoftBodyTest, DragAtTheTouchPointPushesDownAndAlongByTheSameAmount) {
  PsoftBody* body = MakeSlime();
  const float s = 260.0f * 1.0f * kDt;  // weight 1/sigma at distance 0
  EXPECT_FLOAT_EQ(s, 5.2f);

  body->AddDeformingForce(Vector3(0), Vector3(0));
  // A zero offset has no direction, so just the downward push is left and nothing turns into NaN.
  EXPECT_EQ(body->velocities()[kCentre], Vector3(0, -s, 0));

  // The offset gives a direction, not a strength: (3, 0, 4) has length 5 and becomes (0.6, 0,
  // 0.8). With s = 5.2 that adds 3.12 to x and 4.16 to z, while y gets its second push and reaches
  // -10.4.
  body->AddDeformingForce(Vector3(0), Vector3(3, 0, 4));
  Vector3 v = body->velocities()[kCentre];
  EXPECT_FLOAT_EQ(v.y, -2 * s);
  EXPECT_FLOAT_EQ(v.x, 0.6f * s);
  EXPECT_FLOAT_EQ(v.z, 0.8f * s);

  // A smaller sigma is narrower and stronger at the centre.
  body->sigma = 0.5f;
  Vector3 before = body->velocities()[kCentre];
  body->AddDeformingForce(Vector3(0), Vector3(0));
  // The weight at distance 0 is 1 / sigma = 2, so this single push takes 10.4 off y, twice the
  // first one. The difference is used because velocities add up over the calls.
  EXPECT_FLOAT_EQ(before.y - body->velocities()[kCentre].y, 2 * s);
}

TEST_F(PsoftBodyTest, DragFollowsTheFalloffAtEveryVertex) {
  PsoftBody* body = MakeSlime();
  engine::Transform* t = slime_->transform();
  // With the object moved and stretched, mixing up world and local space would shift the falloff
  // and show at once.
  t->localPosition = Vector3(1, 2, -1);
  t->localScale = Vector3(2, 1, 2);
  body->sigma = 0.7f;
  body->uniformScale = 1.3f;
  // One touch in the middle, one at the last vertex of the grid.
  const Vector3 touches[] = {Vector3(1.4f, 2.1f, -0.6f), t->TransformPoint(Vector3(4.9f, 0.05f, 4.9f))};
  const Vector3 offsets[] = {Vector3(1, 0, -2), Vector3(0, 0.5f, 0)};
  const std::vector<Vector3>& x = Working(body).vertices;
  std::vector<Vector3> want(x.size(), Vector3(0));
  std::vector<float> scale(x.size(), 0);
  for (int k = 0; k < 2; ++k) {
    body->AddDeformingForce(touches[k], offsets[k]);
    // Touch points arrive in world space and are compared with vertices in local space. The first
    // one becomes ((1.4 - 1) / 2, 2.1 - 2, (-0.6 + 1) / 2) = (0.2, 0.1, 0.2). The offset's
    // direction is used as it is, without this conversion.
    const Vector3 local = t->InverseTransformPoint(touches[k]);
    const Vector3 dir = engine::Normalized(offsets[k]);
    for (size_t i = 0; i < x.size(); ++i) {
      Vector3 d = (local - x[i]) * 1.3f;
      float s = 260 * PsoftBody::gaussian(d.x * d.x + d.y * d.y + d.z * d.z, 0.7f) * kDt;
      want[i] += Vector3(0, -s, 0) + dir * s;
      scale[i] += s;
    }
  }
  int reached = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    Vector3 got = body->velocities()[i];
    // The tolerance grows with the total push a vertex received, since rounding does too. The tiny
    // constant keeps it above zero where the falloff has faded to nothing.
    float tol = 3e-6f * scale[i] + 1e-30f;
    ASSERT_NEAR(got.x, want[i].x, tol) << i;
    ASSERT_NEAR(got.y, want[i].y, tol) << i;
    ASSERT_NEAR(got.z, want[i].z, tol) << i;
    if (scale[i] > 1e-3f) ++reached;
  }
  // The second touch lies next to the last vertex, so this shows that the pass reaches the very
  // end of the array.
  EXPECT_GT(scale.back(), 1.0f);
  // The two limits show that the comparison above covered a real patch of the sheet, neither a few
  // vertices nor a large share of the 2601.
  EXPECT_GT(reached, 40);
  EXPECT_LT(reached, 600);
}

TEST_F(PsoftBodyTest, FalloffIsFlatTopped) {
  struct Row {
    float distance, weight, tolerance;
    int vertex;  // rows use vertices 4 units apart, out of each other's reach
  };
  // With sigma 1 the weights follow e^(-d^4): distance 0.5 gives e^(-0.0625) = 0.939, where
  // e^(-d^2) would already be down to 0.78. Distance 1.5 gives e^(-5.06) = 0.0063, so the edge is
  // steep.
  const Row rows[] = {{0, 1, 1e-7f, 5 * kSide + 5},          {0.5f, 0.939f, 0.001f, 5 * kSide + 45},
                      {1, 0.368f, 0.001f, 45 * kSide + 5},   {1.25f, 0.087f, 0.001f, 45 * kSide + 45},
                      {1.5f, 0.0063f, 0.0001f, kCentre},     {2, 1e-7f, 5e-8f, 5 * kSide + 25}};
  PsoftBody* body = MakeSlime();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.distance);
    // The function takes the squared distance, which spares callers a square root.
    EXPECT_NEAR(PsoftBody::gaussian(row.distance * row.distance, 1), row.weight, row.tolerance);
    // Through the drag: a touch right above the vertex.
    body->AddDeformingForce(Working(body).vertices[row.vertex] + Vector3(0, row.distance, 0), Vector3(0));
    // The velocities are not cleared between rows; each row reads a vertex that the other touches
    // leave alone. Dividing by 260 * 0.02 = 5.2 turns the push back into a weight.
    EXPECT_NEAR(-body->velocities()[row.vertex].y / (260 * kDt), row.weight, row.tolerance);
  }
}

TEST_F(PsoftBodyTest, SpringStepAtRestChangesNothing) {
  PsoftBody* body = MakeSlime();
  const int bakes = body->meshCollider()->bakeCount();
  // After the first step has written its plain normals, not even the version changes:
  // nothing is sent to the GPU again, nor is the window drawn again.
  body->UpdateVertexOnce();
  const uint64_t version = Working(body).version;
  for (int i = 0; i < 9; ++i) body->UpdateVertexOnce();
  EXPECT_EQ(Working(body).version, version);
  EXPECT_EQ(Working(body).vertices, grid_->vertices);
  EXPECT_EQ(Working(body).normals, std::vector<Vector3>(2601, Vector3(0, 1, 0)));
  // The count was taken before the first step, so this also covers the step that did write
  // normals.
  EXPECT_EQ(body->meshCollider()->bakeCount(), bakes);
}

TEST_F(PsoftBodyTest, SpringStepIntegratesVelocityTowardRest) {
  PsoftBody* body = MakeSlime();
  body->AddDeformingForce(Vector3(0), Vector3(0));
  body->UpdateVertexOnce();
  // Spring force is zero at rest, so only damping acts this first step.
  const float v1 = -5.2f * (1 - 0.9f * kDt);
  EXPECT_FLOAT_EQ(body->velocities()[kCentre].y, v1);
  // The vertex moves by the new velocity, not the old one: -5.1064 * 0.02 = -0.1021.
  EXPECT_FLOAT_EQ(Working(body).vertices[kCentre].y, v1 * kDt);
  body->UpdateVertexOnce();
  const float x1 = v1 * kDt;
  // The order matters: the spring pull is added first, and damping then scales the sum. Here
  // (-5.1064 + 0.0041) * 0.982 = -5.0105, which takes the vertex to about -0.2023.
  const float v2 = (v1 - x1 * 2 * kDt) * (1 - 0.9f * kDt);
  EXPECT_FLOAT_EQ(body->velocities()[kCentre].y, v2);
  EXPECT_FLOAT_EQ(Working(body).vertices[kCentre].y, x1 + v2 * kDt);
  // Bounds and plain normals follow the new vertices.
  EXPECT_FLOAT_EQ(Working(body).bounds.min().y, x1 + v2 * kDt);
  // Taken three columns from the centre, on the slope of the dent, because the bottom is almost
  // level and its normal would hardly tilt.
  EXPECT_LT(Working(body).normals[kCentre + 3].y, 1.0f);
}

TEST_F(PsoftBodyTest, ReleasedSlimeSettlesBackToRest) {
  PsoftBody* body = MakeSlime();
  auto* driver = slime_->AddComponent<TouchDriver>();
  driver->body = body;
  driver->touching = true;
  engine().RunFor(0.3);
  const float dent = MaxDeviation(Working(body).vertices, grid_->vertices);
  EXPECT_GT(dent, 0.3f);
  EXPECT_LT(Working(body).vertices[kCentre].y, -0.3f);

  // With the default spring and damping the wobble decays as e^(-0.45 t).
  driver->touching = false;
  body->onRelease();
  // After 15 seconds the wobble is down to e^(-6.75), about 0.0012 of its size, well inside the 1%
  // allowed below.
  engine().RunFor(15);
  EXPECT_LT(MaxDeviation(Working(body).vertices, grid_->vertices), 0.01f * dent);
  EXPECT_LT(MaxDeviation(body->velocities(), std::vector<Vector3>(2601, Vector3(0))), 0.1f);
}

TEST_F(PsoftBodyTest, SettledSheetKeepsItsMeshUntilTouchedAgain) {
  PsoftBody* body = MakeSlime();
  // A catalog slime's spring and damping: the wobble is gone within seconds.
  body->springForce = 14;
  body->damping = 6.8f;
  for (int i = 0; i < 15; ++i) {
    body->AddDeformingForce(Vector3(0), Vector3(1, 0, 0));
    body->UpdateVertexOnce();
  }
  const uint64_t dented = Working(body).version;

  // The steps go on; once no vertex moves any more, the mesh keeps its version.
  int steps = 0, still = 0;
  // Waits for 100 unchanged steps in a row. A single still step proves little, so any new version
  // sets the count back to 0.
  for (uint64_t seen = dented; steps < 3000 && still < 100; ++steps) {
    body->UpdateVertexOnce();
    still = Working(body).version == seen ? still + 1 : 0;
    seen = Working(body).version;
  }
  // The loop also ends when it runs out of steps, so the reason has to be checked before the rest
  // means anything.
  ASSERT_EQ(still, 100) << "the sheet still moves after " << steps << " steps";
  // Shows that the sheet did move on the way to its rest, so the stillness is not that of a step
  // that does nothing.
  EXPECT_GT(Working(body).version, dented);
  EXPECT_LT(MaxDeviation(Working(body).vertices, grid_->vertices), 1e-5f);
  // A full copy, version included; a reference would compare the mesh with itself.
  const engine::Mesh settled = Working(body);
  for (int i = 0; i < 500; ++i) body->UpdateVertexOnce();
  EXPECT_EQ(Working(body).version, settled.version);
  EXPECT_EQ(CountDifferent(Working(body).vertices, settled.vertices), 0u);
  EXPECT_EQ(CountDifferent(Working(body).normals, settled.normals), 0u);

  // A touch moves it again within its own step.
  body->AddDeformingForce(Vector3(0), Vector3(0));
  body->UpdateVertexOnce();
  EXPECT_GT(Working(body).version, settled.version);
  EXPECT_LT(Working(body).vertices[kCentre].y, settled.vertices[kCentre].y);
  EXPECT_GT(CountDifferent(Working(body).normals, settled.normals), 0u);
}

TEST_F(PsoftBodyTest, ResetMeshRestoresRestShapeButVelocitiesKeepMoving) {
  PsoftBody* body = MakeSlime();
  for (int i = 0; i < 5; ++i) {
    body->AddDeformingForce(Vector3(0), Vector3(1, 0, 0));
    body->UpdateVertexOnce();
  }
  // Kept just to compare addresses, because ResetMesh replaces the mesh.
  engine::Mesh* deformed = body->workingMesh();
  const std::vector<Vector3> velocities = body->velocities();
  body->onRelease();
  body->ResetMesh();
  EXPECT_NE(body->workingMesh(), deformed);
  EXPECT_EQ(Working(body).vertices, grid_->vertices);
  EXPECT_EQ(Working(body).normals, grid_->normals);
  // Neither the release nor the reset touches the velocities, which is why the next step moves the
  // sheet away from rest again.
  EXPECT_EQ(body->velocities(), velocities);
  // The collider has to follow to the new mesh, or collisions would go on using the discarded
  // shape.
  EXPECT_EQ(body->meshCollider()->sharedMesh().get(), body->workingMesh());

  body->UpdateVertexOnce();
  EXPECT_LT(Working(body).vertices[kCentre].y, -0.01f);
  EXPECT_EQ(grid_->vertices[kCentre], Vector3(0));
}

TEST_F(PsoftBodyTest, ChangedCollisionModeIsUndoneOnceAtTheNextWrite) {
  struct Path {
    const char* name;
    void (*write)(PsoftBody&);
  };
  const Path paths[] = {
      {"FinalizeNewMesh", [](PsoftBody& b) { b.FinalizeNewMesh(b.workingMesh()->vertices); }},
      {"ResetMesh", [](PsoftBody& b) { b.ResetMesh(); }},
  };
  // One body serves both paths. That works because each path ends with the mode back at dynamic.
  PsoftBody* body = MakeSlime();
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    engine::LogCapture cap;
    body->dynamicMeshCollision = false;
    // A spring step neither restores the mode nor warns; the change stays pending until a mesh
    // write.
    body->UpdateVertexOnce();
    EXPECT_FALSE(body->dynamicMeshCollision);
    EXPECT_EQ(CountLines(cap, engine::LogLevel::Warning, kColliderWarning), 0u);

    const int bakes = body->meshCollider()->bakeCount();
    // The first write restores the mode and warns, and the second finds nothing left to restore.
    // Both still bake the collider, hence one warning but two more bakes.
    path.write(*body);
    path.write(*body);
    EXPECT_TRUE(body->dynamicMeshCollision);
    EXPECT_EQ(CountLines(cap, engine::LogLevel::Warning, kColliderWarning), 1u);
    EXPECT_EQ(body->meshCollider()->bakeCount(), bakes + 2);
  }
}

TEST_F(PsoftBodyTest, WrittenMeshRebuildsColliderAndNormals) {
  enum class Normals { Smoothing, Plain, Kept };
  for (Normals mode : {Normals::Smoothing, Normals::Plain, Normals::Kept}) {
    SCOPED_TRACE(int(mode));
    PsoftBody* body = MakeSlime();
    // Two flags make three modes: the first turns recalculation on, and the second then picks the
    // smoothing solver over the plain one.
    body->recalculateNormals = mode != Normals::Kept;
    body->betterRecalculateNormals = mode == Normals::Smoothing;
    std::vector<Vector3> moved = Working(body).vertices;
    moved[kCentre] = Vector3(0.05f, -0.5f, 0.02f);
    body->FinalizeNewMesh(moved);
    EXPECT_EQ(Working(body).vertices, moved);
    EXPECT_EQ(body->meshCollider()->bakedVertices(), moved);
    EXPECT_FLOAT_EQ(Working(body).bounds.min().y, -0.5f);

    // Starts from the asset, so in the Kept mode the expected normals are simply the old ones,
    // although the vertices have moved.
    engine::Mesh expected = *grid_;
    expected.vertices = moved;
    if (mode == Normals::Smoothing) NormalSolver::RecalculateNormals(expected, 60);
    if (mode == Normals::Plain) expected.RecalculateNormals();
    for (size_t i = 0; i < moved.size(); ++i) {
      ASSERT_NEAR(Working(body).normals[i].x, expected.normals[i].x, 1e-6f) << i;
      ASSERT_NEAR(Working(body).normals[i].y, expected.normals[i].y, 1e-6f) << i;
      ASSERT_NEAR(Working(body).normals[i].z, expected.normals[i].z, 1e-6f) << i;
    }
    // Removes this slime and lets a frame pass, so that the next mode starts with a body of its
    // own.
    engine().world().Destroy(slime_);
    engine().Frame(kDt);
  }
  // The two solvers really differ on this shape.
  engine::Mesh a = *grid_, b = *grid_;
  a.vertices[kCentre] = b.vertices[kCentre] = Vector3(0.05f, -0.5f, 0.02f);
  a.RecalculateNormals();
  NormalSolver::RecalculateNormals(b, 60);
  // If the solvers agreed here, the first two modes would pass even with the wrong one chosen.
  EXPECT_GT(MaxDeviation(a.normals, b.normals), 1e-3f);
}

TEST_F(PsoftBodyTest, WrongSizedVertexArrayIsRefused) {
  PsoftBody* body = MakeSlime();
  engine::LogCapture cap;
  // Three vertices cannot stand in for 2601, so the whole array is turned down with one error and
  // nothing is copied in part.
  body->FinalizeNewMesh(std::vector<Vector3>(3, Vector3(1)));
  EXPECT_EQ(Working(body).vertices, grid_->vertices);
  EXPECT_EQ(cap.Count(engine::LogLevel::Error), 1u);
}

TEST_F(PsoftBodyTest, SkinnedMeshLeavesTheComponentInert) {
  // The capture has to exist before MakeSlime, because the error is logged by Start during its
  // frame.
  engine::LogCapture cap;
  PsoftBody* body = MakeSlime(true);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "PsoftBody: Skinned meshes are not supported"));
  EXPECT_FALSE(body->prepared());
  EXPECT_EQ(body->workingMesh(), nullptr);

  // From here on, each entry point is called on the unprepared body and must return without
  // touching the mesh, which is null.
  body->AddDeformingForce(Vector3(0), Vector3(1, 0, 0));
  body->UpdateVertexOnce();
  body->ResetMesh();
  body->onRelease();
  body->RandomImpact(8, 1, false);
  engine::Collision hit;
  // Speed 8 is enough to dent a prepared sheet, so the unchanged mesh is not due to a weak hit.
  hit.relativeVelocity = Vector3(0, -8, 0);
  hit.contacts.push_back({Vector3(0), Vector3(0, 1, 0)});
  body->PsoftCalculate(hit);
  EXPECT_EQ(slime_->GetComponent<engine::MeshFilter>()->sharedMesh, grid_);
  // Compared with a freshly built grid, since grid_ is the very object that might have been
  // written to.
  EXPECT_EQ(grid_->vertices, MakeGrid()->vertices);
  EXPECT_NE(slime_->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(slime_->GetComponent<engine::MeshCollider>(), nullptr);
  EXPECT_TRUE(body->velocities().empty());
}

TEST_F(PsoftBodyTest, CollisionDeformsWithinTheImpactRadius) {
  struct Case {
    const char* name;
    float speed;
    bool withBody;          // a rigid body of mass 2 with a unit box collider
    bool useNormal;
    bool otherOwnCollider;  // the contact's own collider is not on the slime
    float radius;           // expected; 0 = no deformation
    float centreDrop;       // expected downward move of the centre vertex
  };
  // For a body with a collider, the radius grows with the box diagonal, sqrt(3) for a unit cube:
  // 0.7 * 1.732 * 8 / 40 = 0.2425.
  const float boxRadius = 0.7f * std::sqrt(3.0f) * (1.0f / 40) * 8;
  const Case cases[] = {
      {"too slow", 3.9f, false, false, false, 0, 0},
      {"defaults", 8, false, false, false, 0.2f, 8.0f / 40 * (1 / 12.5f) * 0.2f},
      {"mass and size", 8, true, false, false, boxRadius, 8.0f / 40 * (2 / 12.5f) * boxRadius},
      {"along the normal", 8, false, true, false, 0.2f, -(1 / 12.5f) * 0.2f},
      {"foreign contact", 8, false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PsoftBody* body = MakeSlime();
    body->useCollisionNormal = c.useNormal;
    // With this on, contacts whose own collider is not the slime's are skipped, which the foreign
    // contact row depends on.
    body->checkColliderIsThisObject = true;
    engine::GameObject* other = engine::GameObject::Create("Ball");
    auto* otherCollider = other->AddComponent<engine::BoxCollider>();
    engine::Collision hit;
    hit.relativeVelocity = Vector3(0, -c.speed, 0);
    if (c.withBody) {
      hit.rigidbody = other->AddComponent<engine::Rigidbody>();
      hit.rigidbody->mass = 2;
      hit.collider = otherCollider;
    }
    // The cast gives both branches the common base type; pointers to two different collider
    // classes would not fit in one conditional expression.
    engine::Collider* own = c.otherOwnCollider ? static_cast<engine::Collider*>(otherCollider) : body->meshCollider();
    hit.contacts.push_back({Vector3(0), Vector3(0, 1, 0), own, otherCollider});
    const int bakes = body->meshCollider()->bakeCount();
    body->PsoftCalculate(hit);

    const std::vector<Vector3>& x = Working(body).vertices;
    EXPECT_NEAR(x[kCentre].y, -c.centreDrop, 1e-6f);
    for (size_t i = 0; i < x.size(); ++i) {
      float e = engine::Magnitude(grid_->vertices[i]);
      // Neighbours lie 0.2 from the centre, right on the edge of the default radius, so the small
      // margin leaves them out of the check.
      if (e > c.radius + 1e-4f) {
        ASSERT_EQ(x[i], grid_->vertices[i]) << i;
      }
    }
    // A hit below the speed limit returns before any write. The foreign contact is different: it
    // moves no vertex, but the mesh is still written and baked once.
    EXPECT_EQ(body->meshCollider()->bakeCount(), bakes + (c.speed < 4 ? 0 : 1));
    engine().world().Destroy(slime_);
    engine().world().Destroy(other);
    engine().Frame(kDt);
  }
}

TEST_F(PsoftBodyTest, CollisionStayDeformsOnlyWhenEnabled) {
  PsoftBody* body = MakeSlime();
  engine::Collision hit;
  hit.relativeVelocity = Vector3(0, -8, 0);
  hit.contacts.push_back({Vector3(0), Vector3(0, 1, 0)});
  // The same hit is sent twice. While the option is off it must be ignored, even though it is fast
  // enough to dent.
  body->OnCollisionStay(hit);
  EXPECT_EQ(Working(body).vertices, grid_->vertices);
  body->useCollisionStay = true;
  body->OnCollisionStay(hit);
  EXPECT_LT(Working(body).vertices[kCentre].y, 0);
}

TEST_F(PsoftBodyTest, AccelerationPathDentsAndReleaseClearsIt) {
  PsoftBody* body = MakeSlime();
  body->DeformAtPoint(Vector3(0), Vector3(0, 1, 0), Vector3(0), 5, 1, false, 1);
  // The force 260 is multiplied by the 5 passed in, giving an acceleration of -1300.
  EXPECT_NEAR(body->accelerations()[kCentre].y, -260 * 5, 1e-2f);
  EXPECT_NEAR(body->accelerations()[kCentre].x, 0, 1e-6f);
  body->UpdateVertex();
  // v = a * dt, then the vertex moves by v * dt.
  EXPECT_NEAR(body->velocities()[kCentre].y, -1300 * kDt, 1e-3f);
  EXPECT_NEAR(Working(body).vertices[kCentre].y, -1300 * kDt * kDt, 1e-4f);
  // This path also rebuilds the collider, so that the baked shape and the visible one agree.
  EXPECT_EQ(body->meshCollider()->bakedVertices(), Working(body).vertices);

  body->onRelease();
  EXPECT_EQ(body->accelerations(), std::vector<Vector3>(2601, Vector3(0)));
  // A release drops the stored accelerations but not the velocities, so the sheet swings on
  // instead of stopping dead.
  EXPECT_NE(body->velocities()[kCentre], Vector3(0));
}

// Settings no sheet can follow: the steps that would leave a coordinate that is not
// finite put the sheet back at rest instead, and say so once.
TEST_F(PsoftBodyTest, SettingsBeyondUseNeverLeaveAVertexThatIsNotFinite) {
  struct Case {
    const char* what;
    float force, springForce, damping, uniformScale, sigma;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // The value 3e38 is itself finite, just under the float limit of about 3.4e38, so in those rows
  // any overflow has to arise in the arithmetic. The last two rows feed in values that are not
  // finite from the start.
  const Case cases[] = {
      {"scale 0", 260, 2, 0.9f, 0, 1},
      {"sigma 0", 260, 2, 0.9f, 1, 0},
      {"negative sigma", 260, 2, 0.9f, 1, -1},
      {"huge force", 3e38f, 2, 0.9f, 1, 1},
      {"huge spring", 260, 3e38f, 0.9f, 1, 1},
      {"exploding damping", 260, 2, -1e30f, 1, 1},
      {"tiny scale", 260, 2, 0.9f, 1e-38f, 1},
      {"infinite force", inf, 2, 0.9f, 1, 1},
      {"NaN damping", 260, 2, nan, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new engine, so that broken settings and logged errors do not carry over to
    // the next.
    RestartEngine();
    PsoftBody* body = MakeSlime();
    body->force = c.force;
    body->springForce = c.springForce;
    body->damping = c.damping;
    body->uniformScale = c.uniformScale;
    body->sigma = c.sigma;
    engine::LogCapture cap;
    for (int step = 0; step < 40; ++step) {
      // Half of the steps drag and half run free, since the state left by a drag must also survive
      // plain spring steps.
      if (step < 20) body->AddDeformingForce(Vector3(0.3f, 0, 0), Vector3(1, 0, 0));
      body->UpdateVertexOnce();
      ASSERT_TRUE(PsoftBody::AllFinite(Working(body).vertices.data(), Working(body).vertices.size())) << step;
      ASSERT_TRUE(PsoftBody::AllFinite(body->velocities().data(), body->velocities().size())) << step;
    }
    // The other writers of the mesh keep to the same rule.
    body->DeformAtPoint(Vector3(0), Vector3(0, 1, 0), Vector3(0), 5, 1, false, 1);
    body->UpdateVertex();
    EXPECT_TRUE(PsoftBody::AllFinite(Working(body).vertices.data(), Working(body).vertices.size()));
    EXPECT_TRUE(std::isfinite(Working(body).bounds.center.x));
    // At most one, not exactly one, because a row that stays finite has nothing to report. A row
    // that fails again and again must not repeat its error.
    EXPECT_LE(cap.Count(engine::LogLevel::Error), 1u);
  }
}

TEST(PsoftBodySpringPass, AStepThatWouldNotBeFiniteGoesBackToRest) {
  std::vector<Vector3> rest = MakeGrid()->vertices, x = DentedGrid(), v(x.size(), Vector3(1, -2, 3));
  // One bad component among 2601 vertices is enough: the whole sheet goes back to rest and every
  // velocity becomes zero, not just the seventh.
  v[7].y = std::numeric_limits<float>::infinity();
  bool putBack = false;
  engine::Bounds b = PsoftBody::SpringVertices(x.data(), rest.data(), v.data(), x.size(), 2, 0.9f, 1, kDt, &putBack);
  EXPECT_TRUE(putBack);
  EXPECT_EQ(x, rest);
  EXPECT_EQ(v, std::vector<Vector3>(x.size(), Vector3(0)));
  // The returned bounds must describe the rest shape put in place, not the step that was thrown
  // away.
  EXPECT_LT(engine::Magnitude(b.min() - Vector3(-5, 0, -5)), 1e-5f);
  // A finite step says nothing.
  x = DentedGrid();
  std::fill(v.begin(), v.end(), Vector3(0));
  putBack = false;
  PsoftBody::SpringVertices(x.data(), rest.data(), v.data(), x.size(), 2, 0.9f, 1, kDt, &putBack);
  EXPECT_FALSE(putBack);
}

TEST_F(PsoftBodyTest, RandomImpactDentsOrBulgesAroundOneVertex) {
  // Fixes the seed source for this test and clears it on leaving the scope, so that later tests
  // are not tied to the seed 1234.
  struct FixedSeed {
    FixedSeed() { engine::Random::SetSeedSourceForTesting([] { return 1234u; }); }
    ~FixedSeed() { engine::Random::SetSeedSourceForTesting(nullptr); }
  } seed;
  // Repeats the draw that picks the vertex inside RandomImpact. Since the seed source is fixed,
  // both turns of the loop hit this same vertex j.
  const int j = engine::Random::Range(0, 2601);
  for (bool bulge : {false, true}) {
    SCOPED_TRACE(bulge);
    PsoftBody* body = MakeSlime();
    body->RandomImpact(8, 1, bulge);  // radius min(8 / 40, 1.25) = 0.2
    const std::vector<Vector3>& x = Working(body).vertices;
    // The move is 0.08 * 0.2 = 0.016, downwards for a dent and upwards for a bulge.
    EXPECT_NEAR(x[j].y, (bulge ? 1 : -1) * (1 / 12.5f) * 0.2f, 1e-6f);
    int moved = 0;
    for (size_t i = 0; i < x.size(); ++i) moved += x[i] != grid_->vertices[i];
    // The radius equals the vertex spacing, so at most the vertex and its four direct neighbours
    // move. Neighbours sit right on the edge and may fall on either side of it; diagonal ones,
    // 0.28 away, are out.
    EXPECT_LE(moved, 5);
    engine().world().Destroy(slime_);
    engine().Frame(kDt);
  }
}

TEST_F(PsoftBodyTest, LerpTowardsOriginalSparesClickedVertices) {
  PsoftBody* body = MakeSlime();
  for (int i = 0; i < 3; ++i) {
    body->AddDeformingForce(Vector3(0), Vector3(0));
    body->UpdateVertexOnce();
  }
  const std::vector<Vector3> deformed = Working(body).vertices;
  const uint64_t version = Working(body).version;
  // With no click set present the pull leaves every vertex where it is, yet the mesh is written
  // and its version goes up.
  body->LerpTowardsOriginal(0.5f);
  EXPECT_EQ(Working(body).vertices, deformed);
  EXPECT_GT(Working(body).version, version);

  // Creating the set is what turns the pull on; vertices marked in it are then held in place.
  body->CurClickVertices.emplace();
  (*body->CurClickVertices)[kCentre] = true;
  body->LerpTowardsOriginal(0.5f);
  EXPECT_EQ(Working(body).vertices[kCentre], deformed[kCentre]);
  // The rest height is 0, so going halfway back simply halves the depth.
  EXPECT_FLOAT_EQ(Working(body).vertices[kCentre + 1].y, deformed[kCentre + 1].y * 0.5f);
  // Unclamped, a factor of 3 would carry the vertex past its rest position to twice the depth on
  // the other side.
  body->LerpTowardsOriginal(3);  // clamped to 1
  EXPECT_EQ(Working(body).vertices[kCentre + 1], grid_->vertices[kCentre + 1]);
  EXPECT_EQ(Working(body).vertices[kCentre], deformed[kCentre]);
}

// From the second touch pair of a physics step on, the drag skips blocks by their boxes;
// the velocities must come out exactly as from separate full passes.
TEST_F(PsoftBodyTest, SeveralTouchPairsInOneStepMatchSeparateDrags) {
  struct Pair {
    Vector3 start, offset;
  };
  // The list mixes touches inside the sheet, on its corner, just outside and far beyond reach. It
  // ends with the first pair again, so a block skipped for a distant touch must come back for a
  // near one.
  const Pair pairs[] = {
      {Vector3(0.4f, 0, -0.3f), Vector3(0.2f, 0, 0.1f)},
      {Vector3(5, 0, 5), Vector3(0)},
      {Vector3(-5.1f, 0, 0.6f), Vector3(0, 0, -1)},
      {Vector3(6.5f, 0, -6.8f), Vector3(1, 0, 1)},
      {Vector3(30, 0, 30), Vector3(1, 0, 0)},
      {Vector3(0.4f, 0, -0.3f), Vector3(0.2f, 0, 0.1f)},
  };
  for (bool baseline : {false, true}) {
    SCOPED_TRACE(baseline ? "128-bit" : "best");
    KernelSet kernels(baseline);
    PsoftBody* body = MakeSlime();
    body->sigma = 0.9f;
    body->uniformScale = 0.97f;
    // Dented first, so the boxes have to hold vertices away from rest.
    for (int i = 0; i < 20; ++i) {
      body->AddDeformingForce(Vector3(1, 0, 1), Vector3(0.3f, 0, 0.1f));
      body->UpdateVertexOnce();
    }
    for (int step = 0; step < 3; ++step) {
      const std::vector<Vector3> x = Working(body).vertices;
      // Starts from the body's current velocities, so both sides add the same pushes to the same
      // numbers.
      std::vector<Vector3> want = body->velocities();
      for (const Pair& p : pairs) {
        body->AddDeformingForce(p.start, p.offset);
        // The slime's transform was left alone, so world and local points are the same here and
        // the touch can be passed on directly.
        PsoftBody::AddDragVelocities(x.data(), want.data(), want.size(), p.start, engine::Normalized(p.offset),
                                     body->force, body->uniformScale, body->sigma, kDt);
        // Checked after each pair, which places a wrongly skipped block at the pair that caused
        // it.
        ASSERT_EQ(CountDifferent(body->velocities(), want), 0u) << step;
      }
      body->UpdateVertexOnce();
    }
    engine().world().Destroy(slime_);
    engine().Frame(kDt);
  }
}

// A write between two touch pairs moves vertices; the next pairs must drag the new
// positions, whoever wrote them: a vertex moved from far away under the touch gets the
// full push, one moved away from it no longer does.
TEST_F(PsoftBodyTest, TouchPairsAfterAMeshWriteDragTheNewVertices) {
  const Vector3 touch(-4, 0, -4);
  // Being a constant, it can be used in the lambdas below without a capture, and lambdas with no
  // capture convert to plain function pointers. The touch point has to be passed in as an argument
  // instead.
  const size_t far = 47 * kSide + 6;  // (-3.8, 0, 4.4) at rest, out of the touch's reach
  struct Write {
    const char* name;
    bool underTouchBefore;  // the far vertex starts under the touch instead of at rest
    void (*apply)(PsoftBody&, const Vector3&);
  };
  const Write writes[] = {
      {"FinalizeNewMesh", false,
       [](PsoftBody& b, const Vector3& at) {
         std::vector<Vector3> moved = b.workingMesh()->vertices;
         moved[far] = at;
         b.FinalizeNewMesh(moved);
       }},
      {"another writer", false,
       [](PsoftBody& b, const Vector3& at) {
         // Edits the mesh from outside the body, whose own write methods are not involved; the
         // change mark is the sign it gives.
         b.workingMesh()->vertices[far] = at;
         b.workingMesh()->MarkChanged();
       }},
      {"spring step", true, [](PsoftBody& b, const Vector3&) { b.UpdateVertexOnce(); }},
      {"ResetMesh", true, [](PsoftBody& b, const Vector3&) { b.ResetMesh(); }},
  };
  // Runs each write twice: k / 2 picks the write and k % 2 the kernels, so k = 5 is the spring
  // step on the 128-bit set.
  for (int k = 0; k < 2 * int(std::size(writes)); ++k) {
    const Write& w = writes[k / 2];
    SCOPED_TRACE(testing::Message() << w.name << (k % 2 ? " 128-bit" : ""));
    KernelSet kernels(k % 2 == 1);
    PsoftBody* body = MakeSlime();
    if (w.underTouchBefore) {
      // Puts the far vertex under the touch before the first drag, so that for these writes the
      // change starts from there.
      std::vector<Vector3> start = Working(body).vertices;
      start[far] = touch + Vector3(0.1f, 0, 0);
      body->FinalizeNewMesh(start);
    }
    // Two pairs before the write, because block boxes come into use with the second pair. The
    // write then has to make them out of date.
    body->AddDeformingForce(touch, Vector3(0));
    body->AddDeformingForce(touch, Vector3(0));
    w.apply(*body, touch);
    for (int pair = 0; pair < 3; ++pair) {
      // Copied after the write, so the expected drag is computed from the new positions.
      const std::vector<Vector3> x = Working(body).vertices;
      std::vector<Vector3> want = body->velocities();
      body->AddDeformingForce(touch, Vector3(0));
      PsoftBody::AddDragVelocities(x.data(), want.data(), want.size(), touch, Vector3(0), body->force,
                                   body->uniformScale, body->sigma, kDt);
      ASSERT_EQ(CountDifferent(body->velocities(), want), 0u) << pair;
    }
    engine().world().Destroy(slime_);
    engine().Frame(kDt);
  }
}

// The drag pass skips whole blocks of vertices out of reach; wherever the touch is, every
// vertex must still get exactly the falloff, with both kernel sets.
TEST(PsoftBodyDragPass, EveryVertexGetsTheFalloffWhereverTheTouchIs) {
  struct Touch {
    const char* name;
    Vector3 point;
    bool reaches;  // some vertex gets more than a trace
  };
  const Touch touches[] = {
      {"centre", Vector3(0.3f, 0.1f, -0.2f), true}, {"corner", Vector3(5, 0.05f, 5), true},
      {"edge", Vector3(-5.2f, 0, 1.1f), true},      {"beside the sheet", Vector3(6.1f, 0, -5.6f), true},
      {"out of reach", Vector3(40, 0, 40), false},
  };
  struct Setting {
    float sigma, uniformScale;
  };
  const Setting settings[] = {{1, 1}, {0.7f, 1.3f}, {1.2f, 0.97f}};
  const std::vector<Vector3> x = DentedGrid();
  const Vector3 dir = engine::Normalized(Vector3(1, 0, -2));
  for (bool baseline : {false, true}) {
    KernelSet kernels(baseline);
    for (const Setting& set : settings) {
      for (const Touch& touch : touches) {
        SCOPED_TRACE(testing::Message() << touch.name << " sigma " << set.sigma << " scale " << set.uniformScale
                                        << (baseline ? " 128-bit" : ""));
        std::vector<Vector3> v(x.size(), Vector3(0));
        PsoftBody::AddDragVelocities(x.data(), v.data(), v.size(), touch.point, dir, 260, set.uniformScale, set.sigma,
                                     kDt);
        int reached = 0;
        for (size_t i = 0; i < x.size(); ++i) {
          Vector3 d = (touch.point - x[i]) * set.uniformScale;
          float s = 260 * PsoftBody::gaussian(d.x * d.x + d.y * d.y + d.z * d.z, set.sigma) * kDt;
          Vector3 want = Vector3(0, -s, 0) + dir * s;
          float tol = 3e-6f * s + 1e-30f;
          ASSERT_NEAR(v[i].x, want.x, tol) << i;
          ASSERT_NEAR(v[i].y, want.y, tol) << i;
          ASSERT_NEAR(v[i].z, want.z, tol) << i;
          // Where the formula itself fades to exactly 0, the velocity must be exactly zero too,
          // with no tiny remainder.
          if (s == 0) {
            ASSERT_EQ(v[i], Vector3(0)) << i;
          }
          reached += s > 1e-6f;
        }
        // Checks the table itself: a touch listed as reaching must really push some vertex, or the
        // comparison above would prove little.
        EXPECT_EQ(reached > 0, touch.reaches);
      }
    }
  }
}

TEST(PsoftBodySpringPass, BothKernelSetsGiveTheSameFloats) {
  const std::vector<Vector3> rest = MakeGrid()->vertices;
  // The whole grid, a short odd count that leaves a remainder after groups of 4 or 8, and an empty
  // range. For the short counts, vertices from n on must stay as they were in both runs.
  for (size_t n : {rest.size(), size_t(13), size_t(0)}) {
    SCOPED_TRACE(n);
    std::vector<Vector3> x[2], v[2];
    engine::Bounds bounds[2];
    for (int k = 0; k < 2; ++k) {
      KernelSet kernels(k == 1);
      x[k] = DentedGrid();
      v[k].assign(x[k].size(), Vector3(0));
      for (size_t i = 0; i < v[k].size(); ++i) v[k][i] = Vector3(std::sin(float(i)), -1.5f, 0.25f * std::cos(float(i)));
      // Five steps feed each result into the next, so that a rounding difference in one step has a
      // chance to grow and show.
      for (int step = 0; step < 5; ++step)
        bounds[k] = PsoftBody::SpringVertices(x[k].data(), rest.data(), v[k].data(), n, 13, 6.8f, 0.97f, kDt);
    }
    EXPECT_EQ(CountDifferent(x[0], x[1]), 0u);
    EXPECT_EQ(CountDifferent(v[0], v[1]), 0u);
    // Compared exactly, also for n = 0, where both sets must return the same bounds for no
    // vertices.
    EXPECT_EQ(bounds[0].min(), bounds[1].min());
    EXPECT_EQ(bounds[0].max(), bounds[1].max());
  }
}

TEST(PsoftBodyGeometry, PointToSegDist) {
  struct Case {
    const char* name;
    float x, y;
    engine::Vector2 want;
  };
  // Segment (1, 1) - (5, 1).
  const Case cases[] = {
      {"before the start", -1, 2, {-2, 1}},
      {"at the start", 1, 3, {0, 2}},
      {"after the end", 7, -1, {2, -2}},
      {"middle", 2, 4, {0, 3}},
      {"on the segment", 4, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Vector2 got = PsoftBody::PointToSegDist(c.x, c.y, 1, 1, 5, 1);
    EXPECT_FLOAT_EQ(got.x, c.want.x);
    EXPECT_FLOAT_EQ(got.y, c.want.y);
  }
  // A diagonal segment, nearest point inside: (2, 0) projects to (1, 1).
  engine::Vector2 diag = PsoftBody::PointToSegDist(2, 0, 0, 0, 2, 2);
  EXPECT_FLOAT_EQ(diag.x, 1);
  EXPECT_FLOAT_EQ(diag.y, -1);
  // A zero-length segment is a point.
  EXPECT_EQ(PsoftBody::PointToSegDist(3, 4, 1, 1, 1, 1), engine::Vector2(2, 3));

  // The distance is taken in the x-z plane: (2, 4) against the segment (1, 1) - (5, 1) gives (0,
  // 3). The height 7 comes from the vertex alone, and the end points' heights -3 and 9 play no
  // part.
  Vector3 v = PsoftBody::VertextToVector(Vector3(2, 7, 4), Vector3(1, -3, 1), Vector3(5, 9, 1));
  EXPECT_EQ(v, Vector3(0, 7, 3));
}

TEST(PsoftBodyGeometry, MappingVertexCopiesRowByRow) {
  std::vector<Vector3> flat;
  // Each entry carries its own index, column and row, so swapped or shifted rows cannot go
  // unnoticed.
  for (int i = 0; i < 2601; ++i) flat.emplace_back(float(i), float(i % 51), float(i / 51));
  std::vector<std::vector<Vector3>> grid;
  ASSERT_TRUE(PsoftBody::MappingVertex(flat, grid));
  ASSERT_EQ(grid.size(), 51u);
  for (int r = 0; r < 51; ++r) {
    ASSERT_EQ(grid[r].size(), 51u);
    for (int c = 0; c < 51; ++c) ASSERT_EQ(grid[r][c], flat[r * 51 + c]);
  }

  engine::LogCapture cap;
  // One vertex short of 51 * 51, so the mapping has to refuse the array.
  flat.pop_back();
  // An odd shape filled beforehand, to show that a refused call leaves the output alone instead of
  // clearing or resizing it.
  std::vector<std::vector<Vector3>> untouched(2, std::vector<Vector3>(1, Vector3(9)));
  EXPECT_FALSE(PsoftBody::MappingVertex(flat, untouched));
  EXPECT_EQ(untouched.size(), 2u);
  EXPECT_EQ(cap.Count(engine::LogLevel::Error), 1u);
}

}  // namespace
