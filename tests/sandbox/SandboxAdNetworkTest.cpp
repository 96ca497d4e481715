// The sandbox ad network engine: fills after the delay by the injected draws, expiry,
// refusal, events from the worker thread, the test ad on screen with its countdown,
// rewards only when watched to the end, and the app paused while a full-screen ad
// covers it.

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/util/Settings.h"
#include "play/HQSound.h"
#include "sandbox/SandboxAdNetwork.h"
#include "sandbox/SandboxAdView.h"
#include "tests/common/EngineTest.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;

// Drives one network through load, show and close on simulated frames. Tests queue random numbers
// in `draws` and read back what happened as text in `events`; `lock` guards both, because the
// network's callbacks run on its worker thread.
class SandboxAdNetworkTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    network = std::make_shared<SandboxAdNetwork>("admob", options, [this] {
      std::lock_guard guard(lock);
      // With nothing queued the draw is 0.5, which fills under the default options, so only the
      // test of the shares has to queue one.
      if (draws.empty()) return 0.5;
      double d = draws.front();
      draws.pop_front();
      return d;
    });
  }
  void TearDown() override {
    // The callbacks use `lock`, `draws` and `events`, which are declared after `network` and so
    // would be destroyed before it. Dropping the network here keeps them alive for as long as it
    // may call back, and lets it go while the engine still stands.
    network.reset();
    EngineTest::TearDown();
  }

  // Runs frames for `seconds`, ticking the network with the engine's real time and
  // waiting for its worker after each frame.
  void Advance(double seconds) {
    // Rounds to whole frames at 60 a second: 0.45 s is 27 frames and 0.1 s is 6.
    const int frames = int(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      Frame();
      network->Tick(engine().time().realtime);
      // Without this wait an event could still be on its way from the worker when the test
      // compares the list.
      network->WaitIdle();
    }
  }

  // Records every event of an ad as text, with whether it came from the main thread.
  SandboxAdNetwork::AdEvents Recorder() {
    const std::thread::id mainThread = std::this_thread::get_id();
    // Each callback keeps its own copy of `note`, so it outlives this call; the fixture it points
    // to must outlive the ad.
    auto note = [this, mainThread](std::string what) {
      std::lock_guard guard(lock);
      events.push_back(what);
      if (std::this_thread::get_id() == mainThread) onMainThread = true;
    };
    SandboxAdNetwork::AdEvents e;
    e.loaded = [note](LoadResult r) {
      note(r == LoadResult::Filled ? "filled" : r == LoadResult::NoFill ? "no fill" : "failed");
    };
    e.expired = [note] { note("expired"); };
    e.opened = [note] { note("opened"); };
    e.clicked = [note] { note("clicked"); };
    e.rewarded = [note] { note("rewarded"); };
    e.closed = [note](bool watched) { note(watched ? "closed watched" : "closed early"); };
    e.showFailed = [note](const std::string& why) { note("show failed: " + why); };
    e.refreshed = [note] { note("refreshed"); };
    return e;
  }
  std::vector<std::string> Events() {
    std::lock_guard guard(lock);
    return events;
  }

  engine::GameObject* Ad() { return engine::GameObject::Find("TestAd"); }
  // Invokes the click handler directly, without a touch. That would work on a hidden button too,
  // hence the check that it is active first.
  void Tap(const char* name) {
    engine::GameObject* button = engine::GameObject::Find(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->activeInHierarchy()) << name;
    button->GetComponent<engine::Button>()->onClick.Invoke();
  }

  SandboxAdNetwork::Options options;
  std::shared_ptr<SandboxAdNetwork> network;
  std::mutex lock;
  std::deque<double> draws;
  std::vector<std::string> events;
  bool onMainThread = false;
};

