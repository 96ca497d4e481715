// The event facade: fan-out to the service loggers in registration order, what each
// service receives, log-once keys, debug lines, user type, the ad convenience events and
// the milestone events with their next-frame delivery and the Facebook lookup latch.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AppsFlyerEventLogger.h"
#include "analytics/EventAttributes.h"
#include "analytics/EventLogger.h"
#include "analytics/FabricEventLogger.h"
#include "analytics/FacebookEventLogger.h"
#include "analytics/FacebookInit.h"
#include "analytics/UmengEventLogger.h"
#include "engine/core/Singleton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "tests/common/EngineTest.h"
#include "tests/common/RecordingAnalytics.h"

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;
using testing_support::RecordingAnalytics;

namespace {

// Clears state that outlives a test: the facade with its loggers and Facebook latch, Umeng's
// static configuration and the types registered by name. Afterwards FacebookInit and
// UmengEventLoggerInternal are not found until something registers them again. Stored preferences
// are not touched here.
void ResetAnalytics() {
  engine::Singleton<EventLogger>::ResetForTesting();
  UmengEventLogger::ResetForTesting();
  engine::TypeRegistry::Instance().Clear();
}

class EventLoggerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    ResetAnalytics();
    EngineTest::SetUp();
    engine().settings().Set("app.version", "2.4.1");
    engine().settings().Set("device.model", "Pixel 7");
    services = RecordingAnalytics::Install(engine());
  }
  void TearDown() override {
    services.reset();
    EngineTest::TearDown();
    ResetAnalytics();
  }
  // Fetched anew at every use, since a test may call ResetAnalytics midway and a kept reference
  // would then point to the old instance.
  static EventLogger& Facade() { return EventLogger::Instance(); }
  // The three launcher loggers and Umeng, as setup registers them.
  void RegisterAll() {
    UmengEventLogger::ConfigUmeng("umeng-key", "group_2", false);
    Facade().AddEventLogger<UmengEventLogger>();
    Facade().AddEventLogger<FabricEventLogger>();
    Facade().AddEventLogger<AppsFlyerEventLogger>();
    Facade().AddEventLogger<FacebookEventLogger>();
    // ConfigUmeng is itself recorded as a call, so the list is emptied to let tests count from
    // zero.
    services->calls.clear();
  }
  // Parameters that Fabric and Facebook receive with each LogEvent. Unlike the other two,
  // systemVersion is taken from BaseParams itself, so a test proves that it is passed on as text,
  // not that its value is right.
  json Base() const {
    return {{"appVersion", "2.4.1"},
            {"deviceModel", "Pixel 7"},
            {"systemVersion", std::get<std::string>(*EventAttributes::BaseParams().Find("systemVersion"))}};
  }
  // base is a copy, and a key in extra replaces the same key in it: appVersion 9.0 takes the place
  // of "2.4.1".
  static json With(json base, const json& extra) {
    for (auto it = extra.begin(); it != extra.end(); ++it) base[it.key()] = it.value();
    return base;
  }
  // Tells app events from ordinary ones by their empty parameters: LogEvent calls reach Facebook
  // with at least the three base parameters.
  std::vector<std::string> FacebookAppEvents() const {
    std::vector<std::string> out;
    for (const auto& c : services->Of("Facebook"))
      if (c.parameters.empty()) out.push_back(c.event);
    return out;
  }

  std::shared_ptr<RecordingAnalytics> services;
};

// A and B go through LogEvent and reach all five registrations. calEvent and OnGameBuy show up for
// Umeng alone, so the trace has 5 + 5 + 2 entries.
TEST_F(EventLoggerTest, EveryCallReachesEveryLoggerInRegistrationOrder) {
  RegisterAll();
  Facade().AddEventLogger<FabricEventLogger>();  // twice: gets every event twice
  EXPECT_EQ(Facade().LoggerNames(),
            (std::vector<std::string>{"UmengEventLogger", "FabricEventLogger", "AppsFlyerEventLogger",
                                      "FacebookEventLogger", "FabricEventLogger"}));
  Facade().LogEvent("A", "k", "v");
  Facade().LogEvent("B", EventParams{{"x", "1"}});
  Facade().calEvent("C", "k", "v", 3);
  Facade().OnGameBuy("gem", 2, 0.99);
  EXPECT_EQ(services->Trace(), (std::vector<std::string>{"Umeng:A", "Fabric:A", "AppsFlyer:A", "Facebook:A", "Fabric:A",
                                                         "Umeng:B", "Fabric:B", "AppsFlyer:B", "Facebook:B", "Fabric:B",
                                                         "Umeng:C", "Umeng:OnGameBuy"}));
  EXPECT_EQ(services->calls.back().parameters, (json{{"item", "gem"}, {"number", 2}, {"price", 0.99}}));
  EXPECT_EQ(services->Of("Umeng")[2].parameters, (json{{"dict", {{"k", "v"}}}, {"number", 3}}));
}

