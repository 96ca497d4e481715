/*
 * Runs six sets of physics values through SlimeLook::CopyPhysics onto a PsoftBody and a
 * StarSoftBody on the same object, then reads the bodies' fields back. Record packs the numbers
 * into a SlimeData and Of unpacks a body in the same order, so input and result compare as plain
 * arrays. Warnings are counted too, since a replaced value has to be reported.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/util/Log.h"
#include "play/PsoftBody.h"
#include "play/SlimeLook.h"
#include "play/StarSoftBody.h"
#include "tests/common/EngineTest.h"

namespace {

using Values = std::array<float, 6>;  // force, forceOffset, springForce, damping, uniformScale, sigma

class SlimeLookTest : public testing_support::EngineTest {};

SlimeData Record(const Values& v) {
  SlimeData d;
  d.metaId = "odd";
  d.physics = JsonDump::Physics{v[0], v[1], v[2], v[3], v[4], v[5]};
  return d;
}

template <class Body>
Values Of(const Body* b) {
  return {b->force, b->forceOffset, b->springForce, b->damping, b->uniformScale, b->sigma};
}

TEST_F(SlimeLookTest, PhysicsTheBodyCannotUseFallBackToItsDefaults) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Values defaults = {260, 0.001f, 2, 0.9f, 1, 1};
  struct Case {
    const char* what;
    Values given;
    Values used;
    size_t warnings;
  };
  // Values are judged one by one: with scale 0 only the scale becomes 1, and force 90 stays. Zero
  // or negative force, offset, spring and damping are kept, while scale and sigma must be above 0.
  const Case cases[] = {
      {"usable", {90, 0.5f, 16, 6.5f, 0.97f, 1.5f}, {90, 0.5f, 16, 6.5f, 0.97f, 1.5f}, 0},
      {"negative and zero values that still work", {-5, 0, 0, -1, 0.5f, 0.25f}, {-5, 0, 0, -1, 0.5f, 0.25f}, 0},
      {"scale 0", {90, 0, 16, 6.5f, 0, 1}, {90, 0, 16, 6.5f, 1, 1}, 1},
      {"sigma 0 and negative scale", {90, 0, 16, 6.5f, -2, 0}, {90, 0, 16, 6.5f, 1, 1}, 2},
      {"negative sigma", {90, 0, 16, 6.5f, 1, -1}, {90, 0, 16, 6.5f, 1, 1}, 1},
      {"not finite", {inf, nan, -inf, nan, inf, nan}, defaults, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* o = engine::GameObject::Create("Body");
    PsoftBody* soft = o->AddComponent<PsoftBody>();
    StarSoftBody* star = o->AddComponent<StarSoftBody>();
    engine::LogCapture cap;
    SlimeLook::CopyPhysics(soft, Record(c.given));
    SlimeLook::CopyPhysics(star, Record(c.given));
    EXPECT_EQ(Of(soft), c.used);
    EXPECT_EQ(Of(star), c.used);
    // Both bodies log one warning per replaced value, so the last case gives 2 * 6 = 12.
    EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 2 * c.warnings);
    if (c.warnings) {
      EXPECT_TRUE(cap.ContainsText("Slime 'odd': physics value"));
    }
  }
}

}  // namespace
