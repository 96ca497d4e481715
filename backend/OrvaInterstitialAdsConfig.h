#pragma once
// "interstitial_ads_config" of the remote configuration: the interstitial networks,
// their placements and the cache settings. Same shape as the video section (app setup
// reads its JSON as one), with its own network list. Each part is none unless the JSON
// carries it; a network entry that is none takes no part in interstitials.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaAdsManagementConfig.h"
#include "backend/OrvaConfigJson.h"
#include "backend/OrvaSingleSDKConfig.h"

namespace OrvaClient {

class OrvaInterstitialPlatformSDKConfig {
 public:
  std::optional<OrvaInterstitialSingleSDKConfig> ironsource, admob, facebook, applovin, fyber, vungle, unity, mira, max,
      bytedance, mintegral;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("ironsource", self.ironsource);
    field("admob", self.admob);
    field("facebook", self.facebook);
    field("applovin", self.applovin);
    field("fyber", self.fyber);
    field("vungle", self.vungle);
    field("unity", self.unity);
    field("mira", self.mira);
    field("max", self.max);
    field("bytedance", self.bytedance);
    field("mintegral", self.mintegral);
  }
};

// Placement texts "network#placementId#cap", in priority order.
class OrvaInterstitialPlacementConfig {
 public:
  std::vector<std::string> global;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("global", self.global);
  }
};

class OrvaInterstitialAdsConfig {
 public:
  std::optional<OrvaInterstitialPlatformSDKConfig> sdk_config;
  std::optional<OrvaInterstitialPlacementConfig> placement_config;
  std::optional<OrvaAdsManagementConfig> management_config;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("sdk_config", self.sdk_config);
    field("placement_config", self.placement_config);
    field("management_config", self.management_config);
  }

  static std::optional<OrvaInterstitialAdsConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaInterstitialAdsConfig>(object, "interstitial_ads_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
