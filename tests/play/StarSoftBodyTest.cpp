// The mixture slime's soft body: inner objects on distinct vertices riding 3 below the
// sheet, the bottom layer copying the sheet, and the catalog's mixture physics.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "play/StarContainer.h"
#include "play/StarSoftBody.h"
#include "tests/play/PlaySceneTest.h"

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using playtest::kCentre;
using playtest::MixtureRecord;

namespace {

// The draws GetRandoms makes from a generator seeded with `seed`.
std::vector<int> DrawsWithoutRepeats(uint32_t seed, int count, int min, int max) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(min, max - 1);
  std::vector<int> out;
  while (int(out.size()) < count) {
    int v = pick(rng);
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
  return out;
}

class StarSoftBodyTest : public playtest::PlaySceneTest {
 protected:
  void TearDown() override {
    engine::Random::SetSeedSourceForTesting(nullptr);
    PlaySceneTest::TearDown();
  }

  // Opens the mixture template with `record` and runs the first physics step, which
  // scatters the inner objects.
  StarSoftBody* Open(const SlimeData& record) {
    auto tmpl = engine().resources().Load<engine::Template>("Prefabs/Game/MixContainer");
    EXPECT_TRUE(tmpl);
    engine::GameObject* root = engine::InstantiateNamed(tmpl);
    container = root->GetComponent<StarContainer>();
    container->SetModel(record);
    OneStep({});
    return container->m_hitBody.get();
  }

  // One frame with these touches that runs exactly one physics step, so the step gets
  // exactly this frame's pairs.
  void OneStep(const std::vector<engine::Touch>& touches) {
    engine::TimeState& t = engine().time();
    t.fixedTime = t.time + 1.0 / 60.0 - double(t.fixedDeltaTime);
    long long before = t.fixedStepCount;
    TouchFrame(touches);
    ASSERT_EQ(t.fixedStepCount, before + 1);
  }
  // The screen point above a world point.
  Vector2 ScreenAt(const Vector3& world) const {
    Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // A finger goes down on `where` and rests there for `steps` physics steps;
  // `afterStep` runs after each, with the normals the sheet had before it.
  void HoldFinger(Vector2 where, int steps, const std::function<void(const std::vector<Vector3>&)>& afterStep) {
    TouchFrame({At(0, TouchPhase::Began, where)});
    StarSoftBody* body = container->m_hitBody.get();
    for (int i = 0; i < steps; ++i) {
      // The sheet only changes inside a step, so these are the normals the step reads.
      std::vector<Vector3> normals = body->workingMesh()->normals;
      OneStep({At(0, TouchPhase::Stationary, where)});
      afterStep(normals);
    }
  }

  StarContainer* container = nullptr;
};

TEST_F(StarSoftBodyTest, GetRandomsGivesDistinctValuesInTheOrderDrawn) {
  struct Case {
    int count, min, max;
  };
  // The second and third ranges are small enough that many draws repeat.
  for (Case c : {Case{100, 1, 2600}, Case{20, 0, 20}, Case{3, -5, -2}}) {
    SCOPED_TRACE(testing::Message() << c.count << " from [" << c.min << ", " << c.max << ")");
    for (uint32_t seed : {1u, 77u, 123456u}) {
      engine::Random::SetSeedSourceForTesting([seed] { return seed; });
      std::vector<int> got = StarSoftBody::GetRandoms(c.count, c.min, c.max);
      ASSERT_EQ(int(got.size()), c.count);
      EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), got.size());
      EXPECT_GE(*std::min_element(got.begin(), got.end()), c.min);
      EXPECT_LT(*std::max_element(got.begin(), got.end()), c.max);
      EXPECT_EQ(got, DrawsWithoutRepeats(seed, c.count, c.min, c.max));
    }
  }
}

