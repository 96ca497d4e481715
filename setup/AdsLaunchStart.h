#pragma once
// Where the app starts its rewarded-video and interstitial mediation. Until the
// backend login brings the remote configuration, StartAtLaunch runs once at launch with
// the configuration the app holds: the built-in one (video and interstitial sections
// over the sandbox networks admob, unity and applovin, credentials from the settings
// "ads.admob.app_id", "ads.unity.app_id" and "ads.applovin.app_id"), or the JSON file
// of the setting "ads.remote_config_file" instead. startAds is the start itself, for
// any configuration. Main thread only.

#include <memory>
#include <string>

#include "backend/OrvaRemoteConfig.h"

namespace engine {
class Settings;
}

class AdsLaunchStart {
 public:
  // The built-in remote configuration: the defaults with the video and interstitial
  // sections over the sandbox networks.
  static std::shared_ptr<OrvaClient::OrvaRemoteConfig> BuiltInRemoteConfig(const engine::Settings& settings);
  // The configuration to launch with: the file of "ads.remote_config_file" when set
  // (a file that cannot be read or parsed is logged, and the built-in one is used),
  // else the built-in one.
  static std::shared_ptr<OrvaClient::OrvaRemoteConfig> LaunchRemoteConfig(const engine::Settings& settings);

  // Makes the launch configuration current (OrvaConfigCache) and starts the mediation
  // with it. Once per process; later calls do nothing.
  static void StartAtLaunch(const engine::Settings& settings);
  // Hands the event SDK the video section as JSON, then starts video (with
  // misc_config.ad_sdk_event_percentage as its internal-event share) and interstitials
  // from `config`; a section without sdk_config starts nothing for its format (logged
  // by the conversion).
  static void startAds(const OrvaClient::OrvaRemoteConfig& config);

  static bool started() { return started_; }
  // Forgets that the launch start ran. Tests only.
  static void ResetForTesting() { started_ = false; }

 private:
  static inline bool started_ = false;
};
