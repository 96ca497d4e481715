// The network adapters over the sandbox networks, through the real mediation: AdMob's
// single video in flight and its self-refreshing banner, the unity network's
// self-loading videos, AppLovin's text events and early closes, AdColony's pre-start
// queue, Facebook's test placements in debug builds, IronSource's pause forwarding and
// Chartboost's credentials; the registry's networks in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/OrvaAdAdmobTurk.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "sandbox/SandboxAdColonySdk.h"
#include "sandbox/SandboxAdmobSdk.h"
#include "sandbox/SandboxFacebookAudienceSdk.h"
#include "sandbox/SandboxIronSourceSdk.h"
#include "sandbox/SandboxUnityAdsSdk.h"
#include "tests/ads/SandboxAdsFixture.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;
// The placement key handed to the facades throughout this file. Readiness and play calls take it
// next to a free scene name such as "unlockpic".
constexpr OrvaMonetizationAdsPlacementKey kGlobal = OrvaMonetizationAdsPlacementKey::global;

// Adds short ways into the singletons behind the facades, so a test can hold the facade's answer
// against the cache's items, the adapter's own state and the tracker's lines. Nothing happens
// between calls to Advance except what a call does directly, which is why many tests check once
// before and once after it.
class OrvaAdNetworkAdaptersTest : public SandboxAdsFixture {
 protected:
  OrvaMonetizationAdsManager& Manager() { return OrvaMonetizationAdsManager::Instance(); }
  OrvaAdTurk* Turk(P platform) { return OrvaAdTurkBuilder::Instance().GetAdTurk(platform); }
  // Returns the items by value: a result taken before Advance does not follow later fills or
  // shows, so ask again after each step.
  std::vector<OrvaMonetizationAdsAdCacheItem> Cached(F format) {
    return Manager().WorkDispatcher().MonetizationCache().CachedItems(format);
  }
  // Internal records of one kind for one network ("internal request video admob ...").
  std::vector<std::string> Internal(const std::string& event, F format, P platform) {
    // The words must stand in the order the tracker writes them: event, format, network. The
    // network part is the ToName form, "fb_an" for instance, and not the name used in a
    // configuration string.
    return tracker->With("internal " + event + " " + OrvaMonetizationAdsNames::ToName(format) + " " +
                         OrvaMonetizationAdsNames::ToName(platform));
  }
  // Records the video facade's finishes as "platform id reward".
  std::vector<std::string> finishes;
  // Call it before the video is closed, or that finish is missed. The handler captures this
  // fixture and appends to finishes, which grows until a test clears it; the placement key it
  // receives is left out of the text.
  void RecordVideoFinishes() {
    OrvaVideoAdHelper::Instance().SetVideoDidFinishHandler(
        [this](P p, const std::string&, const std::string& id, bool reward) {
          finishes.push_back(OrvaMonetizationAdsNames::ToName(p) + " " + id + (reward ? " reward" : " no reward"));
        });
  }
};

TEST_F(OrvaAdNetworkAdaptersTest, RegistryHoldsTheTenNetworksInOrderAndTheLastThreeServeNoFormat) {
  // The whole list is compared, so an added, missing or moved network fails the test, not just a
  // wrong name.
  std::vector<std::string> order;
  for (OrvaAdTurk* turk : OrvaAdTurkBuilder::Instance().Turks())
    order.push_back(OrvaMonetizationAdsNames::ToName(turk->Platform()));
  EXPECT_EQ(order, (std::vector<std::string>{"ironsource", "admob", "fb_an", "applovin", "chartboost", "unity",
                                             "bytedance_union", "tapjoy", "adcolony", "mira"}));
  // These values exist in the platform enum but have no adapter. The builder answers null for
  // them, so code that walks platforms has to check the pointer.
  for (P platform : {P::vungle, P::fyber, P::mintegral}) EXPECT_EQ(Turk(platform), nullptr);

  engine::LogCapture log;
  // The configuration says "bytedance" where the adapter reports itself as "bytedance_union" in
  // the log lines below; the two spellings have to be kept apart.
  auto model = Config({"tapjoy#tj-1", "mira#m-1", "bytedance#bd-1"});
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  Advance(1);
  for (const char* name : {"tapjoy", "mira", "bytedance_union"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("【OrvaAdLog:video: ") + name + "SDK】:" + name +
                                                          " Video is not integrated!!! If you intend it, just ignore "
                                                          "this error log"))
        << name;
  // An adapter without the format must fail before anything is reported as requested: the error
  // log is the trace it leaves, and the facade stays not ready.
  EXPECT_TRUE(tracker->With("internal request").empty());
  EXPECT_FALSE(OrvaVideoAdHelper::Instance().IsVideoReady("unlockpic", kGlobal, false));
}