// One row per way of calling LogEvent, with what each service should record. json::object() and
// null differ: the first wants one call with no parameters, the second wants no call, as with
// Umeng for an absent dictionary.
TEST_F(EventLoggerTest, EachServiceGetsTheEventInItsOwnShape) {
  struct Case {
    const char* what;
    std::function<void()> send;
    json fabric;     // Facebook gets the same parameters; null: no call
    json appsFlyer;  // null: no call
    json umeng;      // null: no call
  };
  const json base = Base();
  // Fabric and Facebook get "3.25" as a number while AppsFlyer and Umeng keep the text. The
  // numbers used, 3.25 and 9.0, are exact as float and as double, so they can be compared for
  // equality.
  const Case cases[] = {
      {"key and value",
       [] { Facade().LogEvent("E", "time", "3.25"); },
       With(base, {{"time", 3.25}}),
       {{"time", "3.25"}},
       {{"time", "3.25"}}},
      {"dictionary",
       [] {
         Facade().LogEvent("E", EventParams{{"slimeID", "jelly"}, {"where", "list"}});
       },
       With(base, {{"slimeID", "jelly"}, {"where", "list"}}),
       {{"slimeID", "jelly"}, {"where", "list"}},
       {{"slimeID", "jelly"}, {"where", "list"}}},
      {"no key, no value", [] { Facade().LogEvent("E"); }, base, json::object(), json::object()},
      {"key without value", [] { Facade().LogEvent("E", "k", std::nullopt); }, base, {{"k", ""}}, {{"k", ""}}},
      {"value without key", [] { Facade().LogEvent("E", std::nullopt, "v"); }, base, json::object(), json::object()},
      {"absent dictionary", [] { Facade().LogEvent("E", static_cast<const EventParams*>(nullptr), std::nullopt); },
       base, json::object(), nullptr},
      {"caller's key over a base key",
       [] { Facade().LogEvent("E", "appVersion", "9.0"); },
       With(base, {{"appVersion", 9.0}}),
       {{"appVersion", "9.0"}},
       {{"appVersion", "9.0"}}},
  };
  RegisterAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services->calls.clear();
    c.send();
    auto expect = [&](const char* service, const json& parameters) {
      auto got = services->Of(service);
      if (parameters.is_null()) {
        EXPECT_TRUE(got.empty()) << service;
        return;
      }
      // A failed ASSERT leaves only this lambda, so the other services of the row are still
      // checked; it also keeps got[0] from being read when empty.
      ASSERT_EQ(got.size(), 1u) << service;
      EXPECT_EQ(got[0].event, "E");
      EXPECT_EQ(got[0].parameters, parameters) << service;
    };
    expect("Fabric", c.fabric);
    expect("Facebook", c.fabric);
    expect("AppsFlyer", c.appsFlyer);
    expect("Umeng", c.umeng);
  }
  // The base parameters come first, in their order.
  EventAttributes attributes = EventAttributes::BaseParams();
  attributes.SetNumberOrText("a", "b");
  std::vector<std::string> keys;
  for (const auto& e : attributes.entries()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"appVersion", "deviceModel", "systemVersion", "a"}));
}

