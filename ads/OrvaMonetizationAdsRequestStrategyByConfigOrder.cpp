/*
 * Chooses the ids for one request pass, treating banners apart from the other formats. A banner
 * pass uses SingleTop if none is showing; the others go through Concurrent, which filters the list
 * once and then fills each platform's free slots. Both paths end in SendScan, even with nothing
 * chosen.
 */
#include "ads/OrvaMonetizationAdsRequestStrategyByConfigOrder.h"

#include <algorithm>

std::vector<OrvaMonetizationAdsPlacementIdModel>
OrvaMonetizationAdsRequestStrategyByConfigOrder::OrderedRequestCandidates(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
    const std::optional<OrvaMonetizationAdsPlacementIdModel>&) {
  const OrvaMonetizationAdsPlacementModel* model = PlacementModel(adsFormat, placementKey);
  if (!model || model->placementIdModels.empty() || !mRequestState || !_mMonetizationCache || !_showState) return {};
  std::vector<OrvaMonetizationAdsPlacementIdModel> chosen;
  if (adsFormat == OrvaMonetizationAdsFormat::banner) {
    if (!_showState->GetIsShowingMonetizationAds(adsFormat)) chosen = SingleTop(adsFormat, placementKey, *model);
  } else {
    chosen = Concurrent(adsFormat, placementKey, *model);
  }
  SendScan(adsFormat, chosen);
  return chosen;
}

std::vector<OrvaMonetizationAdsPlacementIdModel> OrvaMonetizationAdsRequestStrategyByConfigOrder::Concurrent(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
    const OrvaMonetizationAdsPlacementModel& model) {
  std::vector<OrvaMonetizationAdsPlacementIdModel> qualifying;
  std::vector<OrvaMonetizationAdsPlatform> platforms;
  for (const OrvaMonetizationAdsPlacementIdModel& id : model.placementIdModels) {
    if (!Qualifies(adsFormat, placementKey, id)) continue;
    qualifying.push_back(id);
    // Platforms are kept in order of first appearance. Qualifying ids A1, B1, A2 therefore come
    // out grouped as A1, A2, B1, given enough room.
    if (std::find(platforms.begin(), platforms.end(), id.platform) == platforms.end()) platforms.push_back(id.platform);
  }
  std::vector<OrvaMonetizationAdsPlacementIdModel> chosen;
  for (OrvaMonetizationAdsPlatform p : platforms) {
    // Wider than int, so subtracting counts from extreme adapter limits cannot overflow.
    long long cached = _mMonetizationCache->GetCachedCountInPlatform(adsFormat, p);
    long long requesting = mRequestState->GetCountsWithPlatformAndState(adsFormat, p, PlacementIDState::Requesting);
    long long maxRequest = mRequestState->getMaxRequestConcurrentPlacementNumber(adsFormat, p);
    long long maxHeld = mRequestState->getMaxConcurrentPlacementNumber(adsFormat, p);
    // A loading id uses up both limits, since it becomes a held ad on success. With maxRequest 3,
    // maxHeld 3, one cached and one requesting, min(2, 1) allows one more. A negative result picks
    // none.
    long long allowed = std::min(maxRequest - requesting, maxHeld - cached - requesting);
    for (const OrvaMonetizationAdsPlacementIdModel& id : qualifying) {
      if (allowed <= 0) break;
      if (id.platform != p) continue;
      chosen.push_back(id);
      --allowed;
    }
  }
  return chosen;
}
