/*
 * Gives the shared ads facade its rewarded-video names: calls are fixed to the video format and
 * forwarded to the base class, and the event handlers are stored in delegates the base class
 * provides.
 */
#include "ads/OrvaVideoAdHelper.h"

#include "ads/OrvaMonetizationAdsDelegate.h"

OrvaVideoAdHelper::OrvaVideoAdHelper() : OrvaMonetizationAdsFacade(OrvaMonetizationAdsFormat::video) {}

// Goes through the delegate template, so both ways of reaching the helper give the same object.
OrvaVideoAdHelper& OrvaVideoAdHelper::Instance() { return OrvaMonetizationAdsDelegate<OrvaVideoAdHelper>::Instance(); }

void OrvaVideoAdHelper::StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) {
  Start(model);
}

// The placement key is unnamed because IsReady takes none; the answer does not depend on it.
bool OrvaVideoAdHelper::IsVideoReady(const std::string& place, OrvaMonetizationAdsPlacementKey, bool logEvent) {
  return IsReady(place, logEvent);
}

void OrvaVideoAdHelper::PlayVideo(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey) {
  Show(place, placementKey);
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaVideoAdHelper::GetTopPriorityReadyAds(
    OrvaMonetizationAdsPlacementKey placementKey) {
  return TopPriorityReadyAds(placementKey);
}

// Keep the returned id: it is what RemoveVideoStatusUpdatingObserver needs.
int OrvaVideoAdHelper::AddVideoStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) {
  return AddObserver(std::move(handler));
}

void OrvaVideoAdHelper::RemoveVideoStatusUpdatingObserver(int observerId) { RemoveObserver(observerId); }

// Assignment replaces the earlier handler, so one is held at a time, as with the three setters
// below.
void OrvaVideoAdHelper::SetVideoWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) {
  willPlayDelegate = std::move(handler);
}

void OrvaVideoAdHelper::SetVideoDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) {
  didImpressionDelegate = std::move(handler);
}

void OrvaVideoAdHelper::SetVideoDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) {
  didClickDelegate = std::move(handler);
}

void OrvaVideoAdHelper::SetVideoDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) {
  didFinishDelegate = std::move(handler);
}
