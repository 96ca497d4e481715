/*
 * Implements the interstitial interface by forwarding to the shared facade, which the constructor
 * binds to the interstitial format. Readiness, showing and the lookup of the best ready ad all go
 * through inherited methods, and nothing here calls the ads manager directly. Event handlers are
 * stored in delegate members inherited from the facade.
 */
#include "ads/OrvaInterstitialHelper.h"

#include "ads/OrvaMonetizationAdsDelegate.h"

OrvaInterstitialHelper::OrvaInterstitialHelper()
    : OrvaMonetizationAdsFacade(OrvaMonetizationAdsFormat::interstitials) {}

OrvaInterstitialHelper& OrvaInterstitialHelper::Instance() {
  return OrvaMonetizationAdsDelegate<OrvaInterstitialHelper>::Instance();
}

void OrvaInterstitialHelper::StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) {
  Start(model);
}

// The placement key is dropped here, so readiness depends on the place, whereas showing passes
// both on.
bool OrvaInterstitialHelper::IsInterstitialReady(const std::string& place, OrvaMonetizationAdsPlacementKey,
                                                 bool logEvent) {
  return IsReady(place, logEvent);
}

void OrvaInterstitialHelper::ShowInterstitial(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey) {
  Show(place, placementKey);
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaInterstitialHelper::GetTopPriorityReadyAds(
    OrvaMonetizationAdsPlacementKey placementKey) {
  return TopPriorityReadyAds(placementKey);
}

// The id returned by the facade is the handle for removing this observer later.
int OrvaInterstitialHelper::AddInterstitialStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) {
  return AddObserver(std::move(handler));
}

void OrvaInterstitialHelper::RemoveInterstitialStatusUpdatingObserver(int observerId) { RemoveObserver(observerId); }

// A later call replaces the earlier handler; code that must listen alongside others should add an
// observer instead.
void OrvaInterstitialHelper::SetInterstitialWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) {
  willPlayDelegate = std::move(handler);
}

void OrvaInterstitialHelper::SetInterstitialDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) {
  didImpressionDelegate = std::move(handler);
}

void OrvaInterstitialHelper::SetInterstitialDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) {
  didClickDelegate = std::move(handler);
}

void OrvaInterstitialHelper::SetInterstitialDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) {
  didFinishDelegate = std::move(handler);
}
