#pragma once
// The game's view of banners. A newly loaded banner always replaces the showing one.
// Positions are accepted and not used. Main thread only.

#include <optional>
#include <string>

#include "ads/OrvaMonetizationAdsAdCacheItem.h"
#include "ads/OrvaMonetizationAdsHandlers.h"
#include "ads/OrvaMonetizationAdsInitializationModel.h"

class IOrvaBannerAdsManager {
 public:
  virtual ~IOrvaBannerAdsManager() = default;
  virtual void StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) = 0;
  virtual bool IsBannerReady(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey, bool logEvent) = 0;
  // A banner is being shown.
  virtual bool IsBannerShowing(OrvaMonetizationBannerPosition position) = 0;
  // Destroys the showing banner ("update banner") and loads one; it shows when it loads.
  virtual void ShowBanner(const std::string& place, OrvaMonetizationBannerPosition position,
                          OrvaMonetizationAdsPlacementKey placementKey) = 0;
  // Destroys the showing banner with `message`.
  virtual void DestroyBanner(const std::string& place, const std::string& message) = 0;
  virtual int AddBannerStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) = 0;
  virtual void RemoveBannerStatusUpdatingObserver(int observerId) = 0;
  virtual void SetBannerWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) = 0;
  virtual void SetBannerDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) = 0;
  virtual void SetBannerDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) = 0;
  virtual void SetBannerDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) = 0;
};
