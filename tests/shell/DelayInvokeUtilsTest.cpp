/*
 * Tests one-shot delayed calls that run as coroutines on a shared host component. DelayInvoke
 * returns a handle that shows whether the call is pending and lets the host cancel it. The delay
 * counts real time or scaled game time, so the tests set the time scale and then advance the
 * engine by real seconds. The host is made on first use unless a scene already holds one.
 */
#include "shell/DelayInvokeUtils.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/common/EngineTest.h"

namespace {

class DelayInvokeUtilsTest : public testing_support::EngineTest {
 protected:
  int calls = 0;
};

struct DelayCase {
  const char* label;
  bool isRealTime;
  float timeScale;
  // The two limits bracket the expected moment. At double speed a 2 s game delay takes 2 / 2 = 1
  // real second, hence 0.9 and 1.1.
  double notYetAfter;  // real seconds
  double calledBy;     // real seconds
};

TEST_F(DelayInvokeUtilsTest, FiresAfterTheDelayInItsClock) {
  const DelayCase cases[] = {
      {"real time, game paused", true, 0.0f, 1.9, 2.1},
      {"real time, game slowed", true, 0.25f, 1.9, 2.1},
      {"game time", false, 1.0f, 1.9, 2.1},
      {"game time, doubled", false, 2.0f, 0.9, 1.1},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one engine and counter, so the count starts again for each.
    calls = 0;
    engine::Time::SetTimeScale(c.timeScale);
    engine::Coroutine handle = DelayInvokeUtils::DelayInvoke([this] { ++calls; }, 2.0f, c.isRealTime);
    EXPECT_TRUE(handle.running());
    engine().RunFor(c.notYetAfter);
    EXPECT_EQ(calls, 0);
    engine().RunFor(c.calledBy - c.notYetAfter);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle.running());
    // Another full delay passes to show that the call does not repeat.
    engine().RunFor(2.0);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(DelayInvokeUtilsTest, GameTimeDelayWaitsWhileTheGameIsPaused) {
  engine::Time::SetTimeScale(0);
  DelayInvokeUtils::DelayInvoke([this] { ++calls; }, 2.0f, false);
  engine().RunFor(5.0);
  EXPECT_EQ(calls, 0);
  engine::Time::SetTimeScale(1);
  // The 5 paused seconds count for nothing: the full 2 s are still to run, so 1.9 is too early and
  // 2.1 is enough.
  engine().RunFor(1.9);
  EXPECT_EQ(calls, 0);
  engine().RunFor(0.2);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayInvokeUtilsTest, StoppedCallNeverFiresAndNoActionIsFine) {
  engine::Coroutine handle = DelayInvokeUtils::DelayInvoke([this] { ++calls; }, 0.5f, false);
  // The handle goes back to the host that runs the coroutine.
  DelayInvokeUtils::Instance()->StopCoroutine(handle);
  // A null action still waits out its delay and ends normally.
  engine::Coroutine empty = DelayInvokeUtils::DelayInvoke(nullptr, 0.1f, true);
  engine().RunFor(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(empty.running());
}

TEST_F(DelayInvokeUtilsTest, InstanceCreatesAPersistentObjectAndPendingCallsSurviveASceneChange) {
  // The host must not exist yet, or the test could not show that DelayInvoke creates it.
  ASSERT_EQ(engine().world().Find("DelayInvokeUtils"), nullptr);
  DelayInvokeUtils::DelayInvoke([this] { ++calls; }, 0.5f, false);
  engine::GameObject* host = engine().world().Find("DelayInvokeUtils");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetComponent<DelayInvokeUtils>(), DelayInvokeUtils::Instance());
  engine::Ref<engine::GameObject> hostRef = host;

  engine().world().LoadScene("Empty");
  Frame();  // the scene load happens at the end of this frame
  EXPECT_TRUE(hostRef);
  // A single host afterwards means the old one was kept, not replaced by a second that would have
  // lost the pending call.
  EXPECT_EQ(engine().world().FindObjectsOfType<DelayInvokeUtils>(true).size(), 1u);
  engine().RunFor(0.6);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayInvokeUtilsTest, InstanceUsesAComponentAlreadyInTheScene) {
  auto* existing = engine().world().CreateObject("Services")->AddComponent<DelayInvokeUtils>();
  EXPECT_EQ(DelayInvokeUtils::Instance(), existing);
  // Finding the existing component must not leave an extra host object behind.
  EXPECT_EQ(engine().world().Find("DelayInvokeUtils"), nullptr);
}

}  // namespace
