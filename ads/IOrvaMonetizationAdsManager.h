#pragma once
// What network adapters report to the mediation (the manager implements it). Every
// call must arrive on the main thread: adapters hand callbacks of their network from
// other threads to OrvaAdsMainThreadDispatcher first.

#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"

class IOrvaMonetizationAdsManager {
 public:
  virtual ~IOrvaMonetizationAdsManager() = default;

  // A load of `placementId` went out to the network.
  virtual void monetizationAdsDidRequest(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                         const std::string& placementId) = 0;
  // An ad for `placementId` is loaded and can be shown (also for loads the network
  // made by itself).
  virtual void monetizationAdsLoaded(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                     const std::string& placementId) = 0;
  // The load failed; `error` is the network's text.
  virtual void monetizationAdsDidLoadFailed(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                            const std::string& placementId, const std::string& error) = 0;
  // The ad asked to show starts (`error` empty) or cannot start (`error` says why,
  // e.g. "not playable").
  virtual void monetizationAdsWillStart(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                        const std::string& placementId, const std::string& error) = 0;
  virtual void monetizationAdsDidImpression(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                            const std::string& placementId, bool receivedReward) = 0;
  // The shown ad closed; for rewarded video `receivedReward` says whether the reward
  // was earned.
  virtual void monetizationAdsClosedWithReward(OrvaMonetizationAdsFormat adsFormat,
                                               OrvaMonetizationAdsPlatform platform, const std::string& placementId,
                                               bool receivedReward) = 0;
  virtual void monetizationAdsDidClick(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                       const std::string& placementId) = 0;
  // A banner was destroyed (after DestroyMonetizationAds, with its message).
  virtual void monetizationAdsDidDestroy(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                         const std::string& placementId, const std::string& message) = 0;
};
