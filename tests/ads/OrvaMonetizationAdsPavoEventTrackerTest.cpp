// The mediation's event tracker over the event SDK: each call reaches its channel with
// the mediation's names carried over, and the gates hold.

#include <gtest/gtest.h>

#include "ads/OrvaMonetizationAdsCache.h"
#include "ads/OrvaMonetizationAdsPavoEventTracker.h"
#include "analytics/PavoAdSDKInternalEventHandler.h"
#include "analytics/PavoEventsSendingScheduler.h"
#include "analytics/PavoMonetizationEventHandler.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/analytics/PavoEventTestSupport.h"

namespace {

using namespace PavoEventSystem;
using nlohmann::ordered_json;
using Format = OrvaMonetizationAdsFormat;
using Platform = OrvaMonetizationAdsPlatform;

// Drives the mediation's tracker through its interface and reads back what two fake senders were
// handed, one for the monetization channel and one for the ad SDK channel. Nothing is initialized
// in SetUp, so a test can make calls before Start() and see the gate closed.
class OrvaMonetizationAdsPavoEventTrackerTest : public pavotest::PavoEventTest {
 protected:
  void SetUp() override {
    PavoEventTest::SetUp();
    // The sender in the middle is a throwaway, because no test here reads that channel. The other
    // two are kept as members so that their batches can be inspected.
    PavoEventTracker::SetSendersForTesting(monetization, std::make_shared<pavotest::FakeSender>(), adSdk);
    PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(std::make_unique<pavotest::FixedDeviceInfo>());
    OrvaMonetizationAdsPavoEventTracker::Install();
  }
  void TearDown() override {
    // Runs before the base class tears down, the reverse of SetUp, so the tracker is uninstalled
    // while the fixture under it still stands.
    IOrvaMonetizationAdsEventTracker::Install(nullptr);
    PavoEventTest::TearDown();
  }
  // The advertising id is stored first so that it is already in the prefs when InitPavoEvent runs.
  void Start() {
    engine().prefs().SetString(PavoEventTracker::kAdvertiseIdKey, "gaid");
    PavoEventTracker::Instance().InitPavoEvent("slimetoy", "");
  }
  // Sends the waiting events by acting as if the app went to the background, then returns the
  // events of the newest ad SDK batch. It needs Start() first and at least one batch in
  // adSdk->sent, because size() - 1 has nothing to index on an empty list.
  ordered_json Internal() {
    PavoEventTracker::Instance().scheduler()->AppEnterBackground();
    return adSdk->Batch(adSdk->sent.size() - 1)["events"];
  }

