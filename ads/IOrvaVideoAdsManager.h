#pragma once
// The game's view of rewarded video. Main thread only.

#include <optional>
#include <string>

#include "ads/OrvaMonetizationAdsAdCacheItem.h"
#include "ads/OrvaMonetizationAdsHandlers.h"
#include "ads/OrvaMonetizationAdsInitializationModel.h"

class IOrvaVideoAdsManager {
 public:
  virtual ~IOrvaVideoAdsManager() = default;
  // Configures video (the saved copy when `model` is absent) and starts loading.
  virtual void StartWithConfigure(const std::optional<OrvaMonetizationAdsInitializationModel>& model) = 0;
  // A video is loaded. `place` (e.g. "unlockpic") only travels into analytics; with
  // `logEvent` the readiness is also recorded. The placement key is not consulted.
  virtual bool IsVideoReady(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey, bool logEvent) = 0;
  // Plays the best loaded video; the will-play handler tells whether it starts, the
  // finish handler when it closed.
  virtual void PlayVideo(const std::string& place, OrvaMonetizationAdsPlacementKey placementKey) = 0;
  virtual std::optional<OrvaMonetizationAdsAdCacheItem> GetTopPriorityReadyAds(
      OrvaMonetizationAdsPlacementKey placementKey) = 0;
  // Returns an id for RemoveVideoStatusUpdatingObserver.
  virtual int AddVideoStatusUpdatingObserver(OrvaMonetizationAdsStatusDidUpdateHandler handler) = 0;
  virtual void RemoveVideoStatusUpdatingObserver(int observerId) = 0;
  virtual void SetVideoWillPlayHandler(OrvaMonetizationAdsWillPlayHandler handler) = 0;
  virtual void SetVideoDidImpressionHandler(OrvaMonetizationAdsDidImpressionHandler handler) = 0;
  virtual void SetVideoDidClickHandler(OrvaMonetizationAdsDidClickHandler handler) = 0;
  virtual void SetVideoDidFinishHandler(OrvaMonetizationAdsDidFinishHandler handler) = 0;
};
