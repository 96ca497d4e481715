/*
 * Offers at most one id per call by passing the key's model to the inherited SingleTop. Without a
 * model, ids or components it returns before SendScan, so no scan is tracked.
 */
#include "ads/OrvaMonetizationAdsRequestSingleTop.h"

std::vector<OrvaMonetizationAdsPlacementIdModel> OrvaMonetizationAdsRequestSingleTop::OrderedRequestCandidates(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
    const std::optional<OrvaMonetizationAdsPlacementIdModel>&) {
  const OrvaMonetizationAdsPlacementModel* model = PlacementModel(adsFormat, placementKey);
  if (!model || model->placementIdModels.empty() || !mRequestState || !_mMonetizationCache) return {};
  std::vector<OrvaMonetizationAdsPlacementIdModel> chosen = SingleTop(adsFormat, placementKey, *model);
  SendScan(adsFormat, chosen);
  return chosen;
}
