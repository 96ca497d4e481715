// The remote configuration's sections: defaults, partial replies, wrong kinds, the
// JSON names of the ad network sections, bounded input and the "set_config" message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/OrvaConfigCache.h"
#include "backend/OrvaMessageCenter.h"
#include "backend/OrvaRemoteConfig.h"
#include "engine/core/Singleton.h"
#include "engine/util/Log.h"
#include "tests/common/EngineTest.h"

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;
using OrvaClient::OrvaConfigCache;
using OrvaClient::OrvaMessageCenter;
using OrvaClient::OrvaRemoteConfig;
using ::testing::HasSubstr;

namespace {

// ToJson returns an ordered object. Going through text turns it into the ordinary kind, where the
// order of keys plays no part in a comparison, so the expected documents can list keys in any
// order.
json Plain(const nlohmann::ordered_json& j) { return json::parse(j.dump()); }

// The complete document that an untouched configuration writes. Null marks a block that is absent,
// as opposed to one present with default values. Comparing whole documents means that a new field,
// or a changed default, has to be entered here too.
const json kDefaults = json::parse(R"({
  "ads_display_config": {"big_win": null, "fill_big_win": null, "after_reward": null, "idle_bonus_display": null,
    "after_stars": null, "stage_period_1": null, "stage_period_2": null, "stage_period_3": null,
    "stage_period_4": null, "clear_daily_puzzle": null, "after_upgrade": null, "after_game_over": null,
    "stage_periods": ""},
  "native_ads_config": {"fb": null, "mv": null, "weinis": null, "mopub": null, "admob": null, "yeahmobi": null,
    "lightmobi": null, "baidu": null},
  "video_config": {"sdk_config": null, "placement_config": null, "management_config": null},
  "interstitial_ads_config": {"sdk_config": null, "placement_config": null, "management_config": null},
  "banner_config": {"sdk_config": null, "placement_config": null, "management_config": null},
  "ow_config": {"offerwall_list": {}},
  "switchers_config": {"special_home": null, "harmless_style": null, "redeem": null, "rank": null,
    "feedback": null, "reward_reminder": null, "bgm": null, "bomb_click": null,
    "bomb_click_android_fakeios": null, "enable_first_launch_button": true, "Interstitial_Play_Interval": 15,
    "Interstitial_StartPlay_Radio_v1": 0, "Interstitial_EndPlay_Radio_v1": 0.4000000059604645,
    "enable_slime_switcher": false, "enable_asmr_bubble": true, "enable_asmr_glass": true,
    "enable_slime_starbox": true},
  "misc_config": {"event_open_level": 0, "free_stars": 0, "save_life_times": 2, "feedback_email": "",
    "ad_sdk_event_percentage": 0},
  "ui_params_config": {},
  "bonus_config": {"like_bonus": null, "task_reward_list": []}
})");

// What one network's block looks like when it is present but nothing in it was set. It is kept as
// text so that it can be spliced into larger JSON strings.
const char* kSdkDefaults = R"({"app_id": "", "api_key": "", "id_failure_retry_interval": 0,
  "id_max_failure_count": 0, "id_max_continous_failure_count": 0, "max_concurrent_placement_number": 0})";

class OrvaRemoteConfigTest : public testing_support::EngineTest {
 protected:
  // These tests also go through the cache singleton, so it is dropped around each of them, before
  // the base setup and after the base teardown.
  void SetUp() override {
    engine::Singleton<OrvaConfigCache>::ResetForTesting();
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Singleton<OrvaConfigCache>::ResetForTesting();
  }
};

// Four routes must agree on the same defaults: a newly built object, the cache before a reload, an
// empty reply, and a reply whose sections are null.
TEST_F(OrvaRemoteConfigTest, EverySectionStartsWithItsDefaults) {
  EXPECT_EQ(Plain(OrvaRemoteConfig().ToJson()), kDefaults);
  EXPECT_EQ(Plain(OrvaConfigCache::Instance().RemoteConfig()->ToJson()), kDefaults);
  auto empty = OrvaRemoteConfig::Parse("{}");
  ASSERT_TRUE(empty);
  EXPECT_EQ(Plain(empty->ToJson()), kDefaults);
  // A section given as null keeps its defaults too (switchers_config aside: no block).
  auto nulls = OrvaRemoteConfig::Parse(R"({"video_config": null, "misc_config": null, "ow_config": null})");
  ASSERT_TRUE(nulls);
  EXPECT_EQ(Plain(nulls->ToJson()), kDefaults);
}

