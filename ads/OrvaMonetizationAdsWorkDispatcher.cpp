/*
 * Keeps one configuration per ad format and drives that format's cycle of loading, caching,
 * showing and replacing ads. A request pass asks the strategy for candidates and hands them to
 * their platforms' adapters; load results come back through OnRequestFinished, which fills the
 * cache or starts another pass. A show takes an ad out of the cache, records it in the show state
 * and passes it to the adapter, and later start, close and destroy reports update that record.
 * OnInitializationConfig has to store a configuration with network settings first, since loading
 * and showing stop at VerifyConfig without one.
 */
#include "ads/OrvaMonetizationAdsWorkDispatcher.h"

#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaMonetizationAdsLog.h"

namespace {
constexpr OrvaMonetizationAdsPlacementKey kGlobal = OrvaMonetizationAdsPlacementKey::global;
}

OrvaMonetizationAdsWorkDispatcher::OrvaMonetizationAdsWorkDispatcher(
    OrvaMonetizationAdsRequestAbstractStrategy& strategy)
    : mStrategy(strategy) {
  // Gives each listed format an entry from the start: no configuration yet, and its first request
  // pass still to come.
  for (OrvaMonetizationAdsFormat f : OrvaMonetizationAdsNames::kAllFormats) {
    _mMonetizationAdsConfig[f] = std::nullopt;
    mIsFirstRequest[f] = true;
  }
}

bool OrvaMonetizationAdsWorkDispatcher::VerifyConfig(OrvaMonetizationAdsFormat adsFormat) const {
  auto it = _mMonetizationAdsConfig.find(adsFormat);
  if (it != _mMonetizationAdsConfig.end() && it->second && it->second->SDKs) return true;
  OrvaMonetizationAdsLog::Warning(adsFormat, "No " + OrvaMonetizationAdsNames::ToName(adsFormat) + " Config");
  return false;
}

void OrvaMonetizationAdsWorkDispatcher::OnInitializationConfig(
    OrvaMonetizationAdsFormat adsFormat, const std::optional<OrvaMonetizationAdsInitializationModel>& model,
    IOrvaMonetizationAdsManager* monetizationAdsDelegate) {
  // Stored before the check, so an absent or incomplete model replaces a valid one and switches
  // the format off. The cache and request state then keep what they were last configured with.
  _mMonetizationAdsConfig[adsFormat] = model;
  if (!VerifyConfig(adsFormat)) return;
  const OrvaMonetizationAdsInitializationModel& config = *_mMonetizationAdsConfig[adsFormat];
  mMonetizationCache.Config(adsFormat, config.placementModels,
                            config.management_config ? config.management_config->cap_reset_interval : 0);
  mRequestState.Config(adsFormat, *config.SDKs);
  mStrategy.ConfigComponents(_mMonetizationAdsConfig, mRequestState, mMonetizationCache, mShowState);
  OrvaAdTurkBuilder::Instance().PrepareTurks(adsFormat, _mMonetizationAdsConfig[adsFormat], monetizationAdsDelegate);
}

void OrvaMonetizationAdsWorkDispatcher::OnRequestBegin(OrvaMonetizationAdsFormat adsFormat,
                                                       OrvaMonetizationAdsPlatform platform,
                                                       const std::string& placementId) {
  if (!VerifyConfig(adsFormat)) return;
  mRequestState.OnBeginRequest(adsFormat, platform, placementId);
}