TEST_F(StarSoftBodyTest, GetRandomsNeverLoopsOnARangeTooSmall) {
  engine::LogCapture cap;
  std::vector<int> got = StarSoftBody::GetRandoms(10, 0, 3);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error,
                           "StarSoftBody: 10 distinct values asked from a range of 3; giving the whole range"));
  EXPECT_TRUE(StarSoftBody::GetRandoms(0, 1, 5).empty());
  EXPECT_TRUE(StarSoftBody::GetRandoms(5, 3, 3).empty());
}

TEST_F(StarSoftBodyTest, HundredObjectsOnDistinctVerticesRideThreeBelowAtRest) {
  StarSoftBody* body = Open(MixtureRecord("mixstar"));
  ASSERT_TRUE(body && body->prepared());
  const auto& objs = body->internalObjects();
  ASSERT_EQ(objs.size(), 100u);
  std::set<int> indexes;
  const auto& rest = body->restMesh()->vertices;
  for (const InternalObject& o : objs) {
    indexes.insert(o.index);
    EXPECT_GE(o.index, 1);
    EXPECT_LT(o.index, 2600);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(o.startRoataion[k], 0);
      EXPECT_LE(o.startRoataion[k], 359);
      EXPECT_EQ(o.startRoataion[k], std::floor(o.startRoataion[k]));
    }
    engine::GameObject* e = o.entity.get();
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->activeInHierarchy());
    EXPECT_EQ(e->parent(), body->gameObject());
    const Vector3 v = rest[size_t(o.index)];
    EXPECT_EQ(e->transform()->localPosition, Vector3(v.x, v.y - 3, v.z));
    // Upright at rest: the start direction is turned onto the sheet's normal.
    EXPECT_LT(engine::Magnitude(e->transform()->localRotation * engine::Normalized(o.startRoataion) -
                                body->workingMesh()->normals[size_t(o.index)]),
              1e-4f);
  }
  EXPECT_EQ(indexes.size(), 100u);
  // Still there after more steps: the set is fixed at start.
  OneStep({});
  EXPECT_EQ(body->internalObjects()[0].entity.get(), objs[0].entity.get());
  EXPECT_EQ(body->gameObject()->childCount(), 100);
}

TEST_F(StarSoftBodyTest, DentedVerticesCarryTheirObjectsWithinTheSameStep) {
  StarSoftBody* body = Open(MixtureRecord("mixstar"));
  ASSERT_TRUE(body);
  // Press right above one of the objects so that its vertex is in the dent.
  const InternalObject pressed = body->internalObjects()[0];
  const Vector3 restVertex = body->restMesh()->vertices[size_t(pressed.index)];
  const Vector3 above = body->transform()->TransformPoint(restVertex);
  HoldFinger(ScreenAt({above.x, 0, above.z}), 20, [&](const std::vector<Vector3>& normalsBefore) {
    const auto& vertices = body->workingMesh()->vertices;
    for (const InternalObject& o : body->internalObjects()) {
      engine::Transform* t = o.entity->transform();
      const Vector3 v = vertices[size_t(o.index)];
      ASSERT_EQ(t->localPosition, Vector3(v.x, v.y - 3, v.z)) << "object on vertex " << o.index;
      const engine::Quaternion q = engine::FromToRotation(o.startRoataion, normalsBefore[size_t(o.index)]);
      ASSERT_TRUE(t->localRotation == q) << "object on vertex " << o.index;
    }
  });
  const Vector3 now = pressed.entity->transform()->localPosition;
  EXPECT_LT(now.y, restVertex.y - 3 - 0.3f);  // it went down with the dent
}