// A text counts as a float only if it is ASCII digits, one dot and ASCII digits, with nothing
// before, between or after. Leading zeros are fine, so "007.50" gives 7.5, while "1", ".5" and
// "1e5" stay text.
TEST_F(EventLoggerTest, OnlyDigitsDotDigitsTravelAsFloats) {
  struct Case {
    std::string text;
    std::optional<float> value;
  };
  // Fifty nines and .5 have the right shape, but the value is about 1e50 and float ends near
  // 3.4e38, so the result is empty, not infinity.
  const Case cases[] = {
      {"1.5", 1.5f},
      {"0.25", 0.25f},
      {"10.0", 10.0f},
      {"007.50", 7.5f},
      {"1", {}},
      {"1.5.2", {}},
      {".5", {}},
      {"5.", {}},
      {"-1.5", {}},
      {"+1.5", {}},
      {"1e5", {}},
      {"1.5e2", {}},
      {" 1.5", {}},
      {"1.5 ", {}},
      {"", {}},
      {"abc", {}},
      {"1,5", {}},
      {"0x1.8", {}},
      {"\xd9\xa1.\xd9\xa5", {}},          // Arabic-Indic digits
      {std::string(50, '9') + ".5", {}},  // beyond float range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EventAttributes::AsFloat(c.text), c.value);
  }
  // End to end: Fabric and Facebook get the float, AppsFlyer the text.
  RegisterAll();
  Facade().LogEvent("X", "k", "1.5");
  Facade().LogEvent("X", "k", "1.5.2");
  for (const char* service : {"Fabric", "Facebook"}) {
    auto got = services->Of(service);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].parameters["k"].is_number_float()) << service;
    EXPECT_EQ(got[0].parameters["k"].get<float>(), 1.5f);
    EXPECT_EQ(got[1].parameters["k"], "1.5.2");
  }
  EXPECT_EQ(services->Of("AppsFlyer")[0].parameters["k"], "1.5");
}

// Only a stored value of exactly 1 blocks an event; the 2 used further down lets it through and is
// overwritten with 1. A dropped event reaches no service, is missing from logged() and writes no
// debug line.
TEST_F(EventLoggerTest, AStoredOnceKeyDropsTheCallEverywhere) {
  RegisterAll();
  engine().prefs().SetInt("sent_first_open", 1);
  LogCapture cap;
  Facade().LogEvent("first_open", "k", "v", "sent_first_open");
  Facade().LogEvent("first_open", EventParams{{"k", "v"}}, "sent_first_open");
  Facade().calEvent("first_open", "k", "v", 1, "sent_first_open");
  EXPECT_TRUE(services->calls.empty());
  EXPECT_TRUE(Facade().logged().empty());
  EXPECT_FALSE(cap.ContainsText("first_open"));

  // A key not yet at 1: sent, 1 stored and saved, and the next call is dropped.
  engine().prefs().SetInt("sent_tutorial", 2);
  // With the 2 already saved, the only unsaved change could be LogEvent's own, so a clean flag
  // below means that it saved the 1.
  engine().prefs().Save();
  Facade().LogEvent("tutorial", "step", "1", "sent_tutorial");
  // One call per logger: 4 after the first send, still 4 after the dropped one, 8 after the call
  // without a key.
  EXPECT_EQ(services->calls.size(), 4u);
  EXPECT_EQ(engine().prefs().GetInt("sent_tutorial"), 1);
  EXPECT_FALSE(engine().prefs().dirty());
  Facade().LogEvent("tutorial", "step", "1", "sent_tutorial");
  EXPECT_EQ(services->calls.size(), 4u);
  // No key: no check.
  Facade().LogEvent("tutorial", "step", "1");
  EXPECT_EQ(services->calls.size(), 8u);
}

