#pragma once
// "banner_config" of the remote configuration: banner networks, placements and cache
// settings. Not read by this app; kept whole so that it can be shown and passed on.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaAdsManagementConfig.h"
#include "backend/OrvaConfigJson.h"
#include "backend/OrvaSingleSDKConfig.h"

namespace OrvaClient {

class OrvaBannerPlatformSDKConfig {
 public:
  std::optional<OrvaBannerSingleSDKConfig> admob, facebook, unity, applovin, max;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("admob", self.admob);
    field("facebook", self.facebook);
    field("unity", self.unity);
    field("applovin", self.applovin);
    field("max", self.max);
  }
};

class OrvaBannerPlacementConfig {
 public:
  std::vector<std::string> global;
  std::vector<std::string> negative;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("global", self.global);
    field("negative", self.negative);
  }
};

class OrvaBannerAdsConfig {
 public:
  std::optional<OrvaBannerPlatformSDKConfig> sdk_config;
  std::optional<OrvaBannerPlacementConfig> placement_config;
  std::optional<OrvaAdsManagementConfig> management_config;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("sdk_config", self.sdk_config);
    field("placement_config", self.placement_config);
    field("management_config", self.management_config);
  }

  static std::optional<OrvaBannerAdsConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaBannerAdsConfig>(object, "banner_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