TEST_F(StarSoftBodyTest, BottomLayerHasTheSheetsPositionsAfterEveryStep) {
  StarSoftBody* body = Open(MixtureRecord("mixstar"));
  ASSERT_TRUE(body && body->bottomMesh());
  auto shared = engine().resources().Load<engine::Mesh>("Meshes/slime");
  const std::vector<Vector3> sharedBefore = shared->vertices;
  ASSERT_NE(body->bottomMesh(), shared.get());
  ASSERT_NE(body->bottomMesh(), body->workingMesh());
  const std::vector<Vector3> bottomNormals = body->bottomMesh()->normals;
  int changedSteps = 0;
  std::vector<Vector3> previous = body->workingMesh()->vertices;
  HoldFinger({375, 667}, 10, [&](const std::vector<Vector3>&) {
    const engine::Mesh* sheet = body->workingMesh();
    const engine::Mesh* bottom = body->bottomMesh();
    ASSERT_EQ(bottom->vertices, sheet->vertices);
    EXPECT_EQ(bottom->bounds.center, sheet->bounds.center);
    EXPECT_EQ(bottom->bounds.extents, sheet->bounds.extents);
    changedSteps += sheet->vertices != previous;
    previous = sheet->vertices;
  });
  EXPECT_EQ(changedSteps, 10);
  // The bottom layer's normals are left as they were, and the shared resource is untouched.
  EXPECT_EQ(body->bottomMesh()->normals, bottomNormals);
  EXPECT_EQ(shared->vertices, sharedBefore);
  EXPECT_LT(body->workingMesh()->vertices[kCentre].y, -0.5f);
}

TEST_F(StarSoftBodyTest, SheetAtRestKeepsBothMeshesUntilAFingerComes) {
  StarSoftBody* body = Open(MixtureRecord("mixstar"));
  ASSERT_TRUE(body && body->bottomMesh());
  OneStep({});
  const uint64_t sheet = body->workingMesh()->version, bottom = body->bottomMesh()->version;
  const Vector3 inner = body->internalObjects().front().entity->transform()->position();
  for (int i = 0; i < 20; ++i) OneStep({});
  EXPECT_EQ(body->workingMesh()->version, sheet);
  EXPECT_EQ(body->bottomMesh()->version, bottom);
  EXPECT_EQ(body->internalObjects().front().entity->transform()->position(), inner);

  HoldFinger({375, 667}, 1, [](const std::vector<Vector3>&) {});
  EXPECT_GT(body->workingMesh()->version, sheet);
  EXPECT_GT(body->bottomMesh()->version, bottom);
  EXPECT_EQ(body->bottomMesh()->vertices, body->workingMesh()->vertices);
}

TEST_F(StarSoftBodyTest, MixturePhysicsKeep86Point4PercentOfTheVelocityPerStep) {
  const SlimeData record = MixtureRecord("mixstar");
  ASSERT_TRUE(record.physics);
  EXPECT_FLOAT_EQ(record.physics->springForce, 14);
  EXPECT_FLOAT_EQ(record.physics->damping, 6.8f);
  EXPECT_FLOAT_EQ(record.physics->uniformScale, 0.97f);
  StarSoftBody* body = Open(record);
  ASSERT_TRUE(body);
  ASSERT_FLOAT_EQ(engine().time().fixedDeltaTime, 0.02f);
  // At rest the spring adds nothing: a still finger right above the centre vertex
  // gives it force * gaussian(0) * dt = 100 * 1 * 0.02 down, of which 86.4 % is kept.
  TouchFrame({At(0, TouchPhase::Began, {375, 667})});
  OneStep({At(0, TouchPhase::Stationary, {375, 667})});
  const Vector3 v1 = body->velocities()[kCentre];
  EXPECT_NEAR(v1.y, -2.0f * 0.864f, 1e-4f);
  EXPECT_NEAR(v1.x, 0, 1e-5f);
  EXPECT_NEAR(v1.z, 0, 1e-5f);
  // Released: the spring pulls back by k * dt^2 of it (the vertex moved v * dt / u,
  // pulled by u * k * dt), and again 86.4 % is kept.
  OneStep({At(0, TouchPhase::Ended, {375, 667})});
  const Vector3 v2 = body->velocities()[kCentre];
  EXPECT_NEAR(v2.y / (v1.y * (1 - 14 * 0.02f * 0.02f)), 0.864f, 1e-4f);
}

}  // namespace
