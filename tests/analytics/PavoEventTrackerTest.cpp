// The tracker: initialization with and without a stored advertising id, the common
// data, stored ids across restarts, the recording operations per channel, the send
// schedule and the background and foreground moves.

#include <gtest/gtest.h>

#include <regex>

#include "analytics/PavoAdSDKInternalEventHandler.h"
#include "analytics/PavoBehaviorEventHandler.h"
#include "analytics/PavoEventsSendingScheduler.h"
#include "analytics/PavoMonetizationEventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/analytics/PavoEventTestSupport.h"

namespace {

using namespace PavoEventSystem;
using nlohmann::ordered_json;
using pavotest::FakeSender;
using pavotest::FixedDeviceInfo;

class PavoEventTrackerTest : public pavotest::PavoEventTest {
 protected:
  void SetUp() override {
    PavoEventTest::SetUp();
    InstallFakes();
  }
  void InstallFakes() {
    monetization = std::make_shared<FakeSender>();
    behavior = std::make_shared<FakeSender>();
    adSdk = std::make_shared<FakeSender>();
    PavoEventTracker::SetSendersForTesting(monetization, behavior, adSdk);
    auto d = std::make_unique<FixedDeviceInfo>();
    device = d.get();
    PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(std::move(d));
  }
  // As a new process on the same data folder would start.
  void Restart(std::chrono::hours later) {
    ResetSdk();
    RestartEngine();
    offset += later;
    engine::Reachability::Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    InstallFakes();
  }
  PavoEventTracker& Started() {
    engine().prefs().SetString(PavoEventTracker::kAdvertiseIdKey, "stored-gaid");
    PavoEventTracker& t = PavoEventTracker::Instance();
    t.InitPavoEvent("slimetoy", "group-b");
    return t;
  }
  // Answers every batch of every channel with success.
  void AnswerAll() {
    for (auto* s : {monetization.get(), behavior.get(), adSdk.get()})
      for (auto& b : s->sent)
        if (!b.answered) s->Answer(true);
  }

  std::shared_ptr<FakeSender> monetization, behavior, adSdk;
  FixedDeviceInfo* device = nullptr;
};

TEST_F(PavoEventTrackerTest, StoredAdvertisingIdStartsAtOnceWithTheCommonData) {
  PavoEventTracker::SetAttributionDeviceIdSource([] { return std::string("af-123"); });
  PavoEventTracker& t = Started();
  EXPECT_EQ(device->fetches, 0);
  ASSERT_NE(t.scheduler(), nullptr);
  EXPECT_EQ(engine::GameObject::Find("PavoEventsSendingScheduler"), t.scheduler()->gameObject());
  EXPECT_TRUE(t.scheduler()->gameObject()->dontDestroyOnLoad());
  // "first_launch" went at once (trigger 1); "launch" with the schedule's first pass.
  ASSERT_EQ(monetization->sent.size(), 2u);
  EXPECT_EQ(monetization->Names(0), std::vector<std::string>{"first_launch"});
  EXPECT_EQ(monetization->Names(1), std::vector<std::string>{"launch"});

  ordered_json b = monetization->Batch(0);
  EXPECT_EQ(b["bundle_id"], "com.tarvo.slimetoy");
  EXPECT_EQ(b["app_name"], "slimetoy");
  EXPECT_EQ(b["platform"], "android");
  EXPECT_EQ(b["app_version"], "1.0.0");
  EXPECT_EQ(b["os_version"], "Linux 6.1.0");
  EXPECT_EQ(b["init_time"], "2024-01-02T03:04:05.678Z");
  EXPECT_EQ(b["wifi"], true);
  EXPECT_EQ(b["country_code"], "DE");
  EXPECT_EQ(b["user_id"], "");
  EXPECT_EQ(b["appsflyer_device_id"], "af-123");
  EXPECT_EQ(b["user_group"], "group-b");
  EXPECT_EQ(b["device_type"], "TestBox 3000");
  EXPECT_EQ(b["android_id"], "device-0001");
  EXPECT_EQ(b["gaid"], "stored-gaid");
  std::string cuid = b["customer_user_id"];
  EXPECT_TRUE(std::regex_match(cuid, std::regex("com\\.tarvo\\.slimetoy_1704164645678_[a-z]{8}"))) << cuid;
  EXPECT_EQ(b["session"], cuid + "_1704164645");
  EXPECT_EQ(t.CommonData()->platform, "Android");  // lower-cased in batches only
  EXPECT_EQ(engine().prefs().GetString(PavoEventTracker::kDeviceIdKey), "device-0001");
  // The launch records carry their name and time only.
  ordered_json launch = b["events"][0];
  EXPECT_EQ(launch["ad_platform"], "");
  EXPECT_EQ(launch["received_reward"], false);
  EXPECT_EQ(launch["time"], "2024-01-02T03:04:05.678Z");

  t.InitPavoEvent("other", "other");  // ignored
  EXPECT_EQ(t.CommonData()->app_name, "slimetoy");
  EXPECT_EQ(monetization->sent.size(), 2u);
}

TEST_F(PavoEventTrackerTest, FirstStartWaitsForTheAdvertisingIdAndStoresIt) {
  PavoEventTracker& t = PavoEventTracker::Instance();
  t.InitPavoEvent("slimetoy", "");
  EXPECT_EQ(device->fetches, 1);
  EXPECT_EQ(t.scheduler(), nullptr);
  EXPECT_TRUE(monetization->sent.empty());
  // Recording already works while the fetch is out.
  t.OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum::video_imp, PavoEventAdPlatformEnum::unity,
                                                 "global", "rewardedVideo", "unlock", true);
  ASSERT_EQ(monetization->sent.size(), 1u);
  EXPECT_EQ(monetization->Batch(0)["gaid"], "");