TEST_F(OrvaAdNetworkAdaptersTest, AdmobKeepsOneVideoInFlightUntilItCloses) {
  auto model = Config({"admob#rv-A", "admob#rv-B"});
  // A network limit of three does not lift AdMob's single rewarded-video object.
  WithAppId(model, P::admob).max_concurrent_placement_number = 3;
  RecordVideoFinishes();
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  // The adapter's own limit wins over the configured one: 3 is configured, 1 comes back.
  EXPECT_EQ(Turk(P::admob)->GetMaxConcurrentNumber(F::video), 1);
  EXPECT_EQ(Internal("request", F::video, P::admob).size(), 1u);
  EXPECT_FALSE(Turk(P::admob)->CanExplicitLoadMonetizationAds(F::video, "rv-B")) << "rv-A is loading";

  // 0.7 s is long enough for a sandbox load to finish, here and in the other tests.
  Advance(0.7);
  ASSERT_EQ(Cached(F::video).size(), 1u);
  EXPECT_EQ(Cached(F::video)[0].placementId, "rv-A");
  EXPECT_FALSE(Turk(P::admob)->CanExplicitLoadMonetizationAds(F::video, "rv-B")) << "rv-A is loaded";
  // An extra request pass while rv-A sits loaded. It must not reach rv-B, since the single object
  // is still taken, so the request count stays at 1.
  Manager().StartRequest(F::video);
  EXPECT_EQ(Internal("request", F::video, P::admob).size(), 1u);

  OrvaVideoAdHelper::Instance().PlayVideo("unlockpic", kGlobal);
  // 5.1 s is long enough to earn the reward. The AppLovin test below shows the other side: leaving
  // after 1 s by SkipAd gives none.
  Advance(5.1);
  TapAd("CloseAd");
  Advance(0.1);
  EXPECT_EQ(finishes, (std::vector<std::string>{"admob rv-A reward"}));
  // The close frees the object: the next video (rv-A's one show is spent) is requested
  // at once.
  EXPECT_EQ(Internal("request", F::video, P::admob).back(), "internal request video admob global rv-B 2 '' 1");
  // The adapter's own record must agree with the reported request; after the close it names rv-B
  // and no longer rv-A.
  EXPECT_EQ(static_cast<OrvaAdAdmobTurk*>(Turk(P::admob))->LastRewardVideoAdUnitId(), "rv-B");
}

TEST_F(OrvaAdNetworkAdaptersTest, AdmobBannerThatRefreshesItselfReportsOnlyAnImpression) {
  auto model = Config({"admob#banner-1"});
  WithAppId(model, P::admob);
  engine::Settings& s = engine().settings();
  // Changing the setting alone does not touch a network that is already installed. ReadOptions
  // turns the settings into options and SetOptions hands them over, and both have to happen before
  // the banner loads.
  s.Set("sandbox.ads.banner_refresh_s", 2.0);
  Network("admob").SetOptions(SandboxAdNetwork::ReadOptions(s, "admob"));
  OrvaBannerAdHelper& banner = OrvaBannerAdHelper::Instance();
  banner.StartWithConfigure(model);
  Advance(0.7);
  ASSERT_TRUE(banner.IsBannerShowing(OrvaMonetizationBannerPosition::Bottom));
  ASSERT_NE(engine::GameObject::Find("TestBanner"), nullptr);
  EXPECT_EQ(tracker->With("fill banner admob").size(), 1u);
  EXPECT_EQ(Internal("impression", F::banner, P::admob).size(), 1u);

  Advance(4.2);  // two refreshes of the shown banner
  EXPECT_EQ(tracker->With("fill banner admob").size(), 1u) << "no new load";
  // One impression for the first show and one for each refresh, 1 + 2 = 3, while the fill and
  // request counts stay at 1. A refresh counted as a fill would make the mediation believe a new
  // ad had been loaded.
  EXPECT_EQ(Internal("impression", F::banner, P::admob).size(), 3u);
  EXPECT_EQ(Internal("request", F::banner, P::admob).size(), 1u);
  EXPECT_TRUE(banner.IsBannerShowing(OrvaMonetizationBannerPosition::Bottom)) << "not replaced by itself";
}

