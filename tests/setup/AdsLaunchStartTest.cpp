// The mediation's start at launch: the built-in remote configuration over the sandbox
// networks with its credentials from the settings, a settings file replacing it, and
// the start of both formats from the configuration the app then holds.

#include <gtest/gtest.h>

#include <fstream>

#include "analytics/PavoEventTracker.h"
#include "backend/OrvaConfigCache.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "setup/AdsLaunchStart.h"
#include "tests/ads/AdsTestFixture.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;

// The launch start runs once per process and the configuration cache outlives a test, so both are
// put back around each case.
class AdsLaunchStartTest : public AdsTestFixture {
 protected:
  void SetUp() override {
    AdsTestFixture::SetUp();
    AdsLaunchStart::ResetForTesting();
  }
  void TearDown() override {
    AdsLaunchStart::ResetForTesting();
    // An empty configuration replaces whatever the test loaded, so later tests do not find its ad
    // sections in the cache.
    OrvaClient::OrvaConfigCache::Instance().ReloadConfig(std::make_shared<OrvaClient::OrvaRemoteConfig>());
    AdsTestFixture::TearDown();
  }
  // Shows the first placement's ids as "platform#id" in their order, leaving the cap out. A format
  // that was not started has a null model and gives an empty list.
  static std::vector<std::string> Placements(const OrvaMonetizationAdsInitializationModel* model) {
    std::vector<std::string> out;
    if (model)
      for (const auto& id : model->placementModels.at(0).placementIdModels)
        out.push_back(OrvaMonetizationAdsNames::ToName(id.platform) + "#" + id.placementId);
    return out;
  }
};

TEST_F(AdsLaunchStartTest, TheBuiltInConfigurationServesBothFormatsOverThreeSandboxNetworks) {
  // Only this network gets a setting; the admob and applovin checks below show that the others
  // keep their built-in credentials.
  engine().settings().Set("ads.unity.app_id", "unity-from-settings");
  // Builds the configuration without starting anything, so it can be examined first and compared
  // later with what the start hands on.
  auto config = AdsLaunchStart::BuiltInRemoteConfig(engine().settings());
  ASSERT_TRUE(config->video_config.sdk_config);
  EXPECT_EQ(config->video_config.sdk_config->admob->app_id, "sandbox-admob-app");
  EXPECT_EQ(config->video_config.sdk_config->unity->app_id, "unity-from-settings");
  EXPECT_EQ(config->video_config.sdk_config->applovin->app_id, "sandbox-applovin-sdk-key");
  // One setting feeds the sections of both formats.
  EXPECT_EQ(config->interstitial_ads_config.sdk_config->unity->app_id, "unity-from-settings");
  // The rest of the configuration keeps its defaults (the pacing among them).
  EXPECT_EQ(config->switchers_config->Interstitial_Play_Interval, 15);

  AdsLaunchStart::StartAtLaunch(engine().settings());
  OrvaMonetizationAdsManager& manager = OrvaMonetizationAdsManager::Instance();
  // The order matters as well as the content: the vectors are compared element by element.
  EXPECT_EQ(
      Placements(manager.GetMonetizationInitializationConfig(F::video)),
      (std::vector<std::string>{"admob#sandbox-rewarded-1", "unity#rewardedVideo", "applovin#sandbox-rewarded-zone"}));
  EXPECT_EQ(Placements(manager.GetMonetizationInitializationConfig(F::interstitials)),
            (std::vector<std::string>{"admob#sandbox-interstitial-1", "unity#video", "applovin#sandbox-inter-zone"}));
  // The built-in configuration has no banner section to start from.
  EXPECT_EQ(manager.GetMonetizationInitializationConfig(F::banner), nullptr);
  EXPECT_TRUE(OrvaClient::OrvaConfigCache::Instance().RemoteConfig()->video_config.sdk_config)
      << "the app holds the configuration it started with";
  // The tracker receives the video section as JSON text. StartAtLaunch builds its own
  // configuration from the same settings, so the two texts must match exactly.
  EXPECT_EQ(PavoEventSystem::PavoEventTracker::Instance().adConfig(), config->video_config.ToJson().dump());
}

TEST_F(AdsLaunchStartTest, ASettingsFileReplacesTheBuiltInConfiguration) {
  const auto file = dataDir() / "remote.json";
  // The placement text splits at "#" into platform, id and cap: "chartboost#Main Menu#3" is the id
  // "Main Menu", whose space must survive. Only the video section is given.
  std::ofstream(file) << R"({"video_config": {"sdk_config": {"chartboost": {"app_id": "cb", "api_key": "sig"}},
                              "placement_config": {"global": ["chartboost#Main Menu#3"]}},
                             "misc_config": {"ad_sdk_event_percentage": 100}})";
  // Has to be set before the start, which reads the path from the settings.
  engine().settings().Set("ads.remote_config_file", file.string());
  AdsLaunchStart::StartAtLaunch(engine().settings());
  OrvaMonetizationAdsManager& manager = OrvaMonetizationAdsManager::Instance();
  EXPECT_EQ(Placements(manager.GetMonetizationInitializationConfig(F::video)),
            std::vector<std::string>{"chartboost#Main Menu"});
  // Comes from ad_sdk_event_percentage in the file's misc_config.
  EXPECT_EQ(manager.GetMonetizationInitializationConfig(F::video)->internalEventPercentage, 100);
  // The file has no interstitial section: that format does not start.
  EXPECT_EQ(manager.GetMonetizationInitializationConfig(F::interstitials), nullptr);
  // Once per process.
  engine().settings().Set("ads.remote_config_file", "");
  // With the path now empty, a start that ran again would bring in the built-in networks; the
  // unchanged chartboost placement shows that it did not.
  AdsLaunchStart::StartAtLaunch(engine().settings());
  EXPECT_EQ(Placements(manager.GetMonetizationInitializationConfig(F::video)),
            std::vector<std::string>{"chartboost#Main Menu"});
}

// Two ways to fail: a path with no file behind it, and a file that is valid JSON but has a number
// where the sdk_config object belongs.
TEST_F(AdsLaunchStartTest, AFileThatCannotBeUsedIsLoggedAndTheBuiltInOneServes) {
  const auto broken = dataDir() / "broken.json";
  std::ofstream(broken) << R"({"video_config": {"sdk_config": 5}})";
  for (const std::string& file : {(dataDir() / "missing.json").string(), broken.string()}) {
    SCOPED_TRACE(file);
    // Made anew in each pass, so the message from the first file cannot satisfy the check for the
    // second.
    engine::LogCapture log;
    engine().settings().Set("ads.remote_config_file", file);
    // Only chooses the configuration, so it can run once per file without the once-per-process
    // limit of StartAtLaunch.
    auto config = AdsLaunchStart::LaunchRemoteConfig(engine().settings());
    ASSERT_TRUE(config->video_config.sdk_config);
    EXPECT_TRUE(config->video_config.sdk_config->admob);
    EXPECT_TRUE(log.ContainsText("using the built-in remote configuration"));
  }
}

}  // namespace