  device->AnswerFetch("3f1c-ad");
  ASSERT_NE(t.scheduler(), nullptr);
  EXPECT_EQ(t.CommonData()->gaid, "3f1c-ad");
  EXPECT_EQ(engine().prefs().GetString(PavoEventTracker::kAdvertiseIdKey), "3f1c-ad");
  monetization->Answer(true);
  Advance(5);
  t.scheduler()->AppEnterBackground();
  ASSERT_EQ(monetization->sent.size(), 2u);
  EXPECT_EQ(monetization->Names(1), (std::vector<std::string>{"first_launch", "launch"}));
  EXPECT_EQ(monetization->Batch(1)["gaid"], "3f1c-ad");
}

TEST_F(PavoEventTrackerTest, AFetchThatCannotStartStoresEmptyTextAndTheNextStartAsksAgain) {
  device->canFetch = false;
  PavoEventTracker& t = PavoEventTracker::Instance();
  t.InitPavoEvent("slimetoy", "");
  ASSERT_NE(t.scheduler(), nullptr);
  EXPECT_EQ(t.CommonData()->gaid, "");
  EXPECT_TRUE(engine().prefs().HasKey(PavoEventTracker::kAdvertiseIdKey));
  EXPECT_EQ(engine().prefs().GetString(PavoEventTracker::kAdvertiseIdKey, "x"), "");

  Restart(std::chrono::hours(1));
  PavoEventTracker::Instance().InitPavoEvent("slimetoy", "");
  EXPECT_EQ(device->fetches, 1);
}

TEST_F(PavoEventTrackerTest, CustomerUserIdAndFirstLaunchTimeStayForTheInstall) {
  Started();
  ordered_json first = monetization->Batch(0);
  Restart(std::chrono::hours(2));
  Started();
  ordered_json second = monetization->Batch(0);
  EXPECT_EQ(second["customer_user_id"], first["customer_user_id"]);
  EXPECT_EQ(second["init_time"], first["init_time"]);
  EXPECT_EQ(second["session"], first["customer_user_id"].get<std::string>() + "_1704171845");
  // "first_launch" is recorded at every initialization.
  EXPECT_EQ(monetization->Names(0), std::vector<std::string>{"first_launch"});
  EXPECT_EQ(PavoEventTracker::MiliSecondsSinceFirstLaunch(), 2 * 3600 * 1000);
}

