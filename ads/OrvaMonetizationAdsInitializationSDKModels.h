#pragma once
// The settings of every network for one ad format, one optional entry per network
// under the network names of the remote configuration. A network without settings
// takes no part in that format.

#include <optional>

#include "ads/OrvaMonetizationAdsEnums.h"
#include "ads/OrvaMonetizationAdsInitializationSDK.h"

struct OrvaMonetizationAdsInitializationSDKModels {
  std::optional<OrvaMonetizationAdsInitializationSDK> unity, ironsource, applovin, facebook, admob, chartboost,
      bytedance, tapjoy, adcolony, mira;

  // The entry of `platform` (fb_an is "facebook", bytedance_union "bytedance"); null for
  // a platform without a field (vungle, fyber, mintegral, count) or without settings.
  // The pointer lives as long as this record is unchanged.
  const OrvaMonetizationAdsInitializationSDK* GetSDKConfig(OrvaMonetizationAdsPlatform platform) const;

  bool operator==(const OrvaMonetizationAdsInitializationSDKModels&) const = default;
};
