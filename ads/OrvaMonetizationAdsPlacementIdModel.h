#pragma once
// One placement id of a network in a format's priority list.

#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"

struct OrvaMonetizationAdsPlacementIdModel {
  OrvaMonetizationAdsPlatform platform = OrvaMonetizationAdsPlatform::count;
  // The network's ad unit, zone or placement id.
  std::string placementId;
  // How many times this id may be shown per cap period.
  int cap = 0;
  // 1-based position in its list; the manager assigns it on every configuration.
  int placementOrder = 0;

  bool operator==(const OrvaMonetizationAdsPlacementIdModel&) const = default;
};