TEST_F(PavoEventTrackerTest, NothingIsRecordedBeforeInitialization) {
  PavoEventTracker& t = PavoEventTracker::Instance();
  t.OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(true);
  t.OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum::ad_imp, PavoEventAdPlatformEnum::admob, "k",
                                                 "i", "p", false);
  PavoBehaviorEventModel m;
  m.event_name = "tap";
  t.TrackBehaviorEvent(m);
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  t.ConfigUserId("u");
  t.OnlyMonetizationAdsInternalCall_ConfigSDKVersion("2.9.11.1");
  EXPECT_TRUE(t.monetization().mSendController->mBatchedEventsModel.events.empty());
  EXPECT_TRUE(t.behavior().mSendController->mBatchedEventsModel.events.empty());
  EXPECT_TRUE(t.adSdkInternal().mSendController->mBatchedEventsModel.events.empty());
  EXPECT_FALSE(t.CommonData());
  EXPECT_TRUE(monetization->sent.empty());
}

TEST_F(PavoEventTrackerTest, UserIdSdkVersionAndTriggerCountsConfigure) {
  PavoEventTracker& t = Started();
  t.ConfigUserId("backend-42");
  t.OnlyMonetizationAdsInternalCall_ConfigSDKVersion("2.9.11.1");
  t.ConfigBehaviorEventsSendingInterval(0);  // ignored
  EXPECT_EQ(t.behavior().mSendController->EventSendingTriggerCount, 4);
  t.ConfigBehaviorEventsSendingInterval(2);
  EXPECT_EQ(t.behavior().Events_Sending_Trigger_Count, 2);
  PavoBehaviorEventModel m;
  m.event_name = "a";
  t.TrackBehaviorEvent(m);
  EXPECT_TRUE(behavior->sent.empty());
  t.TrackBehaviorEvent(m);
  ASSERT_EQ(behavior->sent.size(), 1u);
  EXPECT_EQ(behavior->Batch(0)["user_id"], "backend-42");
  EXPECT_EQ(behavior->Batch(0)["ad_sdk_version"], "2.9.11.1");
  EXPECT_EQ(behavior->Batch(0)["platform"], "android");
}

TEST_F(PavoEventTrackerTest, LogOnceKeysHoldAcrossRestarts) {
  Started();
  PavoEventTracker::Instance().ConfigBehaviorEventsSendingInterval(100);
  auto track = [](const std::string& name, std::optional<std::string> key) {
    PavoBehaviorEventModel m;
    m.event_name = name;
    PavoEventTracker::Instance().TrackBehaviorEvent(m, key);
  };
  auto pending = [] {
    std::vector<std::string> names;
    for (auto& e : PavoEventTracker::Instance().behavior().mSendController->mBatchedEventsModel.events)
      names.push_back(e.event_name);
    return names;
  };
  track("tutorial", std::string("tutorial_done"));
  track("tutorial again", std::string("tutorial_done"));
  track("other key", std::string("shop_opened"));
  track("empty key", std::string(""));
  track("empty key again", std::string(""));
  track("no key", std::nullopt);
  track("no key", std::nullopt);
  EXPECT_EQ(pending(), (std::vector<std::string>{"tutorial", "other key", "empty key", "no key", "no key"}));
  EXPECT_EQ(engine().prefs().GetInt("Pavo_Behaviortutorial_done"), 1);
  EXPECT_EQ(engine().prefs().GetInt("Pavo_Behavior"), 1);

  Restart(std::chrono::hours(1));
  Started();
  PavoEventTracker::Instance().ConfigBehaviorEventsSendingInterval(100);
  track("tutorial", std::string("tutorial_done"));
  track("fresh", std::string("level_2"));
  EXPECT_EQ(pending(), std::vector<std::string>{"fresh"});
}

