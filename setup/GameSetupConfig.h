#pragma once
// The app's setup record as GameSetup uses it: the values of the build's
// "GameSetupDefaultConfig" resource (GameSetupRawConfig), with the run's settings laid
// over the ones that name a deployment (see GameSetup). Value record.

#include <nlohmann/json.hpp>
#include <string>

struct GameSetupConfig {
  std::string ClientName;             // backend client name; also the event SDK's app name
  bool InDebugMode = false;           // debug mode, honoured only in debug builds
  std::string ApplicationIdentifier;  // application id
  std::string FacebookId;             // Facebook app id
  std::string AppsFlyerKey;           // attribution service key (a credential)
  std::string AppsFlyerIOSAppID;      // iOS app id for attribution; empty when not set
  bool UmengEventLoggerType = false;  // whether the Umeng logger is used
  std::string UmengAppKey;            // Umeng app key (a credential)

  bool operator==(const GameSetupConfig&) const = default;

  // Every field by name; the two keys shown as "***" when set.
  nlohmann::ordered_json ToJson() const {
    auto masked = [](const std::string& key) { return key.empty() ? std::string() : std::string("***"); };
    return {{"ClientName", ClientName},
            {"InDebugMode", InDebugMode},
            {"ApplicationIdentifier", ApplicationIdentifier},
            {"FacebookId", FacebookId},
            {"AppsFlyerKey", masked(AppsFlyerKey)},
            {"AppsFlyerIOSAppID", AppsFlyerIOSAppID},
            {"UmengEventLoggerType", UmengEventLoggerType},
            {"UmengAppKey", masked(UmengAppKey)}};
  }
};
