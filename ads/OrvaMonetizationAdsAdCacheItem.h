#pragma once
// A loaded, showable ad as the mediation records it (the ad itself stays with its
// network adapter).

#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"

struct OrvaMonetizationAdsAdCacheItem {
  OrvaMonetizationAdsFormat adFormat = OrvaMonetizationAdsFormat::video;
  OrvaMonetizationAdsPlatform platform = OrvaMonetizationAdsPlatform::count;
  std::string placementId;

  bool operator==(const OrvaMonetizationAdsAdCacheItem&) const = default;
};