TEST_F(OrvaAdNetworkAdaptersTest, UnityVideosLoadThemselvesAndBecomeCachedWithoutARequest) {
  // The cap of 2 matters for the end of the test. A capped id is not cached, so with a cap of 1
  // the video that loads after the first show would be turned away and the cache would stay empty.
  auto model = Config({"unity#rewardedVideo#2"});
  WithAppId(model, P::unity, "game-7");
  RecordVideoFinishes();
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  // Refusing explicit loads is what keeps the mediation from requesting an id the network already
  // loads by itself.
  EXPECT_FALSE(Turk(P::unity)->CanExplicitLoadMonetizationAds(F::video, "rewardedVideo"));
  Advance(0.7);
  ASSERT_EQ(Cached(F::video).size(), 1u);
  EXPECT_EQ(Cached(F::video)[0].platform, P::unity);
  EXPECT_TRUE(OrvaVideoAdHelper::Instance().IsVideoReady("unlockpic", kGlobal, false));
  EXPECT_TRUE(Internal("request", F::video, P::unity).empty());
  // The scan line stops after the format because it lists the ids picked for loading, and unity's
  // id is not among them.
  EXPECT_EQ(tracker->With("scan video"), (std::vector<std::string>{"scan video "}));
  auto* sdk = static_cast<SandboxUnityAdsSdk*>(networks->sdks.unity.get());
  EXPECT_EQ(sdk->gameId(), "game-7");
  EXPECT_EQ(sdk->metaData()["gdpr"]["consent"], "true");

  // Shown and watched: the network loads the next one by itself.
  OrvaVideoAdHelper::Instance().PlayVideo("unlockpic", kGlobal);
  Advance(5.1);
  TapAd("CloseAd");
  // Time for the network's own reload. The first video left the cache when it was shown, so the
  // one item counted below is the new video.
  Advance(0.7);
  EXPECT_EQ(finishes, (std::vector<std::string>{"unity rewardedVideo reward"}));
  EXPECT_EQ(Cached(F::video).size(), 1u);
  EXPECT_TRUE(Internal("request", F::video, P::unity).empty());
}

TEST_F(OrvaAdNetworkAdaptersTest, UnityContentWithoutFillIsALoadFailureNamedAfterItsState) {
  // With a no-fill share of 1.0, the draw of 0.5 comes out as no fill. Fixing the draw keeps the
  // outcome the same on each run.
  draw = 0.5;
  engine().settings().Set("sandbox.ads.unity.no_fill_share", 1.0);
  Network("unity").SetOptions(SandboxAdNetwork::ReadOptions(engine().settings(), "unity"));
  auto model = Config({"unity#rewardedVideo"});
  WithAppId(model, P::unity);
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  Advance(0.7);
  // The quoted field is the error text. This network reports a content state and no message, so
  // the state's name fills that place.
  EXPECT_EQ(Internal("fill_failed", F::video, P::unity),
            (std::vector<std::string>{"internal fill_failed video unity global rewardedVideo 1 'NoFill' 1"}));
  EXPECT_TRUE(Cached(F::video).empty());
}

