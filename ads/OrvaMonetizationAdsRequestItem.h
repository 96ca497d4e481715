#pragma once
// Request state of one placement id of one format.

#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"

struct OrvaMonetizationAdsRequestItem {
  OrvaMonetizationAdsFormat adsFormat = OrvaMonetizationAdsFormat::video;
  OrvaMonetizationAdsPlatform platform = OrvaMonetizationAdsPlatform::count;
  std::string placementId;
  PlacementIDState requestState = PlacementIDState::Idle;
  double lastFailTime = 0;  // real seconds since start (OrvaMonetizationAdsClock::Realtime)
  int continuousFailedTimes = 0;
  int totalFailTimes = 0;

  bool operator==(const OrvaMonetizationAdsRequestItem&) const = default;
};