TEST_F(SandboxAdNetworkTest, FillsAfterTheDelayFromTheWorkerThreadByTheDraw) {
  struct Case {
    double draw;
    double noFill, failure;
    const char* result;
    bool ready;
  } cases[] = {
      {0.5, 0, 0, "filled", true},      {0.1, 0.2, 0, "no fill", false}, {0.25, 0.2, 0.1, "failed", false},
      {0.35, 0.2, 0.1, "filled", true}, {0.99, 1, 0, "no fill", false},  {0.0, 0, 1, "failed", false},
  };
  // The draw is compared with the shares laid end to end: below noFill is no fill, below noFill +
  // failure is failed, the rest is filled. With 0.2 and 0.1, a draw of 0.1 gives no fill, 0.25
  // failed and 0.35 filled.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.draw) + " " + c.result);
    SandboxAdNetwork::Options o;
    o.noFillShare = c.noFill;
    o.loadFailureShare = c.failure;
    network->SetOptions(o);
    events.clear();
    {
      // The block frees the lock before loading. The draw and the recorder take the same mutex, so
      // holding it through Advance would leave WaitIdle waiting forever.
      std::lock_guard guard(lock);
      draws = {c.draw};
    }
    auto id = network->Create(Kind::Interstitial, "inter-1", Recorder());
    network->Load(id);
    EXPECT_TRUE(network->IsLoading(id));
    // 27 frames stay short of the 30 that make up the 0.5 s delay; the 6 after them pass it.
    Advance(0.45);
    EXPECT_TRUE(Events().empty()) << "not before the fill delay of 0.5 s";
    Advance(0.1);
    EXPECT_EQ(Events(), std::vector<std::string>{c.result});
    EXPECT_EQ(network->IsReady(id), c.ready);
    network->Destroy(id);
  }
  EXPECT_FALSE(onMainThread);
}

TEST_F(SandboxAdNetworkTest, AFilledAdExpiresAfterItsLifetimeAndCannotBeShown) {
  SandboxAdNetwork::Options o;
  o.adLifetimeSeconds = 2;
  network->SetOptions(o);
  auto id = network->Create(Kind::Rewarded, "rv", Recorder());
  network->Load(id);
  Advance(0.6);
  ASSERT_TRUE(network->IsReady(id));
  // The ad filled at about 0.5 s, so at 2.6 s it is roughly 2.1 s old, past its lifetime of 2.
  Advance(2.0);
  EXPECT_TRUE(network->IsExpired(id));
  EXPECT_FALSE(network->IsReady(id));
  network->Show(id);
  Advance(0.1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"filled", "expired", "show failed: the ad has expired"}));
  EXPECT_EQ(Ad(), nullptr);
}

TEST_F(SandboxAdNetworkTest, ARefusingNetworkShowsNothingAndSaysSo) {
  SandboxAdNetwork::Options o;
  o.refuseShow = true;
  network->SetOptions(o);
  auto id = network->Create(Kind::Interstitial, "inter", Recorder());
  network->Load(id);
  Advance(0.6);
  // Refusal leaves the ad loaded: IsReady stays true and only IsShowable tells that Show will
  // fail.
  EXPECT_TRUE(network->IsReady(id));
  EXPECT_FALSE(network->IsShowable(id));
  network->Show(id);
  Advance(0.1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"filled", "show failed: the network refused to show the ad"}));
  EXPECT_EQ(Ad(), nullptr);
}

TEST_F(SandboxAdNetworkTest, TheTestAdCountsDownAndRewardsOnlyWhenWatchedToTheEnd) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "watched" : "skipped");
    events.clear();
    auto id = network->Create(Kind::Rewarded, "ca-rv-1", Recorder());
    network->Load(id);
    Advance(0.6);
    network->Show(id);
    Advance(0.1);
    // Valid only while the ad is open; once it closes the object is gone, so the checks after that
    // look it up again.
    engine::GameObject* ad = Ad();
    ASSERT_NE(ad, nullptr);
    auto text = [&](const char* part) { return ad->FindChild(part)->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(text("Card/Network"), "admob");
    EXPECT_EQ(text("Card/Format"), "rewarded video");
    EXPECT_EQ(text("Card/Placement"), "ca-rv-1");
    EXPECT_EQ(text("Card/Countdown"), "Reward in 5 s");
    // CloseAd and SkipAd take turns: CloseAd stays hidden until the countdown ends, and then
    // SkipAd goes.
    EXPECT_FALSE(ad->FindChild("CloseAd")->activeSelf());
    // A click is reported but leaves the ad open, so both runs go on from here.
    Tap("Card/AdAction");
    if (!watch) {
      Tap("SkipAd");
    } else {
      Advance(5);
      EXPECT_EQ(text("Card/Countdown"), "Reward earned");
      EXPECT_FALSE(ad->FindChild("SkipAd")->activeSelf());
      Tap("CloseAd");
    }
    Advance(0.1);
    EXPECT_EQ(Ad(), nullptr);
    std::vector<std::string> expected = {"filled", "opened", "clicked"};
    // The reward comes before the close event, and a skipped ad closes without one.
    if (watch) expected.push_back("rewarded");
    expected.push_back(watch ? "closed watched" : "closed early");
    EXPECT_EQ(Events(), expected);
    EXPECT_FALSE(network->IsReady(id)) << "a shown ad is used up";
  }
}