TEST_F(OrvaRemoteConfigTest, PartialRepliesKeepTheDefaultsOfEverythingTheyLeaveOut) {
  struct Case {
    const char* reply;
    const char* pointer;  // the only part of the configuration that differs from the defaults
    std::string expected;
  };
  // A std::string, because the "max" case joins it to literals with +, which two plain character
  // pointers do not allow.
  const std::string sdk = kSdkDefaults;
  // Naming a block, even as an empty object, brings it into being with defaults for its other
  // fields, while its siblings stay null: "max": {} yields a full network block. The networks
  // differ between sections; fyber, for example, appears under interstitial ads but not under
  // video. An offerwall given as null is left out of the list instead of being kept as null. In
  // the last case the content of ui_params_config and an unknown section are accepted and dropped,
  // so nothing differs from the defaults.
  const Case cases[] = {
      {R"({"video_config": {"sdk_config": {"unity": {"app_id": "u1"}}}})", "/video_config/sdk_config",
       R"({"vungle": null, "unity": {"app_id": "u1", "api_key": "", "id_failure_retry_interval": 0,
         "id_max_failure_count": 0, "id_max_continous_failure_count": 0, "max_concurrent_placement_number": 0},
         "adcolony": null, "ironsource": null, "applovin": null, "facebook": null, "admob": null,
         "chartboost": null, "mira": null, "max": null, "bytedance": null, "mintegral": null})"},
      {R"({"video_config": {"placement_config": {"global": ["unity#A#2", "admob#B"]}}})",
       "/video_config/placement_config", R"({"global": ["unity#A#2", "admob#B"], "negative": []})"},
      {R"({"interstitial_ads_config": {"sdk_config": {"fyber": {"id_max_failure_count": 7}}}})",
       "/interstitial_ads_config/sdk_config",
       R"({"ironsource": null, "admob": null, "facebook": null, "applovin": null,
         "fyber": {"app_id": "", "api_key": "", "id_failure_retry_interval": 0, "id_max_failure_count": 7,
           "id_max_continous_failure_count": 0, "max_concurrent_placement_number": 0},
         "vungle": null, "unity": null, "mira": null, "max": null, "bytedance": null, "mintegral": null})"},
      {R"({"interstitial_ads_config": {"management_config": {"cap_reset_interval": 600}}})",
       "/interstitial_ads_config/management_config", R"({"platform_cache_count": 0, "cap_reset_interval": 600})"},
      {R"({"banner_config": {"sdk_config": {"max": {}}}})", "/banner_config/sdk_config",
       R"({"admob": null, "facebook": null, "unity": null, "applovin": null, "max": )" + sdk + "}"},
      {R"({"native_ads_config": {"fb": {"enable": true, "placement": {"launch": "L"}}}})", "/native_ads_config/fb",
       R"({"enable": true, "priority": 0, "config": null, "placement": {"launch": "L", "big_win": "",
         "get_coins": "", "negative": "", "home_top_banner": "", "main_game_banner": "", "game_pause": ""}})"},
      {R"({"ads_display_config": {"big_win": {"effect_requirement": {"day": 3}}}})", "/ads_display_config/big_win",
       R"({"enable": false, "effect_requirement": {"day": 3, "level": 0}, "display_order": ""})"},
      {R"({"ow_config": {"offerwall_list": {"tap": {"enable": true}, "gone": null}}})", "/ow_config/offerwall_list",
       R"({"tap": {"app_id": "", "client_secret": "", "enable": true}})"},
      {R"({"bonus_config": {"like_bonus": {"reward": 50}, "task_reward_list": [{"task_name": "daily"}]}})",
       "/bonus_config",
       R"({"like_bonus": {"enable": false, "reward": 50, "effect_requirement": null, "title": "", "message": ""},
         "task_reward_list": [{"task_name": "daily", "coins_reward": ""}]})"},
      {R"({"misc_config": {"free_stars": 3}})", "/misc_config/free_stars", "3"},
      {R"({"switchers_config": {"enable_slime_switcher": true}})", "/switchers_config/enable_slime_switcher", "true"},
      {R"({"ui_params_config": {"anything": [1, 2]}, "future_section": {"x": 1}})", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    std::string error;
    auto config = OrvaRemoteConfig::Parse(c.reply, &error);
    ASSERT_TRUE(config) << error;
    json expected = kDefaults;
    // Replaces the one differing part in a copy of the defaults, so the comparison below also
    // proves that nothing else moved. An empty pointer would address the whole document, and
    // parsing its empty expected text would throw, so that case skips the step.
    if (*c.pointer) expected[json::json_pointer(c.pointer)] = json::parse(c.expected);
    EXPECT_EQ(Plain(config->ToJson()), expected);
  }
}

