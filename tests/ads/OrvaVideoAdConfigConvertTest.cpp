/*
 * Checks how the ad section of the remote config becomes the model that the mediation starts from.
 * A placement text of the form platform#id#cap is parsed by itself first, then whole JSON sections
 * go through FromJson and toInitializationModel. Texts that cannot be used are logged and left out
 * without failing the section, whereas a section without sdk_config gives no model. Interstitial
 * sections are first turned into the video type and then take the same path. Log output is
 * captured because it is part of what is checked, including that credentials stay out of it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/OrvaMonetizationAdsLog.h"
#include "ads/OrvaVideoAdConfigConvert.h"
#include "backend/OrvaRemoteConfig.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "tests/common/EngineTest.h"

namespace {

using P = OrvaMonetizationAdsPlatform;

TEST(OrvaVideoAdConfigConvertTest, PlacementTexts) {
  struct Row {
    const char* text;
    std::optional<P> platform;  // none: dropped
    const char* id;
    int cap;
  };
  // For rows without a platform the id and cap are fillers and are never compared, because the
  // loop goes on to the next row after checking the log.
  const std::vector<Row> rows = {
      {"admob#id#3", P::admob, "id", 3},
      {"unity#A#2", P::unity, "A", 2},
      {"admob#B", P::admob, "B", 1},  // one '#': cap 1
      {"admob", P::admob, "", 1},     // no '#': empty id, cap 1
      {"admob##4", P::admob, "", 4},
      {"admob#C#5#extra", P::admob, "C", 5},  // parts after the third are ignored
      {"admob#D# 7 ", P::admob, "D", 7},
      {"admob#E#-1", P::admob, "E", -1},
      {"facebook#X", P::fb_an, "X", 1},               // exact alias
      {"bytedance#X#2", P::bytedance_union, "X", 2},  // exact alias
      {"IRONSOURCE#X", P::ironsource, "X", 1},        // platform names ignore case
      {"Fb_An#X", P::fb_an, "X", 1},
      {"BYTEDANCE_UNION#X", P::bytedance_union, "X", 1},
      {"vungle#V", P::vungle, "V", 1},      // known platform, filtered later
      {"Facebook#X", std::nullopt, "", 0},  // alias is case-exact, and no platform name
      {"ByteDance#X", std::nullopt, "", 0},
      {"count#X#3", std::nullopt, "", 0},  // resolves to no platform
      {"COUNT#X", std::nullopt, "", 0},
      {"max#X", std::nullopt, "", 0},  // a remote network name without a platform
      {"", std::nullopt, "", 0},
      {"#X#1", std::nullopt, "", 0},
      {"admob#X#three", std::nullopt, "", 0},        // cap that is no number
      {"admob#X#99999999999", std::nullopt, "", 0},  // beyond int
      {"admob#X#", std::nullopt, "", 0},             // empty cap text
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // A new capture for each row, so the message found must have been written for this text.
    engine::LogCapture log;
    std::optional<OrvaMonetizationAdsPlacementIdModel> got = OrvaVideoAdConfigConvert::ParsePlacementText(row.text);
    // Has to be fatal: the code below dereferences both optionals and relies on their agreeing.
    ASSERT_EQ(got.has_value(), row.platform.has_value());
    if (!got) {
      // The log quotes the rejected text as it was written, which lets someone find the faulty
      // entry in the config.
      EXPECT_TRUE(log.ContainsText(std::string("placement \"") + row.text + "\""));
      EXPECT_TRUE(log.ContainsText("【OrvaAdLog:videoStrategy】:"));
      continue;
    }
    EXPECT_EQ(got->platform, *row.platform);
    EXPECT_EQ(got->placementId, row.id);
    EXPECT_EQ(got->cap, row.cap);
    // The parser sees one text and cannot know its position, so the order stays 0 until the list
    // is numbered elsewhere.
    EXPECT_EQ(got->placementOrder, 0);
  }
}

// Parses a literal into the section type. It returns a value, so the fatal ASSERT macros of gtest
// cannot be used in it. The JSON therefore has to be well formed, as *parsed is read even after a
// failed check.
std::optional<OrvaClient::OrvaVideoAdsConfig> VideoSection(const std::string& json) {
  std::optional<nlohmann::json> parsed = engine::ParseJson(json);
  EXPECT_TRUE(parsed);
  std::string error;
  auto section = OrvaClient::OrvaVideoAdsConfig::FromJson(*parsed, &error);
  EXPECT_TRUE(section) << error;
  return section;
}

TEST(OrvaVideoAdConfigConvertTest, ConvertsTheRemoteSection) {
  // Mixes entries that convert with ones that do not. Of the five global texts, "count#X#3" and
  // "Facebook#D" are dropped, which leaves A, B and C.
  auto section = VideoSection(R"({
    "sdk_config": {
      "admob": {"app_id": "ca-app-1", "api_key": "k1", "id_failure_retry_interval": 30,
                "id_max_failure_count": 4, "id_max_continous_failure_count": 2,
                "max_concurrent_placement_number": 3},
      "facebook": {"app_id": "fb-1"},
      "bytedance": {"app_id": "bd-1"},
      "vungle": {"app_id": "vg-1"},
      "max": {"app_id": "mx-1"},
      "unity": null
    },
    "placement_config": {"global": ["unity#A#2", "count#X#3", "admob#B", "facebook#C", "Facebook#D"],
                         "negative": ["admob#N"]},
    "management_config": {"platform_cache_count": 7, "cap_reset_interval": 600}
  })");
  engine::LogCapture log;
  auto model = OrvaVideoAdConfigConvert::toInitializationModel(section);
  ASSERT_TRUE(model);

  ASSERT_TRUE(model->SDKs);
  ASSERT_TRUE(model->SDKs->admob);
  OrvaMonetizationAdsInitializationSDK admob;
  admob.app_id = "ca-app-1";
  admob.api_key = "k1";
  admob.id_failure_retry_interval = 30;
  admob.id_max_failure_count = 4;
  admob.id_max_continous_failure_count = 2;
  admob.max_concurrent_placement_number = 3;
  // Compares the whole structure, so fields that the JSON does not give are expected to keep their
  // defaults.
  EXPECT_EQ(*model->SDKs->admob, admob);
  ASSERT_TRUE(model->SDKs->facebook);
  EXPECT_EQ(model->SDKs->facebook->app_id, "fb-1");
  ASSERT_TRUE(model->SDKs->bytedance);
  // The field is called bytedance, but the lookup goes by the platform bytedance_union.
  EXPECT_EQ(model->SDKs->GetSDKConfig(P::bytedance_union)->app_id, "bd-1");
  // A JSON null counts as absent, the same as ironsource, which the JSON does not mention.
  EXPECT_FALSE(model->SDKs->unity);
  EXPECT_FALSE(model->SDKs->ironsource);
  // The lookup returns a null pointer for a platform without a settings field, so callers have to
  // test the result before using it.
  EXPECT_EQ(model->SDKs->GetSDKConfig(P::vungle), nullptr);  // no such field: ignored

  // The "negative" list gives no model of its own. Only "global" is carried over.
  ASSERT_EQ(model->placementModels.size(), 1u);
  const OrvaMonetizationAdsPlacementModel& global = model->placementModels[0];
  EXPECT_EQ(global.placementKey, OrvaMonetizationAdsPlacementKey::global);
  // The surviving ids keep their order from the config. The last member is placementOrder, still 0
  // after the conversion.
  std::vector<OrvaMonetizationAdsPlacementIdModel> expected = {
      {P::unity, "A", 2, 0}, {P::admob, "B", 1, 0}, {P::fb_an, "C", 1, 0}};
  EXPECT_EQ(global.placementIdModels, expected);
  EXPECT_TRUE(log.ContainsText("\"count#X#3\""));
  EXPECT_TRUE(log.ContainsText("\"Facebook#D\""));

  ASSERT_TRUE(model->management_config);
  EXPECT_EQ(model->management_config->cap_reset_interval, 600);
  EXPECT_EQ(model->internalEventPercentage, 0);
}

// The debug switch is stored in the player prefs, so this case needs a running engine, which the
// plain tests here do without.
class OrvaVideoAdConfigConvertDebugTest : public testing_support::EngineTest {};

TEST_F(OrvaVideoAdConfigConvertDebugTest, DebugLinesShowTheSettingsWithoutCredentials) {
  auto section = VideoSection(
      R"({"sdk_config": {"admob": {"app_id": "ca-app-secret", "api_key": "key-secret", "id_max_failure_count": 9}},
          "management_config": {"cap_reset_interval": 60}})");
  {
    // The inner block ends this capture before the second one starts, so lines from the two
    // conversions cannot mix.
    engine::LogCapture log;
    ASSERT_TRUE(OrvaVideoAdConfigConvert::toInitializationModel(section));
    EXPECT_FALSE(log.ContainsText("sdk config "));  // the debug switch is off
  }
  OrvaMonetizationAdsLog::SetDebugLogEnabled(true);
  // The switch is kept in the prefs as the number 1.
  EXPECT_EQ(engine().prefs().GetInt("orva_unity_ads_debug_log_enable"), 1);
  engine::LogCapture log;
  ASSERT_TRUE(OrvaVideoAdConfigConvert::toInitializationModel(section));
  EXPECT_TRUE(log.ContainsText("【OrvaAdLog:videoStrategy】:sdk config "));
  EXPECT_TRUE(log.ContainsText("\"id_max_failure_count\":9"));
  // platform_cache_count is missing from the JSON and is printed as 0.
  EXPECT_TRUE(log.ContainsText("management_config {\"platform_cache_count\":0,\"cap_reset_interval\":60}"));
  // The checks above prove that the admob settings were printed, so the absence of the id and the
  // key means they were held back and not that nothing was logged.
  EXPECT_FALSE(log.ContainsText("ca-app-secret"));
  EXPECT_FALSE(log.ContainsText("key-secret"));
}

TEST(OrvaVideoAdConfigConvertTest, MissingPartsAndAbsentInput) {
  engine::LogCapture log;
  EXPECT_FALSE(OrvaVideoAdConfigConvert::toInitializationModel(std::nullopt));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "【OrvaAdLog:videoStrategy】:video config is null or empty"));

  // Without this, the message from the first conversion would satisfy the check for the second.
  log.Clear();
  EXPECT_FALSE(
      OrvaVideoAdConfigConvert::toInitializationModel(VideoSection(R"({"placement_config": {"global": []}})")));
  EXPECT_TRUE(log.ContainsText("video config is null or empty"));

  // An empty sdk_config is enough for a model. The missing parts are filled in: one placement
  // model with no ids, and a management_config whose interval is 0.
  auto model = OrvaVideoAdConfigConvert::toInitializationModel(VideoSection(R"({"sdk_config": {}})"));
  ASSERT_TRUE(model);
  ASSERT_EQ(model->placementModels.size(), 1u);
  EXPECT_TRUE(model->placementModels[0].placementIdModels.empty());
  ASSERT_TRUE(model->management_config);
  EXPECT_EQ(model->management_config->cap_reset_interval, 0);
}

TEST(OrvaVideoAdConfigConvertTest, InterstitialSectionReadsAsVideo) {
  std::optional<nlohmann::json> parsed = engine::ParseJson(R"({
    "sdk_config": {"ironsource": {"app_id": "is-1", "max_concurrent_placement_number": 2},
                   "fyber": {"app_id": "fy-1"}},
    "placement_config": {"global": ["ironsource#I1#4", "fyber#F1"]},
    "management_config": {"cap_reset_interval": 900}
  })");
  auto interstitial = OrvaClient::OrvaInterstitialAdsConfig::FromJson(*parsed);
  ASSERT_TRUE(interstitial);
  auto model =
      OrvaVideoAdConfigConvert::toInitializationModel(OrvaVideoAdConfigConvert::FromInterstitialConfig(*interstitial));
  ASSERT_TRUE(model);
  ASSERT_TRUE(model->SDKs->ironsource);
  EXPECT_EQ(model->SDKs->ironsource->max_concurrent_placement_number, 2);
  // "ironsource#I1#4" gives cap 4, and "fyber#F1" has no third part and gets 1, the same rules as
  // for video texts.
  std::vector<OrvaMonetizationAdsPlacementIdModel> expected = {{P::ironsource, "I1", 4, 0}, {P::fyber, "F1", 1, 0}};
  EXPECT_EQ(model->placementModels[0].placementIdModels, expected);
  EXPECT_EQ(model->management_config->cap_reset_interval, 900);
}

}  // namespace
