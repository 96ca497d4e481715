/*
 * Scans the list front to back, so among entries sharing an id the earliest listed wins.
 */
#include "ads/OrvaMonetizationAdsPlacementModel.h"

const OrvaMonetizationAdsPlacementIdModel* OrvaMonetizationAdsPlacementModel::GetPlacementIdModelByPlacementId(
    const std::string& placementId) const {
  for (const OrvaMonetizationAdsPlacementIdModel& m : placementIdModels)
    if (m.placementId == placementId) return &m;
  return nullptr;
}
