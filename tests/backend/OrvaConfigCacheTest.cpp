/*
 * Checks how the cached remote configuration is replaced, refused and announced. A JSON reply goes
 * through setConfig, which either returns "complete" and publishes a new configuration, or returns
 * an error text, logs it and leaves the old one in place. Observers run after an accepted reload,
 * whether it came as JSON or as a ready object through ReloadConfig. A reply is read against the
 * built-in defaults, not against the configuration it replaces. The cache is a singleton, so the
 * fixture discards it before and after a test; otherwise one test's configuration and observers
 * would reach the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/OrvaConfigCache.h"
#include "backend/OrvaRemoteConfig.h"
#include "engine/core/Singleton.h"
#include "engine/util/Log.h"
#include "tests/common/EngineTest.h"

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;
using OrvaClient::OrvaConfigCache;
using OrvaClient::OrvaRemoteConfig;
using OrvaClient::OrvaSwitcherConfig;
using ::testing::HasSubstr;

namespace {

class OrvaConfigCacheTest : public testing_support::EngineTest {
 protected:
  // Dropped ahead of the base setup, so anything that asks for the cache during that setup already
  // gets a fresh one.
  void SetUp() override {
    engine::Singleton<OrvaConfigCache>::ResetForTesting();
    EngineTest::SetUp();
  }
  // The mirror of SetUp: the base is torn down while the cache still exists, and the cache goes
  // last.
  void TearDown() override {
    EngineTest::TearDown();
    engine::Singleton<OrvaConfigCache>::ResetForTesting();
  }
  static OrvaConfigCache& Cache() { return OrvaConfigCache::Instance(); }
};

// slimeSwitcher is the one value a caller may expect to differ, so a test that turns that switch
// on can still check that the other fields kept their defaults.
void ExpectDefaultSwitches(const OrvaSwitcherConfig& s, bool slimeSwitcher = false) {
  // The fields from here to bomb_click_android_fakeios are optional blocks, so EXPECT_FALSE means
  // that the block is absent, not that its enable flag is off.
  EXPECT_FALSE(s.special_home);
  EXPECT_FALSE(s.harmless_style);
  EXPECT_FALSE(s.redeem);
  EXPECT_FALSE(s.rank);
  EXPECT_FALSE(s.feedback);
  EXPECT_FALSE(s.reward_reminder);
  EXPECT_FALSE(s.bgm);
  EXPECT_FALSE(s.bomb_click);
  EXPECT_FALSE(s.bomb_click_android_fakeios);
  EXPECT_TRUE(s.enable_first_launch_button);
  EXPECT_EQ(s.Interstitial_Play_Interval, 15);
  EXPECT_EQ(s.Interstitial_StartPlay_Radio_v1, 0.0);
  // This is 0.4 rounded to single precision and widened to double. The comparison is exact, so
  // writing 0.4 here would fail.
  EXPECT_EQ(s.Interstitial_EndPlay_Radio_v1, 0.4000000059604645);
  EXPECT_EQ(s.enable_slime_switcher, slimeSwitcher);
  EXPECT_TRUE(s.enable_asmr_bubble);
  EXPECT_TRUE(s.enable_asmr_glass);
  EXPECT_TRUE(s.enable_slime_starbox);
}

TEST_F(OrvaConfigCacheTest, DefaultsBeforeAnyReload) {
  auto config = Cache().RemoteConfig();
  ASSERT_TRUE(config);
  ASSERT_TRUE(config->switchers_config);
  ExpectDefaultSwitches(*config->switchers_config);
  EXPECT_EQ(config->misc_config.save_life_times, 2);
  EXPECT_EQ(config->misc_config.event_open_level, 0);
  EXPECT_EQ(config->misc_config.feedback_email, "");
}

TEST_F(OrvaConfigCacheTest, ReplyWithOneSwitchKeepsTheOtherDefaults) {
  int calls = 0;
  // The observer refers to a local of this test, so it must not outlive the test body in a cache
  // that reloads again; the reset in TearDown drops it.
  Cache().AddConfigReLoadedObserver([&] { ++calls; });
  const std::string reply = R"({"switchers_config":{"enable_slime_switcher":true}})";
  LogCapture cap;
  EXPECT_EQ(Cache().setConfig(reply), "complete");
  // The reply has no credentials in it, so the log is expected to show it unchanged.
  // OrvaRemoteConfigTest covers replies whose log line is masked.
  EXPECT_TRUE(cap.Contains(LogLevel::Info, "Did Set Config " + reply));
  EXPECT_TRUE(cap.Contains(LogLevel::Info, "did reload config"));
  EXPECT_EQ(calls, 1);
  auto config = Cache().RemoteConfig();
  ASSERT_TRUE(config->switchers_config);
  ExpectDefaultSwitches(*config->switchers_config, true);
  EXPECT_EQ(config->misc_config.save_life_times, 2);
}

TEST_F(OrvaConfigCacheTest, ReloadReplacesTheWholeConfiguration) {
  ASSERT_EQ(Cache().setConfig(R"({"switchers_config":{"Interstitial_Play_Interval":30},
      "misc_config":{"save_life_times":5,"feedback_email":"help@example.com"}})"),
            "complete");
  EXPECT_EQ(Cache().RemoteConfig()->switchers_config->Interstitial_Play_Interval, 30);
  EXPECT_EQ(Cache().RemoteConfig()->misc_config.feedback_email, "help@example.com");
  // Keeps the first configuration alive across the second reload, to show that a reload publishes
  // a new object and does not edit the one readers already hold.
  auto held = Cache().RemoteConfig();

  // This reply leaves out both values set before. The interval goes from 30 back to 15 and
  // save_life_times from 5 back to 2, while the held object still says 5.
  ASSERT_EQ(Cache().setConfig(R"({"switchers_config":{"enable_asmr_glass":false}})"), "complete");
  auto config = Cache().RemoteConfig();
  EXPECT_EQ(config->switchers_config->Interstitial_Play_Interval, 15);
  EXPECT_FALSE(config->switchers_config->enable_asmr_glass);
  EXPECT_EQ(config->misc_config.save_life_times, 2);
  EXPECT_EQ(held->misc_config.save_life_times, 5);
}

TEST_F(OrvaConfigCacheTest, NullReloadIsIgnored) {
  int calls = 0;
  Cache().AddConfigReLoadedObserver([&] { ++calls; });
  auto before = Cache().RemoteConfig();
  LogCapture cap;
  Cache().ReloadConfig(nullptr);
  // Compares the pointers, not the contents: an equal copy put in its place would fail here.
  EXPECT_EQ(Cache().RemoteConfig(), before);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(cap.ContainsText("did reload config"));
}

TEST_F(OrvaConfigCacheTest, BadRepliesKeepTheCurrentConfiguration) {
  struct Case {
    std::string json;
    std::string error;
  };
  // The error is matched as a part of the returned text, so some cases give the whole path and
  // others just the telling words. Wrong kinds are not converted: "15", 15.5 and null are all
  // refused as an integer, and 1 is refused as a boolean. 3000000000 is a whole number but lies
  // above the int maximum of 2147483647.
  const Case cases[] = {
      {R"({"switchers_config":)", "malformed JSON"},
      {R"([1,2])", "must be an object"},
      {R"({"switchers_config":true})", "switchers_config: must be an object"},
      {R"({"switchers_config":{"Interstitial_Play_Interval":"15"}})",
       "switchers_config: \"Interstitial_Play_Interval\" must be an integer"},
      {R"({"switchers_config":{"Interstitial_Play_Interval":15.5}})", "\"Interstitial_Play_Interval\""},
      {R"({"switchers_config":{"Interstitial_Play_Interval":3000000000}})", "within the int range"},
      {R"({"switchers_config":{"Interstitial_Play_Interval":null}})", "\"Interstitial_Play_Interval\""},
      {R"({"switchers_config":{"enable_asmr_glass":1}})", "\"enable_asmr_glass\" must be a boolean"},
      {R"({"switchers_config":{"Interstitial_EndPlay_Radio_v1":"0.5"}})", "must be a number"},
      {R"({"switchers_config":{"special_home":{"enable":"yes"}}})",
       "switchers_config.special_home: \"enable\" must be a boolean"},
      {R"({"switchers_config":{"bgm":true}})", "switchers_config.bgm: must be an object"},
      {R"({"misc_config":{"save_life_times":"3"}})", "misc_config: \"save_life_times\""},
      {R"({"misc_config":{"feedback_email":7}})", "misc_config: \"feedback_email\" must be a string"},
      {R"({"video_config":[]})", "video_config: must be an object"},
  };
  // Starts from an interval of 40 instead of the default 15, so a bad reply that reset the cache
  // to defaults would be noticed. The observer is added after this reload, which keeps its count
  // at zero.
  ASSERT_EQ(Cache().setConfig(R"({"switchers_config":{"Interstitial_Play_Interval":40}})"), "complete");
  auto before = Cache().RemoteConfig();
  int calls = 0;
  Cache().AddConfigReLoadedObserver([&] { ++calls; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture cap;
    std::string result = Cache().setConfig(c.json);
    EXPECT_THAT(result, HasSubstr(c.error));
    // The text handed back to the caller and the one logged as an error must be the same.
    EXPECT_TRUE(cap.Contains(LogLevel::Error, result));
    EXPECT_EQ(Cache().RemoteConfig(), before);
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(OrvaConfigCacheTest, FromJsonReadsSwitchesAndNullBlocks) {
  std::string error;
  // An empty object and null mean different things for a switch block: bgm comes out present with
  // enable false, while rank comes out absent. The integer 1 is accepted for a field that holds a
  // fraction. A null feedback_email keeps its default, and the unknown future_section is ignored.
  auto config = OrvaRemoteConfig::FromJson(
      {{"switchers_config",
        {{"special_home", {{"enable", true}}},
         {"bgm", json::object()},
         {"rank", nullptr},
         {"Interstitial_StartPlay_Radio_v1", 1},
         {"Interstitial_EndPlay_Radio_v1", 0.25}}},
       {"misc_config",
        {{"event_open_level", 4}, {"free_stars", 9}, {"ad_sdk_event_percentage", 30}, {"feedback_email", nullptr}}},
       {"bonus_config", nullptr},
       {"future_section", {{"x", 1}}}},
      &error);
  ASSERT_TRUE(config) << error;
  const OrvaSwitcherConfig& s = *config->switchers_config;
  ASSERT_TRUE(s.special_home);
  EXPECT_TRUE(s.special_home->enable);
  ASSERT_TRUE(s.bgm);
  EXPECT_FALSE(s.bgm->enable);
  EXPECT_FALSE(s.rank);
  EXPECT_EQ(s.Interstitial_StartPlay_Radio_v1, 1.0);
  EXPECT_EQ(s.Interstitial_EndPlay_Radio_v1, 0.25);
  EXPECT_EQ(s.Interstitial_Play_Interval, 15);
  EXPECT_EQ(config->misc_config.event_open_level, 4);
  EXPECT_EQ(config->misc_config.free_stars, 9);
  EXPECT_EQ(config->misc_config.ad_sdk_event_percentage, 30);
  EXPECT_EQ(config->misc_config.save_life_times, 2);
  EXPECT_EQ(config->misc_config.feedback_email, "");
  EXPECT_FALSE(config->bonus_config.like_bonus);

  // For switchers_config, null and missing differ: null removes the block and is written back as
  // null, while a reply without the key gets a block filled with defaults. Readers therefore have
  // to test the pointer before using it.
  auto noBlock = OrvaRemoteConfig::FromJson({{"switchers_config", nullptr}}, &error);
  ASSERT_TRUE(noBlock) << error;
  EXPECT_FALSE(noBlock->switchers_config);
  EXPECT_TRUE(noBlock->ToJson()["switchers_config"].is_null());
  auto empty = OrvaRemoteConfig::FromJson(json::object(), &error);
  ASSERT_TRUE(empty && empty->switchers_config);
  ExpectDefaultSwitches(*empty->switchers_config);
}

TEST_F(OrvaConfigCacheTest, ObserversRunInOrderAndCanBeRemoved) {
  std::vector<std::string> calls;
  auto a = Cache().AddConfigReLoadedObserver([&] { calls.push_back("a"); });
  // Declared before the observer because the id is known once the registration has returned. The
  // lambda captures it by reference and so reads the assigned value when it runs.
  OrvaConfigCache::ObserverId self = 0;
  self = Cache().AddConfigReLoadedObserver([&] {
    // Runs unlocked: reading the config and removing itself must not deadlock.
    calls.push_back(Cache().RemoteConfig()->switchers_config->enable_slime_switcher ? "self:on" : "self:off");
    Cache().RemoveConfigReLoadedObserver(self);
  });
  Cache().AddConfigReLoadedObserver([&] { calls.push_back("c"); });

  ASSERT_EQ(Cache().setConfig(R"({"switchers_config":{"enable_slime_switcher":true}})"), "complete");
  // "c" still has its turn although the observer before it removed itself in the middle of the
  // round.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "self:on", "c"}));

  calls.clear();
  Cache().RemoveConfigReLoadedObserver(a);
  // An id that was never handed out is ignored and must not disturb the remaining observers.
  Cache().RemoveConfigReLoadedObserver(12345);
  // With "a" removed here and the second observer removed by itself, "c" is what remains.
  // ReloadConfig announces a ready object just as setConfig does.
  Cache().ReloadConfig(std::make_shared<OrvaRemoteConfig>());
  EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

}  // namespace
