#pragma once
// The game's view of interstitials. Main thread only.

#include <optional>
#include <string>

#include "ads/OrvaMonetizationAdsAdCacheItem.h"
#include "ads/OrvaMonetizationAdsHandlers.h"
#include "ads/OrvaMonetizationAdsInitializationModel.h"

class IOrvaInterstitialManager {
 public:
  virtual ~IOrvaInterstitialManager() = default;
  // Configures interstitials (the saved copy when `model` is absent) and starts loading.
  virtual void StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) = 0;
  // An interstitial is loaded; the placement key is not consulted.
  virtual bool IsInterstitialReady(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey,
                                   bool logEvent) = 0;
  virtual void ShowInterstitial(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey) = 0;
  virtual std::optional<OrvaMonetizationAdsAdCacheItem> GetTopPriorityReadyAds(
      OrvaMonetizationAdsPlacementKey placementKey) = 0;
  // Returns an id for RemoveInterstitialStatusUpdatingObserver.
  virtual int AddInterstitialStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) = 0;
  virtual void RemoveInterstitialStatusUpdatingObserver(int observerId) = 0;
  virtual void SetInterstitialWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) = 0;
  virtual void SetInterstitialDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) = 0;
  virtual void SetInterstitialDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) = 0;
  virtual void SetInterstitialDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) = 0;
};
