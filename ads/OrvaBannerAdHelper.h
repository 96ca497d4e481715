/*
 * Joins the shared ads facade, fixed to one format, with the interface that callers use for
 * banners. Calls arrive through the interface and are passed on to the facade or the ads manager,
 * so the class declares no data of its own. Callers set handlers for single events and add
 * observers for status updates.
 */
#pragma once
// The banner facade, reached as OrvaMonetizationAdsDelegate<OrvaBannerAdHelper>::Instance()
// (or OrvaBannerAdHelper::Instance()). Main thread only.

#include "ads/IOrvaBannerAdsManager.h"
#include "ads/OrvaMonetizationAdsFacade.h"

class OrvaBannerAdHelper : public OrvaMonetizationAdsFacade, public IOrvaBannerAdsManager {
 public:
  OrvaBannerAdHelper();
  static OrvaBannerAdHelper& Instance();

  void StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) override;
  bool IsBannerReady(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey, bool logEvent) override;
  // Answers for the banner format as a whole, whichever position is passed.
  bool IsBannerShowing(OrvaMonetizationBannerPosition position) override;
  // Replaces the current banner by destroying it and starting a new request.
  void ShowBanner(const std::string& place, OrvaMonetizationBannerPosition position,
                  OrvaMonetizationAdsPlacementKey placementKey) override;
  void DestroyBanner(const std::string& place, const std::string& message) override;
  // Keep the returned id: it is what the remove call takes.
  int AddBannerStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) override;
  void RemoveBannerStatusUpdatingObserver(int observerId) override;
  void SetBannerWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) override;
  void SetBannerDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) override;
  void SetBannerDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) override;
  void SetBannerDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) override;
};