TEST_F(PavoEventTrackerTest, AdSdkInternalRecordsNeedTheSwitchAndFillTheirFields) {
  PavoEventTracker& t = Started();
  t.ConfigAdConfig("{\"sdk_config\":{}}");
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  EXPECT_TRUE(t.adSdkInternal().mSendController->mBatchedEventsModel.events.empty());

  t.OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(true);
  t.ConfigADSDKEventsSendingInterval(100);
  Advance(2);  // before the SDK launch the interval counts from app start
  t.OnlyMonetizationAdsInternalCall_TrackScan(PavoAdFormatNameEnum::video, "id-1,id-2");
  Advance(1);
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  Advance(0.25);
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
      PavoEventAdSDKInternalEventEnum::fill_failed, PavoAdFormatNameEnum::interstitials, PavoEventAdPlatformEnum::admob,
      "global", "ca-app-1", 2, "no fill", true);
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
      PavoAdFormatNameEnum::video, PavoEventAdPlatformEnum::ironsource, "global", "is-1", 1, 7, 3);
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(PavoEventAdSDKInternalEventEnum::mediation_fill,
                                                             PavoAdFormatNameEnum::banner);
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(false, PavoAdFormatNameEnum::video, "unlock", "get nothing");
  t.OnlyMonetizationAdsInternalCall_TrackTryPlay(PavoAdFormatNameEnum::video, "unlock", "ok");
  t.OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(false);
  t.OnlyMonetizationAdsInternalCall_TrackTryPlay(PavoAdFormatNameEnum::video, "unlock", "dropped");

  t.scheduler()->AppEnterBackground();
  ASSERT_EQ(adSdk->sent.size(), 1u);
  ordered_json events = adSdk->Batch(0)["events"];
  ASSERT_EQ(events.size(), 7u);
  struct Expect {
    const char* name;
    std::vector<std::pair<const char*, ordered_json>> fields;
  } expected[] = {
      {"scan", {{"ad_format", "video"}, {"request_ids", "id-1,id-2"}, {"ms_interval_since_sdk_launch", 2000}}},
      {"launch", {{"ad_config", "{\"sdk_config\":{}}"}, {"ms_interval_since_sdk_launch", 0}, {"ad_format", ""}}},
      {"fill_failed",
       {{"ad_format", "interstitials"},
        {"ad_platform", "admob"},
        {"placement_key", "global"},
        {"placement_id", "ca-app-1"},
        {"placement_order", 2},
        {"error_message", "no fill"},
        {"received_reward", true},
        {"ms_interval_since_sdk_launch", 250},
        {"error_code", ""}}},
      {"fill",
       {{"ad_platform", "ironsource"},
        {"placement_order", 1},
        {"fillth_since_launch", 7},
        {"fillth_in_platform_since_launch", 3},
        {"received_reward", false}}},
      {"mediation_fill", {{"ad_format", "banner"}, {"placement_id", ""}}},
      {"not_ready", {{"place", "unlock"}, {"top_ready_placement_id", "get nothing"}}},
      {"try_play", {{"place", "unlock"}, {"try_play_result", "ok"}}},
  };
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(events[i]["event_name"], expected[i].name);
    for (auto& [key, value] : expected[i].fields) EXPECT_EQ(events[i][key], value) << expected[i].name << " " << key;
    EXPECT_EQ(events[i]["retention_time"], events[i]["milisecs_in_session"]) << i;  // first launch = this session
  }
}