  IOrvaMonetizationAdsEventTracker& mediation() { return IOrvaMonetizationAdsEventTracker::Current(); }
  std::shared_ptr<pavotest::FakeSender> monetization = std::make_shared<pavotest::FakeSender>();
  std::shared_ptr<pavotest::FakeSender> adSdk = std::make_shared<pavotest::FakeSender>();
};

TEST_F(OrvaMonetizationAdsPavoEventTrackerTest, GatesFollowTheEventSdk) {
  EXPECT_FALSE(mediation().IsInitialized());
  // The switch can be set before initialization and reads back as on, so the two gates are
  // independent of each other.
  mediation().OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(true);
  EXPECT_TRUE(mediation().IsAdInternalEventEnabled());
  mediation().OnlyMonetizationAdsInternalCall_TrackScan(Format::video, "x");  // before initialization
  Start();
  EXPECT_TRUE(mediation().IsInitialized());
  // The switch was on when the scan was tracked, so the missing initialization alone kept it out.
  // It was dropped and not held back for after Start().
  EXPECT_TRUE(PavoEventTracker::Instance().adSdkInternal().mSendController->mBatchedEventsModel.events.empty());
  mediation().OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(false);
  // Now the SDK is initialized and the switch is off, which tests the other gate by itself.
  mediation().AddAdSDKInternalRecord({"mediation_fill", "video", "2024-01-02T03:04:05.678Z", 5});
  EXPECT_TRUE(PavoEventTracker::Instance().adSdkInternal().mSendController->mBatchedEventsModel.events.empty());
}

TEST_F(OrvaMonetizationAdsPavoEventTrackerTest, EveryCallReachesItsChannelWithTheNamesCarriedOver) {
  Start();
  PavoEventTracker::Instance().ConfigADSDKEventsSendingInterval(100);  // one batch for them all
  // Must come before the launch call, since the launch event carries this text unchanged in
  // ad_config.
  PavoEventTracker::Instance().ConfigAdConfig("{\"sdk_config\":{}}");
  mediation().OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(true);
  mediation().OnlyMonetizationAdsInternalCall_ConfigSDKVersion("2.9.11.1");
  Advance(1);
  mediation().OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  // The launch time is the clock at the launch call, here 1 after the single Advance(1).
  EXPECT_DOUBLE_EQ(mediation().AdSDKLaunchTime(), 1);
  // Numbers differ between the two enumerations (fb_an is 7 in the mediation, 0 here).
  mediation().OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(OrvaAdSDKInternalEvent::fill_failed, Format::video,
                                                                      Platform::fb_an, "global", "fb-1", 2, "no fill",
                                                                      true);
  mediation().OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(Format::interstitials, Platform::admob,
                                                                          "global", "ca-1", 1, 4, 2);
  OrvaMonetizationAdsCache cache;
  // No tracker call is made here: the cache itself reports the mediation_request event, which
  // shows up as events[3].
  cache.mMarkMediationRequest(Format::banner, false);
  mediation().AddAdSDKInternalRecord({"mediation_fill", "banner", "2024-01-02T03:04:06.678Z", 0});
  mediation().OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(true, Format::video, "unlock", "fb-1");
  mediation().OnlyMonetizationAdsInternalCall_TrackTryPlay(Format::video, "unlock", "ok");
  mediation().OnlyMonetizationAdsInternalCall_TrackScan(Format::native, "[fb_an-~fb-1]");
  Advance(5);
  // Goes to the monetization channel, so video_imp must be missing from the list of internal names
  // below.
  mediation().OnlyMonetizationAdsInternalCall_TrackAdEvent(OrvaMonetizationAdEvent::video_imp, Platform::bytedance_union,
                                                           "global", "bd-1", "unlock", true);

  ordered_json events = Internal();
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e["event_name"]);
  // The order is that of the calls above, so the indexes used below depend on this list. A call
  // added in between shifts them.
  EXPECT_EQ(names, (std::vector<std::string>{"launch", "fill_failed", "fill", "mediation_request", "mediation_fill",
                                             "ready", "try_play", "scan"}));
  EXPECT_EQ(events[0]["ad_config"], "{\"sdk_config\":{}}");
  EXPECT_EQ(events[1]["ad_platform"], "fb_an");
  EXPECT_EQ(events[1]["ad_format"], "video");
  EXPECT_EQ(events[1]["error_message"], "no fill");
  EXPECT_EQ(events[2]["ad_format"], "interstitials");
  // Of the three numbers passed to the fill call (1, 4, 2), the middle one becomes
  // fillth_since_launch.
  EXPECT_EQ(events[2]["fillth_since_launch"], 4);
  EXPECT_EQ(events[3]["ad_format"], "banner");
  EXPECT_EQ(events[4]["ad_format"], "banner");
  EXPECT_EQ(events[5]["top_ready_placement_id"], "fb-1");
  EXPECT_EQ(events[7]["request_ids"], "[fb_an-~fb-1]");
  // The SDK version is a field of the batch as a whole and not of its single events.
  EXPECT_EQ(adSdk->Batch(adSdk->sent.size() - 1)["ad_sdk_version"], "2.9.11.1");

  ordered_json money = monetization->Batch(monetization->sent.size() - 1)["events"];
  // A size of one shows that no internal event got into this batch, and it guards the money[0]
  // reads below.
  ASSERT_EQ(money.size(), 1u);
  EXPECT_EQ(money[0]["event_name"], "video_imp");
  EXPECT_EQ(money[0]["ad_platform"], "bytedance_union");
  EXPECT_EQ(money[0]["place"], "unlock");
}

}  // namespace
