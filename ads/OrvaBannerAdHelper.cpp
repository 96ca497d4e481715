/*
 * Implements the banner interface on top of the shared facade, which the constructor binds to the
 * banner format. Start-up, readiness and observers are forwarded to the facade, while showing,
 * destroying and the is-showing check go straight to the ads manager. Event handlers land in
 * delegate members inherited from the facade.
 */
#include "ads/OrvaBannerAdHelper.h"

#include "ads/OrvaMonetizationAdsDelegate.h"
#include "ads/OrvaMonetizationAdsManager.h"

OrvaBannerAdHelper::OrvaBannerAdHelper() : OrvaMonetizationAdsFacade(OrvaMonetizationAdsFormat::banner) {}

OrvaBannerAdHelper& OrvaBannerAdHelper::Instance() {
  return OrvaMonetizationAdsDelegate<OrvaBannerAdHelper>::Instance();
}

void OrvaBannerAdHelper::StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) {
  Start(model);
}

// The placement key is not consulted; readiness is asked for the place alone.
bool OrvaBannerAdHelper::IsBannerReady(const std::string& place, OrvaMonetizationAdsPlacementKey, bool logEvent) {
  return IsReady(place, logEvent);
}

// The position is ignored: whatever banner the manager reports as showing makes this true.
bool OrvaBannerAdHelper::IsBannerShowing(OrvaMonetizationBannerPosition) {
  return OrvaMonetizationAdsManager::Instance()
      .GetIsShowingMonetizationAds(OrvaMonetizationAdsFormat::banner)
      .has_value();
}

void OrvaBannerAdHelper::ShowBanner(const std::string&, OrvaMonetizationBannerPosition,
                                    OrvaMonetizationAdsPlacementKey) {
  OrvaMonetizationAdsManager& m = OrvaMonetizationAdsManager::Instance();
  // The order matters: the current banner is destroyed first, then a new one is requested, so the
  // destroy cannot hit the banner being requested. Place, position and placement key play no part.
  m.DestroyMonetizationAds(OrvaMonetizationAdsFormat::banner, "update banner");
  m.StartRequest(OrvaMonetizationAdsFormat::banner);
}

void OrvaBannerAdHelper::DestroyBanner(const std::string&, const std::string& message) {
  OrvaMonetizationAdsManager::Instance().DestroyMonetizationAds(OrvaMonetizationAdsFormat::banner, message);
}

int OrvaBannerAdHelper::AddBannerStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) {
  return AddObserver(std::move(handler));
}

void OrvaBannerAdHelper::RemoveBannerStatusUpdatingObserver(int observerId) { RemoveObserver(observerId); }

// Assignment replaces the previous handler, so there is one per event, unlike the observers, which
// are added and removed by id.
void OrvaBannerAdHelper::SetBannerWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) {
  willPlayDelegate = std::move(handler);
}

void OrvaBannerAdHelper::SetBannerDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) {
  didImpressionDelegate = std::move(handler);
}

void OrvaBannerAdHelper::SetBannerDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) {
  didClickDelegate = std::move(handler);
}

void OrvaBannerAdHelper::SetBannerDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) {
  didFinishDelegate = std::move(handler);
}