TEST_F(OrvaAdNetworkAdaptersTest, ApplovinRewardFollowsHowTheVideoWasLeft) {
  // How the viewer leaves the ad, and the finish line it must give.
  struct Case {
    const char* leave;
    const char* finish;
  } cases[] = {{"SkipAd", "applovin zone-1 no reward"}, {"CloseAd", "applovin zone-1 reward"}};
  // The cap of 5 leaves room for both shows of the loop: after the first one 4 remain, so the id
  // can be cached again.
  auto model = Config({"applovin#zone-1#5"});
  WithAppId(model, P::applovin, "sdk-key");
  RecordVideoFinishes();
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  // Both cases run on the same mediation without a reset. The second case plays the video that was
  // requested after the first one closed, and the 0.7 s at the top of the loop covers the first
  // load as well as that reload.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leave);
    finishes.clear();
    Advance(0.7);
    ASSERT_TRUE(OrvaVideoAdHelper::Instance().IsVideoReady("unlockpic", kGlobal, false));
    OrvaVideoAdHelper::Instance().PlayVideo("unlockpic", kGlobal);
    // CloseAd is tapped after the full 5.1 s, SkipAd after 1 s, while the video is still running.
    Advance(std::string(c.leave) == "CloseAd" ? 5.1 : 1);
    TapAd(c.leave);
    Advance(0.1);
    EXPECT_EQ(finishes, std::vector<std::string>{c.finish});
  }
  // The tracker is not cleared between the cases, so both closes are here in the order they were
  // played, first without and then with the reward.
  EXPECT_EQ(tracker->With("internal close video applovin"),
            (std::vector<std::string>{"internal close video applovin global zone-1 1 'no reward' 1",
                                      "internal close video applovin global zone-1 1 'has reward' 1"}));
  EXPECT_EQ(Turk(P::applovin)->GetMaxRequestConcurrentNumber(F::interstitials), 1);
}

TEST_F(OrvaAdNetworkAdaptersTest, AdColonyQueuesLoadsUntilBothFormatsConfigureItThenReplaysThem) {
  auto video = Config({"adcolony#vz-1", "adcolony#vz-2"});
  WithAppId(video, P::adcolony, "app-ac");
  // Starting one format is not enough for this SDK: it is configured once, for both formats
  // together, so it stays unconfigured here and the video load has to wait.
  OrvaVideoAdHelper::Instance().StartWithConfigure(video);
  auto* sdk = static_cast<SandboxAdColonySdk*>(networks->sdks.adcolony.get());
  EXPECT_FALSE(sdk->configured());
  // The first id waits in the pre-start queue; the queue holds one id (the default limit).
  EXPECT_TRUE(Internal("request", F::video, P::adcolony).empty());
  EXPECT_FALSE(Turk(P::adcolony)->CanExplicitLoadMonetizationAds(F::video, "vz-1")) << "queued";
  EXPECT_FALSE(Turk(P::adcolony)->CanExplicitLoadMonetizationAds(F::video, "vz-2")) << "queue full";

  auto interstitials = Config({"adcolony#iz-1"});
  WithAppId(interstitials, P::adcolony, "app-ac");
  // The second format completes the set. The SDK is configured inside this call, and the waiting
  // video load goes out before the call returns, which is why the request is visible without an
  // Advance.
  OrvaInterstitialHelper::Instance().StartWithConfigure(interstitials);
  ASSERT_TRUE(sdk->configured());
  EXPECT_EQ(sdk->appId(), "app-ac");
  EXPECT_EQ(sdk->appOptions().orientation, "all");
  EXPECT_TRUE(sdk->appOptions().gdprRequired);
  EXPECT_TRUE(sdk->appOptions().disableLogging);
  EXPECT_FALSE(sdk->appOptions().testModeEnabled);
  // The queued video load goes out at readiness and the manager hears of it then.
  EXPECT_EQ(Internal("request", F::video, P::adcolony),
            (std::vector<std::string>{"internal request video adcolony global vz-1 1 '' 1"}));
  Advance(0.7);
  EXPECT_TRUE(OrvaVideoAdHelper::Instance().IsVideoReady("unlockpic", kGlobal, false));
  EXPECT_TRUE(OrvaInterstitialHelper::Instance().IsInterstitialReady("gameplay", kGlobal, false));
}