// No logger is registered, so the facade alone is seen. Dictionary keys and values are joined with
// underscores, absent ones print as empty text, and calEvent with a dictionary prints no number.
TEST_F(EventLoggerTest, WithoutLoggersEveryOperationWritesOnlyItsDebugLine) {
  struct Case {
    std::function<void()> call;
    const char* line;
  };
  const Case cases[] = {
      {[] { Facade().LogEvent("Open", "slimeID", "jelly"); }, "EventLogger: Open, key:slimeID, value:jelly"},
      {[] { Facade().LogEvent("RewardAdNotAvailable"); }, "EventLogger: RewardAdNotAvailable, key:, value:"},
      {[] {
         Facade().LogEvent("Play", EventParams{{"slimeID", "jelly"}, {"where", "list"}});
       },
       "EventLogger: Play, keys:slimeID_where, values:jelly_list"},
      {[] { Facade().calEvent("Coins", "source", "shop", 40); },
       "EventLogger: Coins, key:source, value:shop, number:40"},
      {[] {
         Facade().calEvent("Coins", EventParams{{"source", "shop"}}, 40);
       },
       "EventLogger: Coins, keys:source, values:shop"},
      {[] { Facade().SetUserLevel(3); }, "[EventLogger_GameTrack]-SetUserLevel: level->3"},
      {[] { Facade().OnStartGameLevel(4); }, "[EventLogger_GameTrack]-OnStartGameLevel: level->4"},
      {[] { Facade().OnFinishGameLevel(5); }, "[EventLogger_GameTrack]-OnFinishGameLevel: level->5"},
      {[] { Facade().OnFailGameLevel(6); }, "[EventLogger_GameTrack]-OnFailGameLevel: level->6"},
      {[] { Facade().OnGameBuy("gem", 2, 0.99); },
       "[EventLogger_GameTrack]-OnGameBuy: item->gem, number->2, price->0.99"},
      {[] { Facade().OnGameUse("gem", 1, 2); }, "[EventLogger_GameTrack]-OnGameUse: item->gem, number->1, price->2"},
      {[] { Facade().OnGamePay(1.5, 20, 3); }, "[EventLogger_GameTrack]-OnGamePay: money->1.5, coin->20, source->3"},
      {[] { Facade().OnGameBonus(0.5, 1, 2, "star"); },
       "[EventLogger_GameTrack]-OnGameBonus: price->0.5, trigger->1, num->2, item->star"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture cap;
    c.call();
    EXPECT_TRUE(cap.Contains(LogLevel::Debug, c.line));
    EXPECT_EQ(cap.Lines().size(), 1u);
  }
  EXPECT_TRUE(services->calls.empty());
}

// Loggers run in order and the exception stops the loop: Umeng and Fabric have A, while Facebook,
// which comes after AppsFlyer, does not. The facade catches it and logs one error, so the caller
// goes on.
TEST_F(EventLoggerTest, AFailingLoggerEndsThatCallOnly) {
  RegisterAll();
  services->throwIn = "AppsFlyer";
  LogCapture cap;
  Facade().LogEvent("A");
  EXPECT_EQ(services->Trace(), (std::vector<std::string>{"Umeng:A", "Fabric:A"}));
  EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(cap.ContainsText("AppsFlyerEventLogger failed in LogEvent: AppsFlyer is down"));
  services->calls.clear();
  // throwIn is not cleared here, so the full list for B relies on the recorder throwing for one
  // call only.
  Facade().LogEvent("B");
  EXPECT_EQ(services->Trace(), (std::vector<std::string>{"Umeng:B", "Fabric:B", "AppsFlyer:B", "Facebook:B"}));
}

// Without a source the name is "unknown". Codes are matched whole and by case, so "m2" is a
// money_user but "M2" is not.
TEST_F(EventLoggerTest, UserTypeNames) {
  EXPECT_EQ(Facade().UTString(), "unknown");
  std::string code;
  // The source reads the local by reference and is asked again for each name, so assigning code is
  // enough to change the result.
  Facade().SetUserTypeSource([&] { return code; });
  for (auto [given, name] : {std::pair{"g", "good_user"},
                             {"m", "money_user"},
                             {"m2", "money_user"},
                             {"l", "lady_user"},
                             {"x", "unknown"},
                             {"", "unknown"},
                             {"M2", "unknown"}}) {
    code = given;
    EXPECT_EQ(Facade().UTString(), name) << given;
  }
}

// No logger is registered; the events are read from logged(). The user type m2 becomes the
// money_user at the start of many keys, followed by an underscore for native ads and banners and
// by a hyphen for watched videos and interstitials.
TEST_F(EventLoggerTest, AdConvenienceEventsBuildTheirKeysAndValues) {
  struct Case {
    std::function<void()> call;
    std::vector<std::array<std::string, 3>> events;  // name, key, value
  };
  Facade().SetUserTypeSource([] { return "m2"; });
  // Values are joined in their own order, not that of the arguments: ("admob", "home", "global",
  // "ca-1") gives click_home_global_admob, then the same with the id ca-1 in place of global. An
  // absent game name logs nothing.
  const Case cases[] = {
      {[] { Facade().LogPlayGame("jelly"); }, {{"play_game", "gameinfo", "jelly"}}},
      {[] { Facade().LogPlayGame(std::nullopt); }, {}},
      {[] { Facade().LogClickNativeAd("admob", "home", "global", "ca-1"); },
       {{"native_ad_action", "money_user_keyinfo", "click_home_global_admob"},
        {"native_ad_action", "money_user_idinfo", "click_home_ca-1_admob"}}},
      {[] { Facade().LogCloseNativeAd("admob", "home", "global", "ca-1"); },
       {{"native_ad_action", "money_user_keyinfo", "close_home_global_admob"},
        {"native_ad_action", "money_user_idinfo", "close_home_ca-1_admob"}}},
      {[] { Facade().LogRegisterNativeAd("admob", "home", "global", "ca-1"); },
       {{"native_ad_register", "money_user_keyinfo", "home_global_admob"},
        {"native_ad_register", "money_user_idinfo", "home_ca-1_admob"}}},
      {[] { Facade().LogClickStandardBanner("max", "top", "global", "b-1"); },
       {{"banner_action", "money_user_keyinfo", "click_top_global_max"},
        {"banner_action", "money_user_idinfo", "click_top_b-1_max"}}},
      {[] { Facade().LogRegisterStandardBanner("max", "top", "global", "b-1"); },
       {{"banner_register", "money_user_keyinfo", "top_global_max"},
        {"banner_register", "money_user_idinfo", "top_b-1_max"}}},
      {[] { Facade().LogVideoDidLoad("rv1", "unity", "success"); },
       {{"video_load_result", "idinfo", "rv1_unity_success"}}},
      {[] { Facade().LogVideoStatus("unlockpic", true); }, {{"video_states", "resultinfo", "unlockpic_1"}}},
      {[] { Facade().LogVideoStatus("unlockpic", false); }, {{"video_states", "resultinfo", "unlockpic_0"}}},
      {[] { Facade().LogWatchVideo("unity", "rv1", "unlockpic"); },
       {{"watch_video", "money_user-keyinfo", "unlockpic_unity_rv1"}}},
      {[] { Facade().LogInterstitialStatus("start", false); }, {{"interstitial_imp_result", "resultinfo", "start_0"}}},
      {[] { Facade().LogInterstitialDidImpression("end", "global", "int1", "admob"); },
       {{"interstitial_register", "money_user-idinfo", "end_int1_admob"}}},
      {[] { Facade().LogDidClickInterstitial("end", "global", "int1", "admob"); },
       {{"interstitial_action", "money_user-keyinfo", "click_end_admob"}}},
      {[] { Facade().LogDidCloseInterstitial("end", "global", "int1", "admob"); },
       {{"interstitial_action", "money_user-keyinfo", "close_end_admob"}}},
  };
  for (const Case& c : cases) {
    Facade().ClearLogged();
    c.call();
    std::vector<std::array<std::string, 3>> got;
    for (const auto& e : Facade().logged()) {
      ASSERT_EQ(e.parameters.size(), 1u);
      got.push_back({e.name, e.parameters.begin()->first, e.parameters.begin()->second});
    }
    EXPECT_EQ(got, c.events);
  }
}

// Each row calls one past the last milestone, so an extra send there would be caught. For
// play_game_, 31 calls must send at 5, 10, 20 and 30 only. No logger is registered, so Facebook
// entries come from the app events alone.
TEST_F(EventLoggerTest, MilestonesSendTheAppEventAtTheirCountsInTheNextFrame) {
  // SetUp emptied the registry, and without this type the first lookup would turn app events off.
  FacebookInit::RegisterType();
  struct Case {
    std::function<void()> call;
    const char* appEvent;
    std::vector<int> sentAt;
    int calls;
  };
  const Case cases[] = {
      {[] { Facade().LogPlayGame("jelly"); }, "play_game_", {5, 10, 20, 30}, 31},
      {[] { Facade().LogWatchVideo("unity", "rv1", "unlockpic"); }, "watch_video_", {1, 2, 3, 5}, 6},
      {[] { Facade().LogInterstitialDidImpression("end", "global", "i1", "admob"); },
       "interstitial_imp_",
       {5, 8, 10, 15},
       16},
      {[] { Facade().LogDidClickInterstitial("end", "global", "i1", "admob"); }, "click_interstitial_", {1, 2, 3}, 4},
      {[] { Facade().LogClickNativeAd("admob", "home", "global", "n1"); }, "click_ad_", {1, 2, 3}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appEvent);
    services->calls.clear();
    std::vector<int> sentAt;
    for (int i = 1; i <= c.calls; ++i) {
      c.call();
      // Queued, not sent in the frame of the call.
      EXPECT_TRUE(FacebookAppEvents().empty());
      Frame();
      std::vector<std::string> sent = FacebookAppEvents();
      if (!sent.empty()) {
        EXPECT_EQ(sent, std::vector<std::string>{c.appEvent});
        sentAt.push_back(i);
      }
      services->calls.clear();
    }
    EXPECT_EQ(sentAt, c.sentAt);
    std::string support(c.appEvent);
    // The event name ends in an underscore but the counter's key does not: play_game_ is counted
    // under AdCampaignEventTimesKey_play_game. The counter holds all 31 calls, not just the 4 that
    // sent.
    support.pop_back();
    EXPECT_EQ(engine().prefs().GetInt(std::string("AdCampaignEventTimesKey_") + support), c.calls);
  }
}

// A lookup that finds no type, or one lacking LogAppEvent, latches facebookUsable to false for
// this facade. Each round resets the facade, so both kinds start unlatched.
TEST_F(EventLoggerTest, AMissingFacebookStartUpTypeTurnsMilestonesOffForTheProcess) {
  struct NotFacebook : engine::NamedType {};
  for (bool wrongType : {false, true}) {
    SCOPED_TRACE(wrongType ? "a type of that name without LogAppEvent" : "no such type");
    ResetAnalytics();
    if (wrongType) engine::TypeRegistry::Instance().Register<NotFacebook>("FacebookInit");
    LogCapture cap;
    Facade().LogAdCampaignSupportEvent("watch_video", nullptr);
    EXPECT_FALSE(Facade().facebookUsable());
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
    // Found later: still off, one debug line per attempt; the counts go on.
    FacebookInit::RegisterType();
    cap.Clear();
    Facade().LogAdCampaignSupportEvent("watch_video", nullptr);
    EXPECT_TRUE(cap.ContainsText("Facebook app events are off; watch_video_ not sent"));
    EXPECT_TRUE(FacebookAppEvents().empty());
  }
  // Two calls in each of two rounds make 4: ResetAnalytics leaves preferences alone, and calls
  // count even while app events are off.
  EXPECT_EQ(engine().prefs().GetInt("AdCampaignEventTimesKey_watch_video"), 4);

  // With the start-up type but the SDK not initialized, nothing is sent and nothing latches.
  ResetAnalytics();
  FacebookInit::RegisterType();
  // An SDK that is not initialized is a passing state, unlike a missing type, so a later call may
  // still send.
  services->facebookInitialized = false;
  Facade().LogAdCampaignSupportEvent("x", nullptr);
  EXPECT_TRUE(Facade().facebookUsable());
  EXPECT_TRUE(FacebookAppEvents().empty());
  FacebookInit().Init("fb-123");
  EXPECT_EQ(services->facebookAppId, "fb-123");
  Facade().LogAdCampaignSupportEvent("x", nullptr);
  EXPECT_EQ(FacebookAppEvents(), std::vector<std::string>{"x_"});
  // Nothing for an empty or absent support event, not even a count.
  Facade().LogAdCampaignSupportEvent("", nullptr);
  Facade().LogAdCampaignSupportEvent(std::nullopt, nullptr);
  // The counter key is the prefix plus the event name, so an empty name would have been counted
  // under the bare prefix.
  EXPECT_FALSE(engine().prefs().HasKey("AdCampaignEventTimesKey_"));
}

// Three rounds: no type under the name, a type of the wrong kind, then the recorder's own. The
// logger is added once, before any configuration, and a failed lookup does not stick, since
// ConfigUmeng looks again every time.
TEST_F(EventLoggerTest, UmengIsFoundByTypeNameOrDropped) {
  struct NotUmeng : engine::NamedType {};
  Facade().AddEventLogger<UmengEventLogger>();
  for (int variant = 0; variant < 3; ++variant) {
    services->calls.clear();
    engine::TypeRegistry::Instance().Unregister("UmengEventLoggerInternal");
    if (variant == 1) engine::TypeRegistry::Instance().Register<NotUmeng>("UmengEventLoggerInternal");
    if (variant == 2) services->RegisterUmeng();
    UmengEventLogger::ConfigUmeng("key-" + std::to_string(variant), "group_3", true);
    EXPECT_EQ(UmengEventLogger::appKey(), "key-" + std::to_string(variant));
    EXPECT_EQ(UmengEventLogger::channelId(), "group_3");
    Facade().LogEvent("E", "k", "v");
    Facade().OnGamePay(1, 2, 3);
    if (variant < 2) {
      // Without an internal logger, E and OnGamePay are dropped quietly, although the key and
      // channel were stored.
      EXPECT_FALSE(UmengEventLogger::internal());
      EXPECT_TRUE(services->calls.empty());
    } else {
      EXPECT_EQ(services->Trace(), (std::vector<std::string>{"Umeng:ConfigUmeng", "Umeng:E", "Umeng:OnGamePay"}));
      EXPECT_EQ(services->calls[0].parameters,
                (json{{"appKey", "key-2"}, {"channelId", "group_3"}, {"logEnabled", true}}));
    }
  }
}

}  // namespace