TEST_F(SandboxAdNetworkTest, GameSoundPausesWhileAFullScreenAdShowsAndAutoCloseEndsIt) {
  engine::AudioSystem::Install(engine(), engine::AudioSystem::Backend::Recording);
  HQSound::Install(engine());
  SandboxAdNetwork::Options o;
  o.autoClose = true;
  o.countdownSeconds = 2;
  network->SetOptions(o);
  auto id = network->Create(Kind::Interstitial, "inter", Recorder());
  network->Load(id);
  Advance(0.6);
  network->Show(id);
  Advance(0.1);
  ASSERT_NE(Ad(), nullptr);
  EXPECT_TRUE(engine::AudioSystem::Current()->muted());
  EXPECT_EQ(SandboxAdView::OpenFullScreenCount(), 1);
  // Nothing is tapped: with 2.1 s gone the 2 s countdown is over and autoClose shuts the ad. An
  // interstitial watched to the end reports "closed watched" but no reward.
  Advance(2);
  EXPECT_EQ(Ad(), nullptr);
  EXPECT_FALSE(engine::AudioSystem::Current()->muted());
  EXPECT_EQ(Events(), (std::vector<std::string>{"filled", "opened", "closed watched"}));
}

TEST_F(SandboxAdNetworkTest, AShownBannerIsAStripThatRefreshesAndGoesWhenHidden) {
  SandboxAdNetwork::Options o;
  o.bannerRefreshSeconds = 3;
  network->SetOptions(o);
  auto id = network->Create(Kind::Banner, "banner-1", Recorder());
  network->Load(id);
  Advance(0.6);
  network->Show(id);
  Advance(0.1);
  engine::GameObject* strip = engine::GameObject::Find("TestBanner");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->FindChild("Card/Placement")->GetComponent<engine::Text>()->text, "banner-1");
  EXPECT_EQ(SandboxAdView::OpenFullScreenCount(), 0) << "a banner does not cover the app";
  // 3.3 s after showing, one refresh at 3 s is due and the second, at 6 s, is not. Showing and
  // hiding a banner raise no opened or closed event.
  Advance(3.2);
  network->Hide(id);
  Advance(0.1);
  EXPECT_EQ(engine::GameObject::Find("TestBanner"), nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"filled", "refreshed"}));
  EXPECT_TRUE(network->IsReady(id)) << "a hidden banner stays loaded";
}

TEST_F(SandboxAdNetworkTest, OptionsComeFromTheSettingsWithPerNetworkOverrides) {
  engine::Settings& s = engine().settings();
  s.Set("sandbox.ads.no_fill_share", 0.25);
  // A key with the network's name in it wins over the general one: unity gets 1.0 while admob
  // keeps 0.25. The countdown has no such key, so unity takes the general 3.0, and the unset fill
  // delay stays at its default of 0.5.
  s.Set("sandbox.ads.unity.no_fill_share", 1.0);
  s.Set("sandbox.ads.countdown_s", 3.0);
  s.Set("sandbox.ads.load_failure_share", 7.0);
  SandboxAdNetwork::Options admob = SandboxAdNetwork::ReadOptions(s, "admob");
  SandboxAdNetwork::Options unity = SandboxAdNetwork::ReadOptions(s, "unity");
  EXPECT_DOUBLE_EQ(admob.noFillShare, 0.25);
  EXPECT_DOUBLE_EQ(unity.noFillShare, 1.0);
  EXPECT_DOUBLE_EQ(unity.countdownSeconds, 3.0);
  EXPECT_DOUBLE_EQ(admob.fillDelaySeconds, 0.5);
  EXPECT_DOUBLE_EQ(admob.loadFailureShare, 1.0) << "shares are clamped";
}

}  // namespace
