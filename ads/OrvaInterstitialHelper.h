/*
 * Joins the shared ads facade, fixed to one format, with the interface that callers use for
 * interstitials. Calls arrive through the interface and are passed on to inherited facade methods,
 * so the class declares no data of its own. Callers set handlers for single events and add
 * observers for status updates.
 */
#pragma once
// The interstitial facade, reached as OrvaMonetizationAdsDelegate<OrvaInterstitialHelper>::Instance()
// (or OrvaInterstitialHelper::Instance()). Main thread only.

#include "ads/IOrvaInterstitialManager.h"
#include "ads/OrvaMonetizationAdsFacade.h"

class OrvaInterstitialHelper : public OrvaMonetizationAdsFacade, public IOrvaInterstitialManager {
 public:
  OrvaInterstitialHelper();
  static OrvaInterstitialHelper& Instance();

  void StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) override;
  // The placement key does not affect the answer.
  bool IsInterstitialReady(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey,
                           bool logEvent) override;
  void ShowInterstitial(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey) override;
  // Empty when the facade finds no ready ad to offer for the key.
  std::optional<OrvaMonetizationAdsAdCacheItem> GetTopPriorityReadyAds(
      OrvaMonetizationAdsPlacementKey placementKey) override;
  // Keep the returned id: it is what the remove call takes.
  int AddInterstitialStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) override;
  void RemoveInterstitialStatusUpdatingObserver(int observerId) override;
  void SetInterstitialWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) override;
  void SetInterstitialDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) override;
  void SetInterstitialDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) override;
  void SetInterstitialDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) override;
};
