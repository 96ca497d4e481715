#pragma once
// The placement ids of one placement key, in priority order.

#include <string>
#include <vector>

#include "ads/OrvaMonetizationAdsEnums.h"
#include "ads/OrvaMonetizationAdsPlacementIdModel.h"

struct OrvaMonetizationAdsPlacementModel {
  OrvaMonetizationAdsPlacementKey placementKey = OrvaMonetizationAdsPlacementKey::global;
  std::vector<OrvaMonetizationAdsPlacementIdModel> placementIdModels;

  // The first entry with this id (whatever its platform), or null. Valid while the list
  // is unchanged.
  const OrvaMonetizationAdsPlacementIdModel* GetPlacementIdModelByPlacementId(const std::string& placementId) const;

  bool operator==(const OrvaMonetizationAdsPlacementModel&) const = default;
};
