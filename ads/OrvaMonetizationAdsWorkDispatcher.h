#pragma once
// Wires one configuration per format to the request strategy, the request state, the
// ad cache, the show state and the adapters: it runs request passes, takes request
// results and show outcomes, and picks the ad to show in configuration order. Owns the
// request state, cache and show state; the strategy is the caller's and must outlive
// it. Main thread only.
//
// A format without a valid configuration (none, or one without network settings) makes
// every operation log "No {format} Config" and do nothing; queries answer none.

#include <map>
#include <optional>

#include "ads/IOrvaMonetizationAdsManager.h"
#include "ads/OrvaAdTurk.h"
#include "ads/OrvaMonetizationAdsCache.h"
#include "ads/OrvaMonetizationAdsRequestAbstractStrategy.h"
#include "ads/OrvaMonetizationAdsRequestState.h"
#include "ads/OrvaMonetizationAdsShowState.h"

class OrvaMonetizationAdsWorkDispatcher {
 public:
  explicit OrvaMonetizationAdsWorkDispatcher(OrvaMonetizationAdsRequestAbstractStrategy& strategy);

  // Stores `model` for the format (also an absent one); when valid, configures the
  // cache, request state and strategy and prepares the adapters with `monetizationAdsDelegate`.
  void OnInitializationConfig(OrvaMonetizationAdsFormat adsFormat,
                              const std::optional<OrvaMonetizationAdsInitializationModel>& model,
                              IOrvaMonetizationAdsManager* monetizationAdsDelegate);

  // A load went out.
  void OnRequestBegin(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                      const std::string& placementId);
  // A load ended. Success caches the ad (a new pass when its cap is used up; for
  // banners the showing one is destroyed with "before show" and the new one shown);
  // failure starts a new pass.
  void OnRequestFinished(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
                         OrvaMonetizationAdsPlatform platform, const std::string& placementId, bool success,
                         const std::string& msg);
  // An error black-lists the id and starts a new pass.
  void OnMonetizationAdsWillStart(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                  const std::string& placementId, const std::string& error);
  // Clears the showing ad and starts a pass with the closed id as preferred model.
  void OnMonetizationAdsClose(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                              const std::string& placementId, bool receivedReward);
  void OnMoetizationAdsDestroy(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                               const std::string& placementId, const std::string& message);

  // A request pass: the strategy's candidates go to their adapters' loads, in order.
  // The format's first pass in the process also marks a mediation request.
  void RequestMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                              const std::optional<OrvaMonetizationAdsPlacementIdModel>& preferredIdModel);
  // Takes cached ads in configuration order (then any) until an adapter accepts one,
  // spends its cap and tells the adapter to show it. Returns that adapter or null.
  OrvaAdTurk* ShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey);
  // Tells the adapter of the showing ad to destroy it (banners).
  void DestroyMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& message);

  std::optional<OrvaMonetizationAdsAdCacheItem> GetIsShowingMonetizationAds(OrvaMonetizationAdsFormat adsFormat) const;
  // The ad a show would pick now, without taking it.
  std::optional<OrvaMonetizationAdsAdCacheItem> GetTopPriorityReadyMonetizationAds(
      OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey) const;
  // The format's stored configuration, or null.
  const OrvaMonetizationAdsInitializationModel* GetMonetizationInitializationConfig(
      OrvaMonetizationAdsFormat adsFormat) const;

  OrvaMonetizationAdsRequestState& RequestState() { return mRequestState; }
  OrvaMonetizationAdsCache& MonetizationCache() { return mMonetizationCache; }
  OrvaMonetizationAdsShowState& ShowState() { return mShowState; }
  OrvaMonetizationAdsRequestAbstractStrategy& Strategy() { return mStrategy; }

 private:
  // Present with network settings; otherwise logs "No {format} Config".
  bool VerifyConfig(OrvaMonetizationAdsFormat adsFormat) const;

  OrvaMonetizationAdsConfigMap _mMonetizationAdsConfig;
  OrvaMonetizationAdsRequestState mRequestState;
  OrvaMonetizationAdsCache mMonetizationCache;
  OrvaMonetizationAdsShowState mShowState;
  OrvaMonetizationAdsRequestAbstractStrategy& mStrategy;
  std::map<OrvaMonetizationAdsFormat, bool> mIsFirstRequest;
};
