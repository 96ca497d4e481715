#pragma once
// The manager's strategy. Banners: one id at a time (nothing while a banner shows, is
// cached or is loading). Other formats: per platform, in the order of each platform's
// best-ranked requestable id, as many of its requestable ids (configuration order) as
// its adapter's limits leave room for, counting its cached and loading ads.

#include "ads/OrvaMonetizationAdsRequestAbstractStrategy.h"

class OrvaMonetizationAdsRequestStrategyByConfigOrder : public OrvaMonetizationAdsRequestAbstractStrategy {
 public:
  std::vector<OrvaMonetizationAdsPlacementIdModel> OrderedRequestCandidates(
      OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
      const std::optional<OrvaMonetizationAdsPlacementIdModel>& preferredIdModel) override;

 private:
  std::vector<OrvaMonetizationAdsPlacementIdModel> Concurrent(OrvaMonetizationAdsFormat adsFormat,
                                                              OrvaMonetizationAdsPlacementKey placementKey,
                                                              const OrvaMonetizationAdsPlacementModel& model);
};
