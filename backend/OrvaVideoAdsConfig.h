#pragma once
// "video_config" of the remote configuration: the rewarded-video networks, their
// placements and the cache settings. App setup converts it into the mediation's
// configuration. Each part is none unless the JSON carries it; a network entry that is
// none takes no part in video ads.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaAdsManagementConfig.h"
#include "backend/OrvaConfigJson.h"
#include "backend/OrvaSingleSDKConfig.h"

namespace OrvaClient {

class OrvaVideoPlatformSDKConfig {
 public:
  std::optional<OrvaVideoSingleSDKConfig> vungle, unity, adcolony, ironsource, applovin, facebook, admob, chartboost,
      mira, max, bytedance, mintegral;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("vungle", self.vungle);
    field("unity", self.unity);
    field("adcolony", self.adcolony);
    field("ironsource", self.ironsource);
    field("applovin", self.applovin);
    field("facebook", self.facebook);
    field("admob", self.admob);
    field("chartboost", self.chartboost);
    field("mira", self.mira);
    field("max", self.max);
    field("bytedance", self.bytedance);
    field("mintegral", self.mintegral);
  }
};

// Placement texts "network#placementId#cap", in priority order.
class OrvaVideoPlacementConfig {
 public:
  std::vector<std::string> global;
  std::vector<std::string> negative;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("global", self.global);
    field("negative", self.negative);
  }
};

class OrvaVideoAdsConfig {
 public:
  std::optional<OrvaVideoPlatformSDKConfig> sdk_config;
  std::optional<OrvaVideoPlacementConfig> placement_config;
  std::optional<OrvaAdsManagementConfig> management_config;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("sdk_config", self.sdk_config);
    field("placement_config", self.placement_config);
    field("management_config", self.management_config);
  }

  // `section` names the object in error texts.
  static std::optional<OrvaVideoAdsConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr,
                                                    const std::string& section = "video_config") {
    return OrvaConfigJson::FromJson<OrvaVideoAdsConfig>(object, section, error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
