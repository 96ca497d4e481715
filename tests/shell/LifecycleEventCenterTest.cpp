/*
 * Checks that one persistent object passes the engine's frame passes and app lifecycle calls on to
 * its subscribers. Tests subscribe lambdas that bump counters or record flags, drive the engine by
 * frames or state changes, then compare the totals. The later tests change the subscriber list
 * between raises, during a raise and from other threads. An event has to be subscribed before the
 * frame or call that raises it, since the counts start from that point.
 */
#include "shell/LifecycleEventCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "tests/common/EngineTest.h"

namespace {

// Counts the passes the engine gives to an ordinary component, as a yardstick independent of the
// relay. The number of physics steps then needs no fixed value in the test.
class PassCounter : public engine::Component {
 public:
  int updates = 0, steps = 0, lates = 0;
  void Update() override { ++updates; }
  void FixedUpdate() override { ++steps; }
  void LateUpdate() override { ++lates; }
};

// Counters live in the fixture: the engine raises QuitEvent while shutting down in
// TearDown, after the test body's locals are gone.
class LifecycleEventCenterTest : public testing_support::EngineTest {
 protected:
  int frames = 0, steps = 0, lates = 0, quits = 0;
  std::vector<bool> pauses, focuses;
};

TEST_F(LifecycleEventCenterTest, InstanceIsOnePersistentObjectNamedLikeTheType) {
  ASSERT_EQ(engine().world().Find("LifecycleEventCenter"), nullptr);
  LifecycleEventCenter* center = LifecycleEventCenter::Instance();
  ASSERT_NE(center, nullptr);
  EXPECT_EQ(LifecycleEventCenter::Instance(), center);
  EXPECT_EQ(center->gameObject()->name(), "LifecycleEventCenter");
  EXPECT_TRUE(center->gameObject()->dontDestroyOnLoad());

  // A scene load drops ordinary objects, so the same pointer and a count of one show that the
  // center survived and was not created twice.
  engine().LoadSceneNow("Empty");
  EXPECT_EQ(LifecycleEventCenter::Instance(), center);
  EXPECT_EQ(engine().world().FindObjectsOfType<LifecycleEventCenter>(true).size(), 1u);
}

TEST_F(LifecycleEventCenterTest, FramePassesAreRelayedOncePerPass) {
  auto* center = LifecycleEventCenter::Instance();
  auto* counter = engine().world().CreateObject("Counter")->AddComponent<PassCounter>();
  center->FrameEvent.Add([this] { ++frames; });
  center->PhysicsStepEvent.Add([this] { ++steps; });
  center->LateFrameEvent.Add([this] { ++lates; });

  // Half a second at 60 frames per second gives the 30 frames expected below.
  engine().RunFor(0.5);

  EXPECT_EQ(frames, 30);
  EXPECT_EQ(lates, 30);
  EXPECT_EQ(counter->updates, frames);
  EXPECT_GT(counter->steps, 0);
  EXPECT_EQ(steps, counter->steps);
}

TEST_F(LifecycleEventCenterTest, AppLifecycleIsRelayedWithItsFlag) {
  auto* center = LifecycleEventCenter::Instance();
  center->PauseEvent.Add([this](bool p) { pauses.push_back(p); });
  center->FocusEvent.Add([this](bool f) { focuses.push_back(f); });
  center->QuitEvent.Add([this] { ++quits; });
  Frame();  // the center starts

  engine().SetPaused(true);
  engine().SetPaused(false);
  engine().SetFocused(false);
  engine().SetFocused(true);
  engine().Quit();

  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(focuses, (std::vector<bool>{false, true}));
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(LifecycleEventCenter::applicationIsQuitting);
  // The flag is static and outlives this test's engine, so it is cleared for tests that run later
  // in the same process.
  LifecycleEventCenter::applicationIsQuitting = false;
}

TEST_F(LifecycleEventCenterTest, RemovedSubscriberIsNotCalledAgain) {
  auto* center = LifecycleEventCenter::Instance();
  auto id = center->FrameEvent.Add([this] { ++frames; });
  Frame();
  ASSERT_EQ(frames, 1);

  EXPECT_TRUE(center->FrameEvent.Remove(id));
  // An id works once: removing it again, or removing an unknown id, returns false. A null callback
  // is refused with id 0, which is why the list ends up empty.
  EXPECT_FALSE(center->FrameEvent.Remove(id));
  EXPECT_FALSE(center->FrameEvent.Remove(12345678));
  EXPECT_EQ(center->FrameEvent.Add(nullptr), 0u);
  Frame();
  EXPECT_EQ(frames, 1);
  EXPECT_FALSE(center->FrameEvent.HasSubscribers());
}

TEST_F(LifecycleEventCenterTest, SubscriberRemovedDuringARaiseIsStillCalledByThatRaise) {
  auto* center = LifecycleEventCenter::Instance();
  // Captured by reference because the id exists only after the second Add, while the first
  // subscriber has to be added first to run before it.
  LifecycleEventCenter::SubscriptionId second = 0;
  center->FrameEvent.Add([this, center, &second] {
    ++frames;
    if (second) center->FrameEvent.Remove(second);
    // Added now: joins from the next raise on.
    if (frames == 1) center->FrameEvent.Add([this] { ++lates; });
  });
  second = center->FrameEvent.Add([this] { ++steps; });

  Frame();
  EXPECT_EQ(steps, 1);  // removed by the first subscriber, but this raise had it already
  EXPECT_EQ(lates, 0);
  Frame();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(lates, 1);
  second = 0;
}

TEST_F(LifecycleEventCenterTest, ThreadsSubscribeAndUnsubscribeWhileTheMainThreadRaises) {
  auto* center = LifecycleEventCenter::Instance();
  constexpr int kPerThread = 1000;
  std::atomic<int> calls{0};
  std::atomic<bool> go{false};
  std::atomic<int> finished{0};
  std::atomic<int> failedRemoves{0};
  std::vector<LifecycleEventCenter::SubscriptionId> idsA, idsB;

  // Both workers spin until `go` so that their changes overlap. Each fills its own id vector,
  // which the main thread reads only after the joins.
  auto worker = [&](std::vector<LifecycleEventCenter::SubscriptionId>& ids) {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kPerThread; ++i) ids.push_back(center->FrameEvent.Add([&calls] { ++calls; }));
    // Removes the even indexes, 500 of each thread's 1000, so 500 + 500 = 1000 subscribers remain,
    // which equals kPerThread.
    for (int i = 0; i < kPerThread; i += 2) failedRemoves += !center->FrameEvent.Remove(ids[i]);
    ++finished;
  };
  std::thread a(worker, std::ref(idsA));
  std::thread b(worker, std::ref(idsB));
  go = true;
  while (finished.load() < 2) engine().Frame(1.0 / 60.0);
  a.join();
  b.join();

  // No change may be lost to a concurrent one.
  EXPECT_EQ(failedRemoves.load(), 0);
  std::set<LifecycleEventCenter::SubscriptionId> unique(idsA.begin(), idsA.end());
  unique.insert(idsB.begin(), idsB.end());
  EXPECT_EQ(unique.size(), size_t(2 * kPerThread));
  EXPECT_EQ(center->FrameEvent.SubscriberCount(), size_t(kPerThread));
  // Raises during the race added an unpredictable number of calls; from zero, one frame must call
  // each remaining subscriber once.
  calls = 0;
  Frame();
  EXPECT_EQ(calls.load(), kPerThread);

  for (auto* ids : {&idsA, &idsB})
    for (int i = 1; i < kPerThread; i += 2) EXPECT_TRUE(center->FrameEvent.Remove((*ids)[i]));
  EXPECT_EQ(center->FrameEvent.SubscriberCount(), 0u);
}

}  // namespace
