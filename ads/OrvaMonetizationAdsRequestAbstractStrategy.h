#pragma once
// Decides which placement ids a request pass loads now, from the format's
// configuration, the ad cache, the show state, the request state and the adapters'
// limits. Holds references to the dispatcher's parts, never copies; they must outlive
// it. Main thread only.

#include <map>
#include <optional>
#include <vector>

#include "ads/OrvaMonetizationAdsCache.h"
#include "ads/OrvaMonetizationAdsInitializationModel.h"
#include "ads/OrvaMonetizationAdsRequestState.h"
#include "ads/OrvaMonetizationAdsShowState.h"

using OrvaMonetizationAdsConfigMap =
    std::map<OrvaMonetizationAdsFormat, std::optional<OrvaMonetizationAdsInitializationModel>>;

class OrvaMonetizationAdsRequestAbstractStrategy {
 public:
  virtual ~OrvaMonetizationAdsRequestAbstractStrategy() = default;

  // Stores the four references (called on every valid format configuration).
  virtual void ConfigComponents(const OrvaMonetizationAdsConfigMap& monetizationAdsConfig,
                                OrvaMonetizationAdsRequestState& requestState, OrvaMonetizationAdsCache& cacheState,
                                OrvaMonetizationAdsShowState& showState);
  // The id models to load now, in load order; `preferredIdModel` is not consulted. Sends
  // the scan event of the choice.
  virtual std::vector<OrvaMonetizationAdsPlacementIdModel> OrderedRequestCandidates(
      OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
      const std::optional<OrvaMonetizationAdsPlacementIdModel>& preferredIdModel) = 0;
  // In this order: the id is Idle (after cool-down expiry), holds no cached ad, has its
  // cap open, and its platform's adapter exists and may load it now.
  virtual bool CanRequest(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
                          const OrvaMonetizationAdsPlacementIdModel& idModel);
  // The id's 1-based placementOrder in the key's placement model; 0 when the format has
  // no configuration, the key no placement model, or the id is not listed.
  virtual int GetPlacementIdOrder(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
                                  const std::string& placementId) const;

  OrvaMonetizationAdsRequestState* RequestState() const { return mRequestState; }
  OrvaMonetizationAdsCache* MonetizationCache() const { return _mMonetizationCache; }
  OrvaMonetizationAdsShowState* ShowState() const { return _showState; }
  const OrvaMonetizationAdsConfigMap* MonetizationAdsConfig() const { return _mMonetizationAdsConfig; }

  // "[{platform}-~{last five characters of the id}]," per id model, in order.
  static std::string ScanText(const std::vector<OrvaMonetizationAdsPlacementIdModel>& chosen);

 protected:
  // The key's placement model of a configured format, or null.
  const OrvaMonetizationAdsPlacementModel* PlacementModel(OrvaMonetizationAdsFormat adsFormat,
                                                          OrvaMonetizationAdsPlacementKey placementKey) const;
  // Not vungle or mintegral, and CanRequest.
  bool Qualifies(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
                 const OrvaMonetizationAdsPlacementIdModel& idModel);
  // The first qualifying id model in configuration order, when the format holds no
  // cached ad and no id of it is Requesting.
  std::vector<OrvaMonetizationAdsPlacementIdModel> SingleTop(OrvaMonetizationAdsFormat adsFormat,
                                                             OrvaMonetizationAdsPlacementKey placementKey,
                                                             const OrvaMonetizationAdsPlacementModel& model);
  void SendScan(OrvaMonetizationAdsFormat adsFormat, const std::vector<OrvaMonetizationAdsPlacementIdModel>& chosen);

  OrvaMonetizationAdsRequestState* mRequestState = nullptr;
  OrvaMonetizationAdsCache* _mMonetizationCache = nullptr;
  OrvaMonetizationAdsShowState* _showState = nullptr;
  const OrvaMonetizationAdsConfigMap* _mMonetizationAdsConfig = nullptr;
};
