/*
 * Declares the rewarded-video entry point, which joins the shared facade's behaviour with the
 * interface that callers use for video ads.
 */
#pragma once
// The rewarded-video facade, reached as OrvaMonetizationAdsDelegate<OrvaVideoAdHelper>::Instance()
// (or OrvaVideoAdHelper::Instance()). Main thread only.

#include "ads/IOrvaVideoAdsManager.h"
#include "ads/OrvaMonetizationAdsFacade.h"

// The facade base does the work and the interface base fixes the method names, so each override
// only has to translate one into the other.
class OrvaVideoAdHelper : public OrvaMonetizationAdsFacade, public IOrvaVideoAdsManager {
 public:
  OrvaVideoAdHelper();
  static OrvaVideoAdHelper& Instance();

  void StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) override;
  bool IsVideoReady(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey, bool logEvent) override;
  void PlayVideo(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey) override;
  std::optional<OrvaMonetizationAdsAdCacheItem> GetTopPriorityReadyAds(
      OrvaMonetizationAdsPlacementKey placementKey) override;
  // Observers are told apart by the returned id, whereas each Set method below has a single slot
  // and overwrites what was there.
  int AddVideoStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) override;
  void RemoveVideoStatusUpdatingObserver(int observerId) override;
  void SetVideoWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) override;
  void SetVideoDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) override;
  void SetVideoDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) override;
  void SetVideoDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) override;
};