void OrvaMonetizationAdsWorkDispatcher::OnRequestFinished(OrvaMonetizationAdsFormat adsFormat,
                                                          OrvaMonetizationAdsPlacementKey placementKey,
                                                          OrvaMonetizationAdsPlatform platform,
                                                          const std::string& placementId, bool success,
                                                          const std::string& msg) {
  if (!VerifyConfig(adsFormat)) return;
  mRequestState.OnFinishRequest(adsFormat, platform, placementId, success, msg);
  if (!success) {
    // No preferred id here, unlike after a close: the failed placement gets no special place in
    // the new pass.
    RequestMonetizationAds(adsFormat, std::nullopt);
    return;
  }
  // The ad is cached before the cap is looked at, so a load that finishes with its cap used up is
  // still kept while the extra pass looks for another one. An empty placement id skips the cap
  // check.
  mMonetizationCache.CacheReadyMonetizationAds(adsFormat, platform, placementId);
  if (!placementId.empty() && mMonetizationCache.IsCapReached(adsFormat, placementKey, platform, placementId))
    RequestMonetizationAds(adsFormat, std::nullopt);
  if (adsFormat == OrvaMonetizationAdsFormat::banner) {
    // The old banner must go first: DestroyMonetizationAds finds its target through the show
    // state, and ShowMonetizationAds overwrites that record. In the opposite order the new banner
    // would be the one destroyed.
    DestroyMonetizationAds(adsFormat, "before show");
    ShowMonetizationAds(adsFormat, placementKey);
  }
}

void OrvaMonetizationAdsWorkDispatcher::OnMonetizationAdsWillStart(OrvaMonetizationAdsFormat adsFormat,
                                                                   OrvaMonetizationAdsPlatform platform,
                                                                   const std::string& placementId,
                                                                   const std::string& error) {
  if (!VerifyConfig(adsFormat)) return;
  mShowState.MonetizationAdsWillStart(adsFormat, platform, placementId, error);
  if (error.empty()) return;
  // Recorded before the new pass, so that the failure is already in the request state when the
  // strategy orders its candidates.
  mRequestState.OnPlayFailed(adsFormat, platform, placementId);
  RequestMonetizationAds(adsFormat, std::nullopt);
}

void OrvaMonetizationAdsWorkDispatcher::OnMonetizationAdsClose(OrvaMonetizationAdsFormat adsFormat,
                                                               OrvaMonetizationAdsPlatform platform,
                                                               const std::string& placementId, bool receivedReward) {
  if (!VerifyConfig(adsFormat)) return;
  mShowState.MonetizationAdsClose(adsFormat, platform, placementId, receivedReward);
  // Only platform and placement id are known from the report; the other fields of the model keep
  // their defaults.
  OrvaMonetizationAdsPlacementIdModel closed;
  closed.platform = platform;
  closed.placementId = placementId;
  RequestMonetizationAds(adsFormat, closed);
}

void OrvaMonetizationAdsWorkDispatcher::OnMoetizationAdsDestroy(OrvaMonetizationAdsFormat adsFormat,
                                                                OrvaMonetizationAdsPlatform platform,
                                                                const std::string& placementId,
                                                                const std::string& message) {
  if (!VerifyConfig(adsFormat)) return;
  // Updates the record only. No request pass follows, in contrast to a close or a failed start.
  mShowState.MonetizationAdsDestroy(adsFormat, platform, placementId, message);
}

void OrvaMonetizationAdsWorkDispatcher::RequestMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, const std::optional<OrvaMonetizationAdsPlacementIdModel>& preferredIdModel) {
  // Runs ahead of the configuration check, so a first call that ends at that check has already
  // used up the flag.
  if (mIsFirstRequest[adsFormat]) {
    mIsFirstRequest[adsFormat] = false;
    mMonetizationCache.mMarkMediationRequest(adsFormat, false);
  }
  if (!VerifyConfig(adsFormat)) return;
  // Requests are ordered for the global placement whatever key a later show uses.
  std::vector<OrvaMonetizationAdsPlacementIdModel> candidates =
      mStrategy.OrderedRequestCandidates(adsFormat, kGlobal, preferredIdModel);
  // Every candidate with an adapter gets a load call; the loop does not stop at the first one.
  // Platforms without an adapter are skipped.
  for (const OrvaMonetizationAdsPlacementIdModel& candidate : candidates) {
    if (OrvaAdTurk* turk = OrvaAdTurkBuilder::Instance().GetAdTurk(candidate.platform))
      turk->LoadMonetizationAds(adsFormat, candidate.placementId);
  }
}

