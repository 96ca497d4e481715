#pragma once
// Turns an ad section of the remote configuration into the mediation's configuration
// of a format. Placement texts read "network#placementId#cap": the network name
// ("facebook" is fb_an, "bytedance" is bytedance_union, exactly; any other text is
// matched against the platform names ignoring case), the id ("" when missing) and the
// cap (decimal, 1 when missing). Entries whose network is unknown or `count`, or whose
// cap is not a number, are dropped with a log line; the list order is the priority
// order. Any thread (logging only).

#include <optional>
#include <string_view>

#include "ads/OrvaMonetizationAdsInitializationModel.h"
#include "backend/OrvaInterstitialAdsConfig.h"
#include "backend/OrvaVideoAdsConfig.h"

class OrvaVideoAdConfigConvert {
 public:
  // None (logging "video config is null or empty") without a record or without its
  // sdk_config. Network settings are copied by name, one global placement model is
  // built from placement_config.global, management_config is copied (default record
  // when absent); internalEventPercentage stays 0 for the caller to set.
  static std::optional<OrvaMonetizationAdsInitializationModel> toInitializationModel(
      const std::optional<OrvaClient::OrvaVideoAdsConfig>& videoAdsConfig);

  // The interstitial section copied field by field (by name) onto a video record, so
  // that toInitializationModel reads it; networks the video record has no field for
  // (fyber) are left out.
  static OrvaClient::OrvaVideoAdsConfig FromInterstitialConfig(
      const OrvaClient::OrvaInterstitialAdsConfig& interstitialConfig);

  // One placement text as an id model (placementOrder 0), or none (logged) when its
  // network resolves to no platform or its cap is not a decimal int.
  static std::optional<OrvaMonetizationAdsPlacementIdModel> ParsePlacementText(std::string_view text);
};
