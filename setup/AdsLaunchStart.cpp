/*
 * Chooses the remote ad configuration for this launch, puts it in OrvaConfigCache and starts the
 * video and interstitial helpers from it. LaunchRemoteConfig takes the file named in the settings
 * and falls back to the built-in configuration; StartAtLaunch runs the whole path once per object.
 * The event tracker gets the video part as JSON before either helper starts.
 */
#include "setup/AdsLaunchStart.h"

#include <nlohmann/json.hpp>

#include "ads/OrvaInterstitialHelper.h"
#include "ads/OrvaVideoAdConfigConvert.h"
#include "ads/OrvaVideoAdHelper.h"
#include "analytics/PavoEventTracker.h"
#include "backend/OrvaConfigCache.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Settings.h"

using nlohmann::json;

std::shared_ptr<OrvaClient::OrvaRemoteConfig> AdsLaunchStart::BuiltInRemoteConfig(const engine::Settings& settings) {
  auto network = [&](const char* key) {
    return json{{"app_id", settings.GetString(key)}, {"id_failure_retry_interval", 30}};
  };
  // Both ad kinds share these network entries; only their placement lists differ.
  const json sdks = {{"admob", network("ads.admob.app_id")},
                     {"unity", network("ads.unity.app_id")},
                     {"applovin", network("ads.applovin.app_id")}};
  const json config = {
      {"video_config",
       {{"sdk_config", sdks},
        {"placement_config",
         {{"global", {"admob#sandbox-rewarded-1#20", "unity#rewardedVideo#20", "applovin#sandbox-rewarded-zone#20"}}}},
        {"management_config", {{"cap_reset_interval", 1800}}}}},
      {"interstitial_ads_config",
       {{"sdk_config", sdks},
        {"placement_config",
         {{"global", {"admob#sandbox-interstitial-1#20", "unity#video#20", "applovin#sandbox-inter-zone#20"}}}},
        {"management_config", {{"cap_reset_interval", 1800}}}}},
  };
  std::string error;
  auto out = OrvaClient::OrvaRemoteConfig::FromJson(config, &error);
  if (!out) engine::Log::Error("the built-in remote configuration does not read: " + error);
  // Never null: if the JSON does not read, callers get a default-constructed configuration after
  // the error is logged.
  return out ? out : std::make_shared<OrvaClient::OrvaRemoteConfig>();
}

std::shared_ptr<OrvaClient::OrvaRemoteConfig> AdsLaunchStart::LaunchRemoteConfig(const engine::Settings& settings) {
  const std::string file = settings.GetString("ads.remote_config_file");
  // Having no file set is a normal case and logs nothing, unlike a file that cannot be read or
  // parsed.
  if (file.empty()) return BuiltInRemoteConfig(settings);
  std::string text, why;
  if (!engine::ReadFileLimited(file, OrvaClient::OrvaRemoteConfig::kMaxJsonBytes, text, &why)) {
    engine::Log::Error("ads.remote_config_file: " + why + "; using the built-in remote configuration");
    return BuiltInRemoteConfig(settings);
  }
  auto config = OrvaClient::OrvaRemoteConfig::Parse(text, &why);
  if (!config) {
    engine::Log::Error("ads.remote_config_file " + file + ": " + why + "; using the built-in remote configuration");
    return BuiltInRemoteConfig(settings);
  }
  return config;
}

void AdsLaunchStart::StartAtLaunch(const engine::Settings& settings) {
  if (started_) return;
  // Set before the work, so a call made while the helpers are starting returns at once.
  started_ = true;
  OrvaClient::OrvaConfigCache& cache = OrvaClient::OrvaConfigCache::Instance();
  cache.ReloadConfig(LaunchRemoteConfig(settings));
  startAds(*cache.RemoteConfig());
}

void AdsLaunchStart::startAds(const OrvaClient::OrvaRemoteConfig& config) {
  PavoEventSystem::PavoEventTracker::Instance().ConfigAdConfig(config.video_config.ToJson().dump());
  if (auto video = OrvaVideoAdConfigConvert::toInitializationModel(config.video_config)) {
    // Set before the start because it comes from misc_config, which the converter is not given.
    video->internalEventPercentage = config.misc_config.ad_sdk_event_percentage;
    OrvaVideoAdHelper::Instance().StartWithConfigure(video);
  }
  // The interstitial settings are first put into the form of a video configuration, so one
  // converter serves both kinds. A null model leaves only its own helper unstarted.
  auto interstitials = OrvaVideoAdConfigConvert::toInitializationModel(
      OrvaVideoAdConfigConvert::FromInterstitialConfig(config.interstitial_ads_config));
  if (interstitials) OrvaInterstitialHelper::Instance().StartWithConfigure(interstitials);
}
