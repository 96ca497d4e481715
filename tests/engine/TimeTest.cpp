/*
 * Drives the engine through frames of chosen length and checks what the clock and the physics
 * steps make of them. The fixture adds one counting component per test; its FixedUpdate tallies
 * steps and samples the clock, and the test then compares those tallies with the static Time
 * readings. Game time, unscaled time and real time are checked separately because clamping and
 * scaling affect them differently. Time carries over from call to call within a test, so the order
 * of the frames matters to the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/common/EngineTest.h"

using engine::Time;

namespace {

// Counts physics steps and what the clock says inside them.
class StepCounter : public engine::Component {
 public:
  int steps = 0;
  std::vector<float> stepTimes;
  // The two flags that start true are and-ed and the one that starts false is or-ed, so a single
  // wrong reading sticks until the end of the test.
  bool deltaWasFixed = true;
  bool flaggedInStep = true;
  bool flaggedInUpdate = false;
  void FixedUpdate() override {
    ++steps;
    stepTimes.push_back(Time::time());
    deltaWasFixed &= Time::deltaTime() == Time::fixedDeltaTime();
    flaggedInStep &= Time::inFixedTimeStep();
  }
  void Update() override { flaggedInUpdate |= Time::inFixedTimeStep(); }
};

class TimeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    counter = engine::GameObject::Create("clock")->AddComponent<StepCounter>();
  }
  // Not owned here; gtest builds a new fixture for each test, and SetUp fills this in again.
  StepCounter* counter = nullptr;
};

TEST_F(TimeTest, SixtyFramesPerSecondGiveFiftyStepsPerSecond) {
  // Integer division gives the floor: frame 1 expects 5 / 6 = 0 steps, frame 2 expects 10 / 6 = 1
  // and frame 6 expects exactly 5.
  for (int frame = 1; frame <= 60; ++frame) {
    engine().Frame(1.0 / 60.0);
    // After k frames (k/60 s) exactly floor(k * 50 / 60) steps of 0.02 s are due.
    ASSERT_EQ(counter->steps, frame * 5 / 6) << "after frame " << frame;
  }
  EXPECT_EQ(counter->steps, 50);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 60.0f, 1e-6f);
  EXPECT_EQ(Time::frameCount(), 60);
  engine().RunFor(9.0);
  EXPECT_EQ(counter->steps, 500) << "no drift over ten seconds";
}

TEST_F(TimeTest, InsideAStepTheClockShowsFixedTime) {
  engine().RunFor(0.5);
  // Checked first, since the and-ed flags would also be true if no step had run.
  ASSERT_EQ(counter->steps, 25);
  EXPECT_TRUE(counter->deltaWasFixed);
  EXPECT_TRUE(counter->flaggedInStep);
  EXPECT_FALSE(counter->flaggedInUpdate);
  EXPECT_FALSE(Time::inFixedTimeStep());
  // A step sees the time at its own end: the first reads 0.02, not 0.
  for (size_t i = 0; i < counter->stepTimes.size(); ++i)
    EXPECT_NEAR(counter->stepTimes[i], 0.02f * float(i + 1), 1e-5f) << "step " << i;
}

TEST_F(TimeTest, LongFrameAdvancesGameTimeByTheMaximumOnly) {
  // This leaves 1/60 s, less than one step, in hand. With the clamped 0.1 s that makes about
  // 0.1167 s, so 5 whole steps.
  Frame();
  int before = counter->steps;
  engine().Frame(1.0);  // a one second hitch
  EXPECT_NEAR(Time::time(), 1.0f / 60 + 0.1f, 1e-5f) << "maximumDeltaTime is 0.1 s";
  EXPECT_NEAR(Time::deltaTime(), 0.1f, 1e-6f);
  EXPECT_NEAR(Time::unscaledTime(), 1.0f / 60 + 0.1f, 1e-5f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f + 1.0f / 60, 1e-5f) << "real time is never clamped";
  EXPECT_EQ(counter->steps - before, 5);
}

TEST_F(TimeTest, StepBacklogBeyondTheCapIsDropped) {
  // Lifts the time clamp out of the way, so that the whole second counts and only the step cap
  // limits the work.
  engine().time().maximumDeltaTime = 10;
  engine().Frame(1.0);
  EXPECT_EQ(counter->steps, engine().time().maxStepsPerFrame) << "50 steps are due, 5 are taken";
  int after = counter->steps;
  Frame();
  EXPECT_LE(counter->steps - after, 1) << "the dropped backlog is not caught up later";
  engine().RunFor(1.0);
  EXPECT_NEAR(counter->steps - after, 50, 1) << "then the normal rate resumes";
}

TEST_F(TimeTest, TimeScaleSlowsAndStopsGameTime) {
  Time::SetTimeScale(0.5f);
  engine().RunFor(1.0);
  EXPECT_EQ(counter->steps, 25);
  EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 120, 1e-6f);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6f);

  Time::SetTimeScale(0);
  engine().RunFor(2.0);
  EXPECT_EQ(counter->steps, 25) << "no physics steps while paused";
  EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(Time::unscaledTime(), 3.0f, 1e-4f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 3.0f, 1e-4f);

  Time::SetTimeScale(1);
  engine().RunFor(1.0);
  // 25 + 50: the two paused seconds left no backlog to work off.
  EXPECT_EQ(counter->steps, 75);
}

TEST_F(TimeTest, BrokenInputsLeaveTheClockUsable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float scale : {-1.0f, nan, std::numeric_limits<float>::infinity()}) {
    Time::SetTimeScale(scale);
    EXPECT_EQ(Time::timeScale(), 0.0f) << scale;
  }
  // The loop above left the scale at 0, which would hold the clock still whatever the frame
  // lengths were.
  Time::SetTimeScale(1);
  for (double dt : {-1.0, double(nan), std::numeric_limits<double>::infinity()}) engine().Frame(dt);
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_EQ(Time::realtimeSinceStartup(), 0.0f);
  EXPECT_EQ(Time::frameCount(), 3);
  // A NaN or infinity kept in any running sum would spoil this ordinary second too.
  engine().RunFor(1.0);
  EXPECT_EQ(counter->steps, 50);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
}

TEST_F(TimeTest, FixedDeltaTimeCanBeChanged) {
  Time::SetFixedDeltaTime(0.01f);
  engine().RunFor(1.0);
  EXPECT_NEAR(counter->steps, 100, 1);
  Time::SetFixedDeltaTime(0);
  int before = counter->steps;
  engine().RunFor(0.5);
  EXPECT_EQ(counter->steps, before) << "a zero step length turns physics off";
}

}  // namespace
