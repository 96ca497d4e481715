#pragma once
// A strategy that loads one id at a time for every format: nothing while the format
// holds a cached ad or a loading id, else its first requestable id. It does not look at
// the show state. The manager does not use it.

#include "ads/OrvaMonetizationAdsRequestAbstractStrategy.h"

class OrvaMonetizationAdsRequestSingleTop : public OrvaMonetizationAdsRequestAbstractStrategy {
 public:
  std::vector<OrvaMonetizationAdsPlacementIdModel> OrderedRequestCandidates(
      OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
      const std::optional<OrvaMonetizationAdsPlacementIdModel>& preferredIdModel) override;
};
