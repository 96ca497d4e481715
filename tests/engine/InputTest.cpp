/*
 * Exercises touch tracking on its own, then the input state that game code reads through the
 * static Input calls. TouchTracker tests feed successive lists of fingers that are down and check
 * the phase and delta worked out from the previous list, so the order of the Next calls matters.
 * The fixture tests set raw mouse, scroll and touch state on the engine's input and read it back,
 * either at once or from inside a component's Update during a frame. Running a frame is what ends
 * one-frame values such as button edges and scroll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "tests/common/EngineTest.h"
#include "tests/common/RecordingComponent.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::TouchTracker;
using engine::Vector2;
using enginetest::Near2;
using Finger = engine::TouchTracker::Finger;

namespace {

// The result points into the given vector, so it is valid only while that vector lives unchanged.
// Null means no touch has the id.
const Touch* FindTouch(const std::vector<Touch>& touches, int id) {
  for (const Touch& t : touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

TEST(TouchTrackerTest, PhasesAndDeltasOfOneFinger) {
  TouchTracker tracker;
  // One call to Next: the fingers fed in, then the single touch expected back.
  struct Step {
    std::vector<Finger> down;
    TouchPhase phase;
    Vector2 position, delta;
  };
  // Each row depends on the one before. Going from (10,20) to (15,18) gives Moved with delta
  // (5,-2), and repeating (15,18) gives Stationary with a zero delta. The empty list ends the
  // touch at its last known position.
  const Step steps[] = {
      {{{1, {10, 20}}}, TouchPhase::Began, {10, 20}, {0, 0}},
      {{{1, {10, 20}}}, TouchPhase::Stationary, {10, 20}, {0, 0}},
      {{{1, {15, 18}}}, TouchPhase::Moved, {15, 18}, {5, -2}},
      {{{1, {15, 18}}}, TouchPhase::Stationary, {15, 18}, {0, 0}},
      {{}, TouchPhase::Ended, {15, 18}, {0, 0}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    std::vector<Touch> out = tracker.Next(steps[i].down, 0.016f);
    // Fatal, because the checks below index out[0].
    ASSERT_EQ(out.size(), 1u) << "step " << i;
    EXPECT_EQ(out[0].fingerId, 1);
    EXPECT_EQ(out[0].phase, steps[i].phase) << "step " << i;
    EXPECT_TRUE(Near2(out[0].position, steps[i].position)) << "step " << i;
    EXPECT_TRUE(Near2(out[0].deltaPosition, steps[i].delta)) << "step " << i;
    EXPECT_FLOAT_EQ(out[0].deltaTime, 0.016f);
  }
  EXPECT_TRUE(tracker.Next({}, 0.016f).empty()) << "an ended finger is reported once";
  std::vector<Touch> again = tracker.Next({{1, {1, 1}}}, 0.016f);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].phase, TouchPhase::Began) << "the same id coming back is a new touch";
  EXPECT_TRUE(Near2(again[0].deltaPosition, {0, 0}));
}

TEST(TouchTrackerTest, FingersAreTrackedIndependently) {
  TouchTracker tracker;
  tracker.Next({{1, {0, 0}}}, 0.02f);
  // The optional third value of a Finger is its pressure. Finger 1 moved from (0,0) while finger 2
  // is new, so one call yields two different phases.
  std::vector<Touch> two = tracker.Next({{1, {3, 4}}, {2, {100, 100}, 0.5f}}, 0.02f);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(FindTouch(two, 1)->phase, TouchPhase::Moved);
  EXPECT_EQ(FindTouch(two, 2)->phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(FindTouch(two, 2)->pressure, 0.5f);

  // Leaving finger 1 out of the list is what lifts it. It still takes one entry in this result,
  // hence two touches from one finger down.
  std::vector<Touch> liftFirst = tracker.Next({{2, {100, 100}}}, 0.02f);
  ASSERT_EQ(liftFirst.size(), 2u);
  EXPECT_EQ(FindTouch(liftFirst, 2)->phase, TouchPhase::Stationary);
  ASSERT_NE(FindTouch(liftFirst, 1), nullptr);
  EXPECT_EQ(FindTouch(liftFirst, 1)->phase, TouchPhase::Ended);
  EXPECT_TRUE(Near2(FindTouch(liftFirst, 1)->position, {3, 4})) << "ends where it was last seen";

  // Finger 1 was already reported as ended, so only finger 2 remains. Its delta is taken from the
  // previous call: 90 - 100 = -10 in x.
  std::vector<Touch> next = tracker.Next({{2, {90, 100}}}, 0.02f);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_TRUE(Near2(next[0].deltaPosition, {-10, 0}));
}

TEST(TouchPhaseNames, RoundTrip) {
  for (TouchPhase p :
       {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled}) {
    TouchPhase back = TouchPhase::Began;
    ASSERT_TRUE(engine::ParseTouchPhase(engine::TouchPhaseName(p), back)) << engine::TouchPhaseName(p);
    EXPECT_EQ(back, p);
  }
  TouchPhase p = TouchPhase::Moved;
  EXPECT_TRUE(engine::ParseTouchPhase("canceled", p));
  EXPECT_EQ(p, TouchPhase::Canceled);
  // Parsing is case-sensitive: the lower-case name above is accepted and the capitalised one is
  // not.
  EXPECT_FALSE(engine::ParseTouchPhase("Began", p));
  EXPECT_FALSE(engine::ParseTouchPhase("", p));
}

class InputTest : public testing_support::EngineTest {
 protected:
  // What Update saw of the left button, as "held/down/up".
  std::string SeenInUpdate() {
    // One character per state, H, D and U, with a dash for false. The string stays empty if Update
    // never ran, which differs from "---".
    std::string seen;
    probe->onUpdate = [&seen](testing_support::RecordingComponent&) {
      seen = std::string(Input::GetMouseButton(0) ? "H" : "-") + (Input::GetMouseButtonDown(0) ? "D" : "-") +
             (Input::GetMouseButtonUp(0) ? "U" : "-");
    };
    Frame();
    // The callback holds a reference to the local string, so it must be removed before this method
    // returns.
    probe->onUpdate = nullptr;
    return seen;
  }
  void SetUp() override {
    EngineTest::SetUp();
    probe = engine::GameObject::Create("probe")->AddComponent<testing_support::RecordingComponent>();
  }
  testing_support::RecordingComponent* probe = nullptr;
};

TEST_F(InputTest, MouseButtonEdgesLastOneFrame) {
  auto& in = engine().input();
  EXPECT_EQ(SeenInUpdate(), "---");
  in.SetMouse({10, 20}, true);
  EXPECT_EQ(SeenInUpdate(), "HD-");
  EXPECT_EQ(SeenInUpdate(), "H--") << "held without a new press";
  in.SetMouse({12, 20}, true);
  EXPECT_EQ(SeenInUpdate(), "H--") << "moving while held is no new press";
  in.SetMouse({12, 20}, false);
  EXPECT_EQ(SeenInUpdate(), "--U");
  EXPECT_EQ(SeenInUpdate(), "---");
  EXPECT_TRUE(Near2(Input::mousePosition(), {12, 20}));

  // No frame runs between this call and the checks, so press edges are visible as soon as the
  // state is set. The two extra flags drive buttons 1 and 2.
  in.SetMouse({0, 0}, false, true, true);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(2));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Valid buttons are 0 to 2. The values cover below the range, just past it and far past it, and
  // each query answers false.
  for (int bad : {-1, 3, 100}) {
    EXPECT_FALSE(Input::GetMouseButton(bad));
    EXPECT_FALSE(Input::GetMouseButtonDown(bad));
    EXPECT_FALSE(Input::GetMouseButtonUp(bad));
  }
}

TEST_F(InputTest, ScrollLastsOneFrameAndTouchesAreWhatWasFed) {
  auto& in = engine().input();
  in.SetScroll({0, 3});
  Vector2 seen{0};
  // Overwrites the value on each Update, so the second frame proves that the scroll was reset to
  // zero.
  probe->onUpdate = [&](testing_support::RecordingComponent&) { seen = engine().input().mouseScrollDelta(); };
  Frame();
  EXPECT_TRUE(Near2(seen, {0, 3}));
  Frame();
  EXPECT_TRUE(Near2(seen, {0, 0}));

  TouchTracker tracker;
  // Touches are stored as given and can be read without running a frame.
  in.SetTouches(tracker.Next({{4, {50, 60}}}, 1.0f / 60));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives an empty touch";
  EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);
  in.SetTouches({});
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, PointerOverUIAsksTheInstalledTest) {
  // With no test installed the answer is false.
  EXPECT_FALSE(Input::IsPointerOverUI());
  engine().input().pointerOverUI = [](int id) { return id == 3; };
  EXPECT_TRUE(Input::IsPointerOverUI(3));
  // The call without an argument passes some id other than 3, so the installed test rejects it.
  EXPECT_FALSE(Input::IsPointerOverUI());
}

}  // namespace