TEST_F(OrvaAdNetworkAdaptersTest, AdColonyAdsThatGoStaleAreDroppedAndNotPlayable) {
  // The numbers of this test: after 0.7 s the ad is at most 0.7 s old and below its lifetime of
  // 1.0 s. One more second makes it at least 1.0 s old, and it has expired.
  engine().settings().Set("sandbox.ads.adcolony.ad_lifetime_s", 1.0);
  Network("adcolony").SetOptions(SandboxAdNetwork::ReadOptions(engine().settings(), "adcolony"));
  auto video = Config({"adcolony#vz-1"});
  WithAppId(video, P::adcolony);
  // Interstitials are configured just to get the SDK started. With the video format alone the load
  // would stay queued and there would be no ad to go stale.
  auto interstitials = Config({"adcolony#iz-1"});
  WithAppId(interstitials, P::adcolony);
  OrvaVideoAdHelper::Instance().StartWithConfigure(video);
  OrvaInterstitialHelper::Instance().StartWithConfigure(interstitials);
  Advance(0.7);
  ASSERT_TRUE(Turk(P::adcolony)->CanShowMonetizationAds(F::video, "vz-1"));
  Advance(1);
  EXPECT_FALSE(Turk(P::adcolony)->CanShowMonetizationAds(F::video, "vz-1"));
  std::vector<std::string> willPlay;
  OrvaVideoAdHelper::Instance().SetVideoWillPlayHandler(
      [&](P, const std::string&, const std::string& id, const std::string& error) {
        willPlay.push_back(id + " " + error);
      });
  OrvaVideoAdHelper::Instance().PlayVideo("unlockpic", kGlobal);
  // When nothing can be played the handler is still called once, with the id "dummy" and an error
  // text, so a caller waiting for it gets an answer.
  EXPECT_EQ(willPlay, (std::vector<std::string>{"dummy did not find a playable ad"}));
  EXPECT_EQ(ShownAd(), nullptr);
}

TEST_F(OrvaAdNetworkAdaptersTest, FacebookDebugBuildsLoadTestPlacementsAndReportTheConfiguredIds) {
  // The build kind and the placements the SDK is expected to create. A debug build puts the test
  // prefix and a # before the configured id.
  struct Case {
    bool debug;
    std::vector<std::string> created;
  } cases[] = {
      {false, {"fb-video"}},
      {true, {"VID_HD_9_16_39S_APP_INSTALL#fb-video"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug ? "debug" : "release");
    ResetMediation();
    // The sandbox SDK keeps the placements it has created, so each round needs new networks,
    // installed after the mediation is reset. The tracker's lines are cleared for the same reason.
    networks = SandboxAdNetworks::Install(engine(), [this] { return draw; });
    tracker->lines.clear();
    // Set before StartWithConfigure, because the placement is created from that call on.
    engine().settings().Set("app.debug_build", c.debug);
    auto model = Config({"facebook#fb-video"});
    // No app id is given for this network, and the fill below arrives all the same.
    Settings(model, P::fb_an).is_child_directed = true;
    OrvaVideoAdHelper::Instance().StartWithConfigure(model);
    Advance(0.7);
    auto* sdk = static_cast<SandboxFacebookAudienceSdk*>(networks->sdks.facebook.get());
    EXPECT_EQ(sdk->createdPlacements(), c.created);
    EXPECT_TRUE(sdk->mixedAudience());
    EXPECT_EQ(sdk->testDevices(),
              c.debug ? std::vector<std::string>{"sandbox-test-device"} : std::vector<std::string>{});
    // The same line is expected in both builds: the test prefix stays between the adapter and the
    // SDK, and the mediation sees the configured id.
    EXPECT_EQ(tracker->With("fill video fb_an"), (std::vector<std::string>{"fill video fb_an global fb-video 1 1 1"}));
  }
}

TEST_F(OrvaAdNetworkAdaptersTest, AdmobRequestsNameThisDeviceInDebugBuildsAndTheChildFlagInRelease) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "release");
    ResetMediation();
    networks = SandboxAdNetworks::Install(engine(), [this] { return draw; });
    engine().settings().Set("app.debug_build", debug);
    auto model = Config({"admob#rv"});
    WithAppId(model, P::admob).is_child_directed = true;
    OrvaVideoAdHelper::Instance().StartWithConfigure(model);
    // The request is built inside StartWithConfigure, so no Advance is needed. The reference
    // points into the SDK held by networks and is good until the next round replaces them.
    const AdmobSdk::AdRequest& request = static_cast<SandboxAdmobSdk*>(networks->sdks.admob.get())->lastRequest();
    if (debug) {
      EXPECT_EQ(request.testDevices,
                std::vector<std::string>{OrvaAdAdmobTurk::TestDeviceId(OrvaAdAdmobTurk::AndroidId())});
      // The field is an optional, so this checks that it was left unset; an optional holding false
      // would fail here.
      EXPECT_FALSE(request.tagForChildDirectedTreatment);
    } else {
      EXPECT_TRUE(request.testDevices.empty());
      EXPECT_EQ(request.tagForChildDirectedTreatment, std::optional<bool>(true));
    }
  }
  // MD5 of the text, 32 upper-case hex digits.
  EXPECT_EQ(OrvaAdAdmobTurk::TestDeviceId("abc"), "90DAD17FCFF9DC007EECF3757E79146E");
}

