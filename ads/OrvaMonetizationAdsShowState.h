#pragma once
// Per format, the ad being shown (set when the dispatcher picks one, cleared by close,
// destroy or a will-start error). Main thread only.

#include <map>
#include <optional>
#include <string>

#include "ads/OrvaMonetizationAdsAdCacheItem.h"

class OrvaMonetizationAdsShowState {
 public:
  OrvaMonetizationAdsShowState();

  // Sets the format's item, also to none.
  void BeginToShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                  const std::optional<OrvaMonetizationAdsAdCacheItem>& itemToPlay);
  // Clears the item when `error` is not empty.
  void MonetizationAdsWillStart(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                const std::string& placementId, const std::string& error);
  void MonetizationAdsClose(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                            const std::string& placementId, bool receivedReward);
  // Clears the item when it is the destroyed ad (or nothing is recorded); a late report
  // of an ad replaced in the meantime leaves the new one.
  void MonetizationAdsDestroy(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                              const std::string& placementId, const std::string& message);
  std::optional<OrvaMonetizationAdsAdCacheItem> GetIsShowingMonetizationAds(OrvaMonetizationAdsFormat adsFormat) const;

 private:
  std::map<OrvaMonetizationAdsFormat, std::optional<OrvaMonetizationAdsAdCacheItem>> _isShowingAdsItem;
};
