/*
 * Checks that work queued from other threads runs on the main thread, in order, when a frame is
 * drained. The first test feeds the queue directly; the others use a scripted adapter whose
 * reports pass through the same queue on their way to the manager and the tracker. Each test
 * queues first, checks or changes something while the reports wait, then calls Frame and looks at
 * the result. Worker threads are joined before Frame, so the plain vectors need no lock.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ads/OrvaAdsMainThreadDispatcher.h"
#include "tests/ads/AdsTestFixture.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;

class OrvaAdsMainThreadDispatcherTest : public AdsTestFixture {};

TEST_F(OrvaAdsMainThreadDispatcherTest, ActionsFromWorkersRunOnTheMainThreadInOrder) {
  OrvaAdsMainThreadDispatcher::Activate();
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    // The action takes i by copy because it runs in Frame, long after the loop variable is gone;
    // the vectors are taken by reference and outlive the frame.
    for (int i = 0; i < 500; ++i)
      OrvaAdsMainThreadDispatcher::Enqueue([&, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
        // The last action queues one more from inside the drain, which gives 500 + 1 = 501
        // entries. Enqueue must therefore work while actions are running.
        if (i == 499) OrvaAdsMainThreadDispatcher::Enqueue([&] { ran.push_back(-1); });
      });
  });
  worker.join();
  EXPECT_TRUE(ran.empty());  // nothing runs before a frame
  EXPECT_EQ(OrvaAdsMainThreadDispatcher::PendingCount(), 500u);
  Frame();
  ASSERT_EQ(ran.size(), 501u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_EQ(ran.back(), -1);  // queued while draining: same frame
  for (std::thread::id t : threads) EXPECT_EQ(t, mainThread);
  EXPECT_EQ(OrvaAdsMainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(OrvaAdsMainThreadDispatcherTest, NetworkCallbacksFromAWorkerReachTheManagerInOrder) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  admob.throughQueue = true;
  auto model = Config({"admob#A", "admob#B", "admob#C"});
  // Room for all three ids at once; with a lower limit some of the loads would not go out at the
  // start.
  Settings(model, P::admob).max_concurrent_placement_number = 3;
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> observerThreads;
  OrvaVideoAdHelper::Instance().AddVideoStatusUpdatingObserver(
      [&](const std::string&, bool) { observerThreads.push_back(std::this_thread::get_id()); });

  std::thread network([&] {
    admob.Fill(F::video, "B");
    admob.Fail(F::video, "A", "timeout");
    admob.Fill(F::video, "C");
  });
  network.join();
  // The loads have been started, but their reports are queued too, so before the frame the manager
  // has heard nothing and still counts as not initialized.
  EXPECT_TRUE(tracker->With("internal request").empty());
  EXPECT_EQ(OrvaMonetizationAdsManager::Instance().Status(F::video), OrvaMonetizationAdsStatus::NotInitialize);

  Frame();
  std::vector<std::string> reports;
  for (const std::string& line : tracker->lines)
    if (line.rfind("internal ", 0) == 0 || line.rfind("fill ", 0) == 0) reports.push_back(line);
  EXPECT_EQ(reports,
            (std::vector<std::string>{
                "internal request video admob global A 1 '' 1", "internal request video admob global B 2 '' 1",
                "internal request video admob global C 3 '' 1", "fill video admob global B 2 1 1",
                "internal fill_failed video admob global A 1 'timeout' 1", "fill video admob global C 3 2 2"}));
  // Two fills notify the observer; the failure of A does not.
  EXPECT_EQ(observerThreads.size(), 2u);
  for (std::thread::id t : observerThreads) EXPECT_EQ(t, mainThread);
  EXPECT_TRUE(OrvaVideoAdHelper::Instance().IsVideoReady("x", OrvaMonetizationAdsPlacementKey::global, false));
}

TEST_F(OrvaAdsMainThreadDispatcherTest, ReportsOfARemovedAdapterAreDropped) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  admob.throughQueue = true;
  OrvaVideoAdHelper::Instance().StartWithConfigure(Config({"admob#A"}));
  admob.Fill(F::video, "A");
  // The builder now owns the new adapter, so the admob reference must not be used from here on.
  // The fill of the old one is still in the queue.
  OrvaAdTurkBuilder::Instance().RegisterTurk(std::make_unique<ScriptedAdTurk>(P::admob));  // replaces it
  Frame();
  EXPECT_TRUE(tracker->With("fill").empty());
}

}  // namespace