// The app id is what lets the adapter start its SDK. Without it the error is logged, the adapter
// stays uninitialized, and the load is held back in the queue without being reported as a request.
TEST_F(OrvaAdNetworkAdaptersTest, AdmobWithoutAnAppIdStaysNotReadyWithItsLoadQueued) {
  engine::LogCapture log;
  auto model = Config({"admob#rv"});  // no app_id
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  Advance(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "【OrvaAdLog:video: admobSDK】:app id is empty"));
  EXPECT_FALSE(Turk(P::admob)->IsPlatformInitialized());
  EXPECT_TRUE(Internal("request", F::video, P::admob).empty());
  EXPECT_FALSE(Turk(P::admob)->CanExplicitLoadMonetizationAds(F::video, "rv")) << "queued, waiting for the SDK";
}

TEST_F(OrvaAdNetworkAdaptersTest, IronSourceHearsTheAppsPausesThroughTheCoordinator) {
  auto model = Config({"ironsource#inst-1"});
  WithAppId(model, P::ironsource, "is-key");
  OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  auto* sdk = static_cast<SandboxIronSourceSdk*>(networks->sdks.ironsource.get());
  EXPECT_TRUE(sdk->consent());
  EXPECT_TRUE(sdk->BridgeAttached());
  EXPECT_EQ(sdk->appKey(), "is-key");
  Advance(0.7);
  EXPECT_TRUE(OrvaVideoAdHelper::Instance().IsVideoReady("unlockpic", kGlobal, false));
  // The app goes to the background and back, then the ad itself covers it.
  engine().SetPaused(true);
  engine().SetPaused(false);
  OrvaVideoAdHelper::Instance().PlayVideo("unlockpic", kGlobal);
  // After 0.2 s the ad is still on screen, so the list ends with the pause it caused. Waiting for
  // the close would let more entries in.
  Advance(0.2);
  EXPECT_EQ(sdk->pauses(), (std::vector<bool>{true, false, true}));
}

TEST_F(OrvaAdNetworkAdaptersTest, ChartboostNeedsItsAppSignature) {
  for (bool signed_ : {false, true}) {
    // The trailing underscore is needed because signed is a C++ keyword.
    SCOPED_TRACE(signed_ ? "with signature" : "without");
    ResetMediation();
    networks = SandboxAdNetworks::Install(engine(), [this] { return draw; });
    // The id contains a space and must come through the configuration parser whole.
    auto model = Config({"chartboost#Level Complete"});
    // The signature travels in api_key. The app id is set in both rounds, so the signature alone
    // decides whether the adapter starts and the video becomes ready.
    WithAppId(model, P::chartboost).api_key = signed_ ? "signature" : "";
    OrvaVideoAdHelper::Instance().StartWithConfigure(model);
    Advance(0.7);
    EXPECT_EQ(Turk(P::chartboost)->IsPlatformInitialized(), signed_);
    EXPECT_EQ(OrvaVideoAdHelper::Instance().IsVideoReady("unlockpic", kGlobal, false), signed_);
  }
}

}  // namespace