TEST_F(OrvaRemoteConfigTest, ValuesOfTheWrongKindAreErrorsNamingTheirPath) {
  struct Case {
    const char* reply;
    const char* error;
  };
  // A wrong block is named by its dotted path. A wrong value is named by the path of the block
  // around it, followed by the key in quotes. List entries carry their index, counted from zero:
  // in [{}, "x"] the second entry is at fault, giving task_reward_list[1]. Strictness reaches into
  // blocks that are otherwise ignored, as ui_params_config must still be an object. The last two
  // cases fail before a section is read, at the top-level kind and at the JSON syntax.
  const Case cases[] = {
      {R"({"video_config": {"sdk_config": []}})", "video_config.sdk_config: must be an object"},
      {R"({"video_config": {"sdk_config": {"unity": "x"}}})", "video_config.sdk_config.unity: must be an object"},
      {R"({"video_config": {"sdk_config": {"admob": {"id_max_failure_count": "3"}}}})",
       "video_config.sdk_config.admob: \"id_max_failure_count\" must be an integer"},
      {R"({"video_config": {"sdk_config": {"admob": {"app_id": 5}}}})",
       "video_config.sdk_config.admob: \"app_id\" must be a string"},
      {R"({"video_config": {"placement_config": {"global": "unity#A"}}})",
       "video_config.placement_config: \"global\" must be a list of strings"},
      {R"({"video_config": {"placement_config": {"global": ["unity#A", 1]}}})",
       "video_config.placement_config: \"global\" must be a list of strings"},
      {R"({"interstitial_ads_config": {"management_config": {"cap_reset_interval": 1.5}}})",
       "interstitial_ads_config.management_config: \"cap_reset_interval\" must be an integer"},
      {R"({"banner_config": "x"})", "banner_config: must be an object"},
      {R"({"native_ads_config": {"fb": {"priority": true}}})", "native_ads_config.fb: \"priority\" must be an integer"},
      {R"({"native_ads_config": {"fb": {"config": {"token": {}}}}})",
       "native_ads_config.fb.config: \"token\" must be a string"},
      {R"({"ads_display_config": {"big_win": {"effect_requirement": {"day": "1"}}}})",
       "ads_display_config.big_win.effect_requirement: \"day\" must be an integer"},
      {R"({"ads_display_config": {"stage_periods": []}})", "ads_display_config: \"stage_periods\" must be a string"},
      {R"({"ow_config": {"offerwall_list": []}})", "ow_config: \"offerwall_list\" must be an object"},
      {R"({"ow_config": {"offerwall_list": {"tap": 1}}})", "ow_config.offerwall_list.tap: must be an object"},
      {R"({"bonus_config": {"task_reward_list": {}}})", "bonus_config: \"task_reward_list\" must be a list of objects"},
      {R"({"bonus_config": {"task_reward_list": [{}, "x"]}})", "bonus_config.task_reward_list[1]: must be an object"},
      {R"({"ui_params_config": 3})", "ui_params_config: must be an object"},
      {"[]", "remote config: must be an object"},
      {R"({"video_config": )", "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    std::string error;
    // One bad value refuses the whole reply; no partly filled configuration is returned.
    EXPECT_FALSE(OrvaRemoteConfig::Parse(c.reply, &error));
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

TEST_F(OrvaRemoteConfigTest, DeepOrHugeInputIsRefusedWithoutBeingWalked) {
  std::string error;
  // Deep in a key nobody reads, and deep inside an ad section.
  for (const std::string prefix : {R"({"future":)", R"({"video_config":{"sdk_config":)"}) {
    // The brackets and braces are balanced, so the text is valid JSON and its depth is the reason
    // for refusing it. Walking 100000 levels by recursion could exhaust the stack, which is why
    // the limit has to hold even for a key that is not read.
    std::string deep = prefix + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The video prefix opens two objects where the other opens one, so it needs a second closing
    // brace.
    if (prefix.find("video") != std::string::npos) deep += "}";
    EXPECT_FALSE(OrvaRemoteConfig::Parse(deep, &error));
    EXPECT_THAT(error, HasSubstr("nested deeper"));
  }
  // The letters alone fill the whole allowance, and the JSON around them adds another 37 bytes, so
  // the text is just over the limit. It is otherwise well formed, with a string where a string
  // belongs.
  std::string huge =
      R"({"misc_config":{"feedback_email":")" + std::string(OrvaRemoteConfig::kMaxJsonBytes, 'a') + "\"}}";
  EXPECT_FALSE(OrvaRemoteConfig::Parse(huge, &error));
  EXPECT_THAT(error, HasSubstr("too large"));
  LogCapture cap;
  // The same limit holds on the way through the cache: the reason comes back to the caller and the
  // defaults stay in force.
  EXPECT_THAT(OrvaConfigCache::Instance().setConfig(huge), HasSubstr("too large"));
  EXPECT_EQ(Plain(OrvaConfigCache::Instance().RemoteConfig()->ToJson()), kDefaults);
}

TEST_F(OrvaRemoteConfigTest, EveryFieldRoundTripsUnderItsJsonName) {
  // Written out in full because the output must equal it exactly; a field left out here would
  // appear in the output with its default and fail the test. It also records where similar blocks
  // differ: an interstitial placement has no "negative" list although video and banner have one,
  // and the effect_requirement of like_bonus has a level but no day. Fractions such as 0.5 and
  // 0.75 have exact binary forms, so rounding cannot blur the comparison.
  const json full = json::parse(std::string(R"({
    "ads_display_config": {"big_win": {"enable": true, "effect_requirement": {"day": 2, "level": 5},
      "display_order": "video,interstitial"}, "fill_big_win": null, "after_reward": null,
      "idle_bonus_display": null, "after_stars": null, "stage_period_1": null, "stage_period_2": null,
      "stage_period_3": null, "stage_period_4": {"enable": false, "effect_requirement": null, "display_order": ""},
      "clear_daily_puzzle": null, "after_upgrade": null, "after_game_over": null, "stage_periods": "1,5,9"},
    "native_ads_config": {"fb": null, "mv": null, "weinis": null, "mopub": null,
      "admob": {"enable": true, "priority": 2, "config": {"app_id": "na", "token": "tk"},
        "placement": {"launch": "a", "big_win": "b", "get_coins": "c", "negative": "d", "home_top_banner": "e",
          "main_game_banner": "f", "game_pause": "g"}},
      "yeahmobi": null, "lightmobi": null, "baidu": null},
    "video_config": {"sdk_config": {"vungle": null, "unity": )") +
                                kSdkDefaults + R"(, "adcolony": null,
        "ironsource": {"app_id": "is", "api_key": "k", "id_failure_retry_interval": 30, "id_max_failure_count": 9,
          "id_max_continous_failure_count": 4, "max_concurrent_placement_number": 2},
        "applovin": null, "facebook": null, "admob": null, "chartboost": null, "mira": null, "max": null,
        "bytedance": null, "mintegral": null},
      "placement_config": {"global": ["ironsource#V1#3", "unity#V2"], "negative": ["x"]},
      "management_config": {"platform_cache_count": 2, "cap_reset_interval": 900}},
    "interstitial_ads_config": {"sdk_config": {"ironsource": null, "admob": )" +
                                kSdkDefaults + R"(,
        "facebook": null, "applovin": null, "fyber": null, "vungle": null, "unity": null, "mira": null, "max": null,
        "bytedance": null, "mintegral": null},
      "placement_config": {"global": ["admob#I1#1"]}, "management_config": null},
    "banner_config": {"sdk_config": null, "placement_config": {"global": [], "negative": ["n"]},
      "management_config": null},
    "ow_config": {"offerwall_list": {"a": {"app_id": "o", "client_secret": "s", "enable": true}}},
    "switchers_config": {"special_home": {"enable": true}, "harmless_style": null, "redeem": null, "rank": null,
      "feedback": null, "reward_reminder": null, "bgm": {"enable": false}, "bomb_click": null,
      "bomb_click_android_fakeios": null, "enable_first_launch_button": false, "Interstitial_Play_Interval": 20,
      "Interstitial_StartPlay_Radio_v1": 0.5, "Interstitial_EndPlay_Radio_v1": 0.75, "enable_slime_switcher": true,
      "enable_asmr_bubble": false, "enable_asmr_glass": false, "enable_slime_starbox": false},
    "misc_config": {"event_open_level": 3, "free_stars": 4, "save_life_times": 5, "feedback_email": "f@x",
      "ad_sdk_event_percentage": 60},
    "ui_params_config": {},
    "bonus_config": {"like_bonus": {"enable": true, "reward": 9, "effect_requirement": {"level": 4},
      "title": "t", "message": "m"}, "task_reward_list": [{"task_name": "a", "coins_reward": "10"}]}
  })");
  std::string error;
  // FromJson takes an already parsed document, whereas Parse starts from text, so the size of the
  // text plays no part here.
  auto config = OrvaRemoteConfig::FromJson(full, &error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(Plain(config->ToJson()), full);
  // The round trip would also pass if two fields were swapped both in reading and in writing, so a
  // few values are checked through the typed members as well.
  EXPECT_EQ(config->video_config.sdk_config->ironsource->max_concurrent_placement_number, 2);
  // admob is null under video but filled under interstitial ads, which shows that the two sections
  // do not leak into each other.
  EXPECT_FALSE(config->video_config.sdk_config->admob);

  // The interstitial section reads as a video section (same shape; its extra networks
  // are ignored), as app setup converts it.
  auto asVideo = OrvaClient::OrvaVideoAdsConfig::FromJson(Plain(config->interstitial_ads_config.ToJson()), &error);
  ASSERT_TRUE(asVideo) << error;
  ASSERT_TRUE(asVideo->sdk_config && asVideo->sdk_config->admob);
  EXPECT_EQ(asVideo->placement_config->global, std::vector<std::string>{"admob#I1#1"});
  // The interstitial section writes no "negative" key, so the video type falls back to its
  // default, an empty list.
  EXPECT_TRUE(asVideo->placement_config->negative.empty());
}

TEST_F(OrvaRemoteConfigTest, SetConfigByNameShowsCredentialsOnlyMasked) {
  auto names = OrvaMessageCenter::Messages();
  // The test registers no handler itself; the name has to be known to the message center already.
  EXPECT_NE(std::find(names.begin(), names.end(), "set_config"), names.end());
  int reloads = 0;
  OrvaConfigCache::Instance().AddConfigReLoadedObserver([&] { ++reloads; });

  // Both credentials contain the word "hidden", so a single search over the log finds either of
  // them. app_id is an ordinary value and must stay readable.
  const std::string reply = R"({"video_config":{"sdk_config":{"unity":{"app_id":"app-7","api_key":"K-hidden"}}},)"
                            R"("ow_config":{"offerwall_list":{"w":{"client_secret":"S-hidden"}}}})";
  LogCapture cap;
  // The payload reaches setConfig by message name, and its result comes back as the answer, so a
  // sender can tell success from an error text.
  EXPECT_EQ(OrvaMessageCenter::Send("set_config", reply), "complete");
  EXPECT_EQ(reloads, 1);
  auto config = OrvaConfigCache::Instance().RemoteConfig();
  // Masking concerns the log text alone. The stored configuration must keep the real values, since
  // a masked key would be useless to whoever reads it from there.
  EXPECT_EQ(config->video_config.sdk_config->unity->api_key, "K-hidden");
  EXPECT_EQ(config->ow_config.offerwall_list.at("w").client_secret, "S-hidden");

  bool logged = false;
  // Goes through all captured lines, not just the one expected to show the reply, so a credential
  // in some other message fails the test too.
  for (const engine::LogLine& l : cap.Lines()) {
    EXPECT_EQ(l.text.find("hidden"), std::string::npos) << l.text;
    // rfind with position 0 can match at the very start and nowhere else, so this is a test for
    // the prefix.
    if (l.text.rfind("Did Set Config ", 0) == 0) {
      logged = true;
      // The prefix "Did Set Config " is 15 characters long. What follows has to parse as JSON, so
      // masking must replace values without damaging the document.
      json shown = json::parse(l.text.substr(15));
      EXPECT_EQ(shown["video_config"]["sdk_config"]["unity"]["api_key"], "***");
      EXPECT_EQ(shown["video_config"]["sdk_config"]["unity"]["app_id"], "app-7");
    }
  }
  // Without this the checks inside the loop would pass unnoticed if the line were never logged.
  EXPECT_TRUE(logged);

  // An unknown name gives no value at all, which a sender can tell from a handler that answered
  // with an error text. The warning names the message that found no handler.
  EXPECT_EQ(OrvaMessageCenter::Send("no_such_message", "{}"), std::nullopt);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "message \"no_such_message\" has no handler"));
}

}  // namespace