TEST_F(PavoEventTrackerTest, ScheduleSubmitsEveryMinuteOneChannelEveryHalfSecond) {
  PavoEventTracker& t = Started();
  t.OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(true);
  AnswerAll();
  Advance(10);
  // One pending record per channel, none enough for a count-triggered send... but for
  // monetization, whose 5 s are not over since the launch send.
  t.OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum::ad_click, PavoEventAdPlatformEnum::fb_an,
                                                 "global", "fb-1", "home", true);
  AnswerAll();
  Advance(1);
  t.OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum::ad_imp, PavoEventAdPlatformEnum::fb_an,
                                                 "global", "fb-1", "home", false);
  PavoBehaviorEventModel m;
  m.event_name = "tap";
  t.TrackBehaviorEvent(m);
  t.OnlyMonetizationAdsInternalCall_TrackScan(PavoAdFormatNameEnum::video, "r");
  size_t before = monetization->sent.size();
  EXPECT_TRUE(behavior->sent.empty());
  EXPECT_TRUE(adSdk->sent.empty());

  Advance(60 - 11 - 1.0 / 64);
  EXPECT_EQ(monetization->sent.size(), before);
  Advance(1.0 / 64);
  ASSERT_EQ(monetization->sent.size(), before + 1);
  EXPECT_DOUBLE_EQ(monetization->sent.back().realtime, 60);
  Advance(1);
  ASSERT_EQ(behavior->sent.size(), 1u);
  ASSERT_EQ(adSdk->sent.size(), 1u);
  EXPECT_DOUBLE_EQ(behavior->sent[0].realtime, 60.5);
  EXPECT_DOUBLE_EQ(adSdk->sent[0].realtime, 61);
  EXPECT_EQ(t.scheduler()->submitPasses(), 2);
}

TEST_F(PavoEventTrackerTest, BackgroundSavesAndSendsEveryChannelAndTheReturnAddsALaunch) {
  PavoEventTracker& t = Started();
  Advance(1.0 / 64);  // the schedule's component starts with a frame
  AnswerAll();
  engine().SetPaused(false);  // a resume without a background move adds nothing
  EXPECT_TRUE(t.monetization().mSendController->mBatchedEventsModel.events.empty());

  PavoBehaviorEventModel m;
  m.event_name = "tap";
  t.TrackBehaviorEvent(m);
  engine::Reachability::Force(engine::NetworkReachability::NotReachable);
  engine().SetPaused(true);
  EXPECT_TRUE(t.scheduler()->mEnterBackgroundBefore);
  EXPECT_EQ(engine().prefs().GetString("PavoEventSystem.PavoBehaviorEventModel_Local_Saved_Events_Key_V2").empty(),
            false);
  // Channels without records save nothing.
  EXPECT_EQ(engine().prefs().GetString("PavoEventSystem.PavoMonetizationEventModel_Local_Saved_Events_Key_V2"), "");

  engine::Reachability::Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  Advance(6);
  engine().SetPaused(false);
  std::vector<std::string> pending;
  for (auto& e : t.monetization().mSendController->mBatchedEventsModel.events) pending.push_back(e.event_name);
  std::vector<std::string> sentNames = monetization->Names(monetization->sent.size() - 1);
  // The new launch went out as a count-triggered send (more than 5 s since the last).
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(sentNames, std::vector<std::string>{"launch"});
  size_t sends = monetization->sent.size();
  engine().SetPaused(false);
  EXPECT_FALSE(t.scheduler()->mEnterBackgroundBefore);
  EXPECT_EQ(monetization->sent.size(), sends);
}

TEST_F(PavoEventTrackerTest, QuitSavesWhatWasNotAnsweredForTheNextStart) {
  PavoEventTracker& t = Started();
  Advance(1.0 / 64);
  monetization->Answer(true);
  // "launch" is in flight, unanswered; a behavior record is pending.
  PavoBehaviorEventModel m;
  m.event_name = "tap";
  t.TrackBehaviorEvent(m);
  engine().Quit();
  Restart(std::chrono::hours(1));
  PavoEventTracker::Instance();
  ASSERT_EQ(monetization->sent.size(), 1u);
  EXPECT_EQ(monetization->Names(0), std::vector<std::string>{"launch"});
  ASSERT_EQ(behavior->sent.size(), 1u);
  EXPECT_EQ(behavior->Names(0), std::vector<std::string>{"tap"});
}

}  // namespace
