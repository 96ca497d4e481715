/*
 * Fixes the engine's rotation convention and the arithmetic of nested transforms against values
 * worked out by hand. The Euler tests check where a rotation sends the three axes and whether
 * angles survive the trip through a quaternion. The transform tests then build small hierarchies
 * and check that world and local readings agree, and that setting a world value or changing the
 * parent rewrites the local values to match. Rotations are compared as rotations where several
 * angle triples describe the same one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "tests/common/EngineTest.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::FromEuler;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using enginetest::Near;
using enginetest::SameRotation;

namespace {

// Gives the tests that create objects a running engine; the EulerAxes tests are plain TESTs
// because they only do maths.
class TransformTest : public testing_support::EngineTest {};

// Angles in degrees equal up to whole turns.
::testing::AssertionResult SameAngles(const Vector3& a, const Vector3& b, float tol = 0.01f) {
  // The remainder may be close to 360 for nearly equal angles, so the shorter way round counts:
  // 359 against 1 gives d = 358, and min(358, 2) = 2 degrees.
  for (int i = 0; i < 3; ++i) {
    float d = std::fmod(std::abs(a[i] - b[i]), 360.0f);
    if (std::min(d, 360.0f - d) > tol)
      return ::testing::AssertionFailure()
             << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
  }
  return ::testing::AssertionSuccess();
}

// Left-handed, y up: +x right, +z forward. Euler degrees are applied Z, then X, then Y.
struct AxisCase {
  // The angles go in; the other three are the expected images of +z, +y and +x, in that order.
  Vector3 euler;
  Vector3 forward, up, right;
};

TEST(EulerAxes, FollowTheLeftHandedConventions) {
  // Rows with two angles tell the orders apart. For {90, 90, 0}, pitch takes up (+y) to +z and yaw
  // then takes +z to +x, giving {1, 0, 0}. Yaw first would leave up at +y for the pitch to turn
  // into +z.
  const AxisCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},   // pitch down: looks straight down, top to +z
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},  // looks up
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // turns right
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // rolls counter-clockwise seen from behind
      // Order: X (pitch) is applied before Y (yaw), and Z (roll) before both.
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
  };
  for (const AxisCase& c : cases) {
    Quaternion q = FromEuler(c.euler);
    SCOPED_TRACE(::testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    EXPECT_TRUE(Near(q * Vector3(0, 0, 1), c.forward));
    EXPECT_TRUE(Near(q * Vector3(0, 1, 0), c.up));
    EXPECT_TRUE(Near(q * Vector3(1, 0, 0), c.right));
  }
}

TEST(EulerAxes, RoundTrip) {
  // Every pitch here is off +-90, though 89 and 271 come within one degree of it, where yaw and
  // roll are hardest to separate.
  const Vector3 angles[] = {{0, 0, 0},    {10, 20, 30},  {45, 0, 0},       {0, 270, 0},  {300, 120, 15},
                            {80, 350, 5}, {30, 45, 200}, {359, 1, 359.5f}, {271, 10, 0}, {89, 30, 60}};
  for (const Vector3& a : angles) {
    Vector3 back = engine::ToEuler(FromEuler(a));
    SCOPED_TRACE(::testing::Message() << "euler " << a.x << "," << a.y << "," << a.z);
    // The range is half open, so a full turn must come back as 0 and not as 360.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_TRUE(SameRotation(FromEuler(back), FromEuler(a)));
    EXPECT_TRUE(SameAngles(back, a)) << "pitch within (-90, 90) comes back unchanged";
  }
  // At +-90 pitch yaw and roll mix; the rotation must still survive.
  for (const Vector3& a : {Vector3(90, 30, 20), Vector3(270, 45, 10), Vector3(90, 0, 0)}) {
    // Only the rotation is compared, since at these pitches many yaw and roll pairs give the same
    // one.
    EXPECT_TRUE(SameRotation(FromEuler(engine::ToEuler(FromEuler(a))), FromEuler(a), 1e-3f));
  }
}

TEST_F(TransformTest, WorldAndLocalPointsWithRotationScaleAndParent) {
  GameObject* grand = GameObject::Create("grand");
  grand->transform()->localPosition = {0, 10, 0};
  grand->transform()->localScale = {1, 3, 1};
  GameObject* parent = GameObject::Create("parent", grand);
  Transform* p = parent->transform();
  p->localPosition = {1, 2, 3};
  p->SetLocalEulerAngles({0, 90, 0});
  p->localScale = {2, 2, 2};
  Transform* c = GameObject::Create("child", parent)->transform();
  c->localPosition = {1, 0, 0};

  // grand: scale y by 3, then +10 y. parent: (1,2,3) in grand space -> (1,16,3); yaw 90
  // turns +x into -z, scale 2.
  EXPECT_TRUE(Near(p->position(), {1, 16, 3}));
  // Child (1,0,0) scales to (2,0,0), turns to (0,0,-2) and moves to (1,2,1) in grand space; y * 3
  // + 10 then gives (1,16,1).
  EXPECT_TRUE(Near(c->position(), {1, 16, 1}));
  EXPECT_TRUE(Near(p->TransformPoint({0, 1, 0}), {1, 22, 3}));
  EXPECT_TRUE(Near(p->InverseTransformPoint({1, 16, 1}), {1, 0, 0}));
  EXPECT_TRUE(Near(p->TransformDirection({1, 0, 0}), {0, 0, -1})) << "directions ignore scale";
  EXPECT_TRUE(Near(p->TransformVector({1, 0, 0}), {0, 0, -2})) << "vectors take scale";
  EXPECT_TRUE(Near(p->InverseTransformDirection({0, 0, -1}), {1, 0, 0}));
  // The scales multiply per axis, (2,2,2) * (1,3,1). The yaw is about y, the one axis that grand
  // stretches, so it brings in no shear.
  EXPECT_TRUE(Near(c->lossyScale(), {2, 6, 2}));

  // The inverse must undo the whole chain of parents, and the matrix must agree with
  // TransformPoint, for points away from the origin as well.
  const Vector3 points[] = {{0, 0, 0}, {5, -3, 2}, {-7, 1.5f, 40}};
  for (const Vector3& w : points) {
    EXPECT_TRUE(Near(c->TransformPoint(c->InverseTransformPoint(w)), w, 1e-3f));
    EXPECT_TRUE(Near(Vector3(c->localToWorldMatrix() * engine::Vector4(c->InverseTransformPoint(w), 1)), w, 1e-3f));
  }

  c->SetPosition({4, 4, 4});
  EXPECT_TRUE(Near(c->position(), {4, 4, 4}));
  // SetPosition has to store a local value: (4,4,4) is (4,-2,4) in grand space, (3,-4,1) from the
  // parent's origin, and (-0.5,-2,1.5) once yaw and scale are undone.
  EXPECT_TRUE(Near(c->localPosition, p->InverseTransformPoint({4, 4, 4})));
}

TEST_F(TransformTest, WorldRotationComposesWithParents) {
  Transform* p = GameObject::Create("p")->transform();
  p->SetEulerAngles({0, 90, 0});
  Transform* c = GameObject::Create("c", p->gameObject())->transform();
  c->SetLocalEulerAngles({90, 0, 0});
  EXPECT_TRUE(Near(c->forward(), {0, -1, 0}));
  EXPECT_TRUE(Near(c->up(), {1, 0, 0}));
  EXPECT_TRUE(Near(c->right(), {0, 0, -1}));
  // The pitch is 90 here, so the angles themselves are ambiguous; at 30 below they can be compared
  // one by one.
  EXPECT_TRUE(SameRotation(FromEuler(c->eulerAngles()), c->rotation()));
  c->SetLocalEulerAngles({30, 0, 0});
  EXPECT_TRUE(SameAngles(c->eulerAngles(), {30, 90, 0}));
  // Pitch 30 tips forward to (0, -0.5, 0.866), and the parent's yaw then turns the z part into x.
  EXPECT_TRUE(Near(c->forward(), {0.8660254f, -0.5f, 0}));

  // A world value: under a parent turned by 90, facing straight ahead takes a local yaw of -90,
  // which reads back as 270.
  c->SetRotation(FromEuler({0, 0, 0}));
  EXPECT_TRUE(Near(c->forward(), {0, 0, 1}));
  EXPECT_TRUE(SameAngles(c->localEulerAngles(), {0, 270, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
  Transform* p = GameObject::Create("p")->transform();
  p->localPosition = {10, 0, 0};
  p->SetLocalEulerAngles({0, 0, 90});
  p->localScale = {2, 2, 2};

  Transform* kept = GameObject::Create("kept")->transform();
  kept->localPosition = {1, 2, 3};
  kept->SetLocalEulerAngles({10, 20, 30});
  kept->localScale = {4, 4, 4};
  // Taken before the change of parent, as the value to compare with afterwards.
  Quaternion worldRot = kept->rotation();
  // With true the local values are recomputed: position becomes (1, 4.5, 1.5) and scale 2, so that
  // the parent's offset, roll and scale of 2 lead back to the old world pose.
  kept->SetParent(p, true);
  EXPECT_EQ(kept->parent(), p);
  EXPECT_TRUE(Near(kept->position(), {1, 2, 3}, 1e-3f));
  EXPECT_TRUE(SameRotation(kept->rotation(), worldRot));
  EXPECT_TRUE(Near(kept->lossyScale(), {4, 4, 4}));

  Transform* local = GameObject::Create("local")->transform();
  local->localPosition = {1, 0, 0};
  // With false the local values stay as they are, so the object jumps in the world.
  local->SetParent(p, false);
  EXPECT_TRUE(Near(local->localPosition, {1, 0, 0}));
  EXPECT_TRUE(Near(local->position(), {10, 2, 0})) << "roll 90 turns +x into +y, scale 2";

  // With no parent, local and world are the same, so the original values return, within the
  // rounding of two conversions.
  kept->SetParent(nullptr, true);
  EXPECT_TRUE(Near(kept->localPosition, {1, 2, 3}, 1e-3f));
  EXPECT_TRUE(Near(kept->localScale, {4, 4, 4}, 1e-3f));
}

TEST_F(TransformTest, CreateUnderParentStartsAtParentOrigin) {
  Transform* p = GameObject::Create("p")->transform();
  p->localPosition = {3, 4, 5};
  Transform* c = GameObject::Create("c", p->gameObject())->transform();
  EXPECT_TRUE(Near(c->localPosition, {0, 0, 0}));
  EXPECT_TRUE(Near(c->position(), {3, 4, 5}));
  EXPECT_EQ(p->childCount(), 1);
  EXPECT_EQ(p->GetChild(0), c);
  // An index past the last child gives null.
  EXPECT_EQ(p->GetChild(1), nullptr);
}

}  // namespace