OrvaAdTurk* OrvaMonetizationAdsWorkDispatcher::ShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                                   OrvaMonetizationAdsPlacementKey placementKey) {
  // Each turn takes one ad out of the cache, so a refused ad is dropped and cannot come up again.
  // With A and B cached in that order and A refused, the first turn drops A and the second shows
  // B. Once nothing is left, item is none, turk is null and the loop ends.
  while (VerifyConfig(adsFormat)) {
    std::optional<OrvaMonetizationAdsAdCacheItem> item;
    if (const OrvaMonetizationAdsPlacementModel* model =
            _mMonetizationAdsConfig[adsFormat]->GetPlacementModel(placementKey)) {
      for (const OrvaMonetizationAdsPlacementIdModel& id : model->placementIdModels) {
        item = mMonetizationCache.TakeMonetizationAds(adsFormat, id.platform, id.placementId, placementKey);
        if (item) break;
      }
      if (!item) item = mMonetizationCache.TakeAnyMonetizationAds(adsFormat, placementKey);
    }
    // Also called with none, which clears the previous record when the cache has nothing to offer.
    // It comes before the adapter's show call, so reports made during that call already find the
    // new ad recorded.
    mShowState.BeginToShowMonetizationAds(adsFormat, item);
    OrvaAdTurk* turk = item ? OrvaAdTurkBuilder::Instance().GetAdTurk(item->platform) : nullptr;
    if (!turk) return nullptr;
    if (turk->CanShowMonetizationAds(adsFormat, item->placementId)) {
      // The cap is spent only after the adapter has agreed to the ad, so refused ads cost nothing.
      mMonetizationCache.OnShowMonetizationAds(adsFormat, placementKey, item->platform, item->placementId);
      turk->ShowMonetizationAds(adsFormat, item->placementId);
      return turk;
    }
    OrvaMonetizationAdsLog::Debug(adsFormat, OrvaMonetizationAdsCache::CacheKey(item->platform, item->placementId) +
                                                 " cannot be shown any more, dropped");
  }
  return nullptr;
}

void OrvaMonetizationAdsWorkDispatcher::DestroyMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                               const std::string& message) {
  if (!VerifyConfig(adsFormat)) return;
  // A copy, so its platform and id stay valid even if the adapter reports the destruction during
  // the call below. The record itself is not cleared here but by that report, through
  // OnMoetizationAdsDestroy.
  std::optional<OrvaMonetizationAdsAdCacheItem> showing = mShowState.GetIsShowingMonetizationAds(adsFormat);
  if (!showing) return;
  if (OrvaAdTurk* turk = OrvaAdTurkBuilder::Instance().GetAdTurk(showing->platform))
    turk->DestroyMonetizationAds(adsFormat, showing->placementId, message);
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsWorkDispatcher::GetIsShowingMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat) const {
  if (!VerifyConfig(adsFormat)) return std::nullopt;
  return mShowState.GetIsShowingMonetizationAds(adsFormat);
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsWorkDispatcher::GetTopPriorityReadyMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey) const {
  if (!VerifyConfig(adsFormat)) return std::nullopt;
  // at() because the method is const and operator[] could insert; VerifyConfig has just proved
  // that the entry exists and holds a value.
  const OrvaMonetizationAdsPlacementModel* model =
      _mMonetizationAdsConfig.at(adsFormat)->GetPlacementModel(placementKey);
  if (!model) return std::nullopt;
  // Must follow the same order as ShowMonetizationAds to predict its pick. Adapters are not asked
  // whether they can still show the ad, so a show may end up with a later one.
  for (const OrvaMonetizationAdsPlacementIdModel& id : model->placementIdModels)
    if (auto item = mMonetizationCache.GetMonetizationAds(adsFormat, id.platform, id.placementId, placementKey))
      return item;
  return mMonetizationCache.GetAnyMonetizationAds(adsFormat, placementKey);
}

const OrvaMonetizationAdsInitializationModel* OrvaMonetizationAdsWorkDispatcher::GetMonetizationInitializationConfig(
    OrvaMonetizationAdsFormat adsFormat) const {
  // Skips VerifyConfig, so it logs nothing and also returns a model without network settings. The
  // pointer leads into the stored map, so it should not be kept across another
  // OnInitializationConfig for the format.
  auto it = _mMonetizationAdsConfig.find(adsFormat);
  return it != _mMonetizationAdsConfig.end() && it->second ? &*it->second : nullptr;
}
