/*
 * Holds the checks and lookups from which concrete strategies build their candidate lists.
 * ConfigComponents has to run first, because the decisions read the pointers it stores; until then
 * PlacementModel yields null and CanRequest refuses. A strategy fetches the key's model, filters
 * its ids through Qualifies, which puts a platform exclusion in front of CanRequest, and reports
 * the choice through SendScan.
 */
#include "ads/OrvaMonetizationAdsRequestAbstractStrategy.h"

#include "ads/IOrvaMonetizationAdsEventTracker.h"
#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaMonetizationAdsLog.h"

void OrvaMonetizationAdsRequestAbstractStrategy::ConfigComponents(
    const OrvaMonetizationAdsConfigMap& monetizationAdsConfig, OrvaMonetizationAdsRequestState& requestState,
    OrvaMonetizationAdsCache& cacheState, OrvaMonetizationAdsShowState& showState) {
  _mMonetizationAdsConfig = &monetizationAdsConfig;
  mRequestState = &requestState;
  _mMonetizationCache = &cacheState;
  _showState = &showState;
}

bool OrvaMonetizationAdsRequestAbstractStrategy::CanRequest(OrvaMonetizationAdsFormat adsFormat,
                                                            OrvaMonetizationAdsPlacementKey placementKey,
                                                            const OrvaMonetizationAdsPlacementIdModel& idModel) {
  if (!mRequestState || !_mMonetizationCache) return false;
  // This read can change state: State turns an expired CalmDown into Idle, so a failed id becomes
  // requestable again here without a timer.
  if (mRequestState->State(adsFormat, idModel.platform, idModel.placementId) != PlacementIDState::Idle) return false;
  if (_mMonetizationCache->HasCacheAtPlacementId(adsFormat, idModel.platform, idModel.placementId)) return false;
  // The cap lookup takes the placement key as well, unlike the state and cache checks, which go by
  // format, platform and id.
  if (_mMonetizationCache->IsCapReached(adsFormat, placementKey, idModel.platform, idModel.placementId)) return false;
  OrvaAdTurk* turk = OrvaAdTurkBuilder::Instance().GetAdTurk(idModel.platform);
  return turk && turk->CanExplicitLoadMonetizationAds(adsFormat, idModel.placementId);
}

int OrvaMonetizationAdsRequestAbstractStrategy::GetPlacementIdOrder(OrvaMonetizationAdsFormat adsFormat,
                                                                    OrvaMonetizationAdsPlacementKey placementKey,
                                                                    const std::string& placementId) const {
  const OrvaMonetizationAdsPlacementModel* model = PlacementModel(adsFormat, placementKey);
  if (!model) return 0;
  const OrvaMonetizationAdsPlacementIdModel* id = model->GetPlacementIdModelByPlacementId(placementId);
  return id ? id->placementOrder : 0;
}

std::string OrvaMonetizationAdsRequestAbstractStrategy::ScanText(
    const std::vector<OrvaMonetizationAdsPlacementIdModel>& chosen) {
  std::string text;
  for (const OrvaMonetizationAdsPlacementIdModel& m : chosen) {
    const std::string& id = m.placementId;
    // Short ids are printed whole: size() is unsigned, so 3 - 5 would wrap to a huge offset and
    // substr would throw. An id "1234567" is cut to "34567".
    text += "[" + OrvaMonetizationAdsNames::ToName(m.platform) + "-~" +
            (id.size() > 5 ? id.substr(id.size() - 5) : id) + "],";
  }
  return text;
}

const OrvaMonetizationAdsPlacementModel* OrvaMonetizationAdsRequestAbstractStrategy::PlacementModel(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey) const {
  if (!_mMonetizationAdsConfig) return nullptr;
  auto it = _mMonetizationAdsConfig->find(adsFormat);
  // A format can be present with an empty optional, which counts as unconfigured just like a
  // missing entry.
  if (it == _mMonetizationAdsConfig->end() || !it->second) return nullptr;
  return it->second->GetPlacementModel(placementKey);
}

bool OrvaMonetizationAdsRequestAbstractStrategy::Qualifies(OrvaMonetizationAdsFormat adsFormat,
                                                           OrvaMonetizationAdsPlacementKey placementKey,
                                                           const OrvaMonetizationAdsPlacementIdModel& idModel) {
  // Dropped before CanRequest, so their state is not read and their adapter is not asked. Calling
  // CanRequest directly skips this exclusion.
  if (idModel.platform == OrvaMonetizationAdsPlatform::vungle ||
      idModel.platform == OrvaMonetizationAdsPlatform::mintegral)
    return false;
  return CanRequest(adsFormat, placementKey, idModel);
}

std::vector<OrvaMonetizationAdsPlacementIdModel> OrvaMonetizationAdsRequestAbstractStrategy::SingleTop(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
    const OrvaMonetizationAdsPlacementModel& model) {
  // Both counts cover the whole format, not just this placement key, so one ad loading for another
  // key ends the pass. The pointers are used unchecked; callers test them for null first.
  if (_mMonetizationCache->GetCacheCount(adsFormat) +
          mRequestState->GetCountsWithRequestState(adsFormat, PlacementIDState::Requesting) >
      0)
    return {};
  for (const OrvaMonetizationAdsPlacementIdModel& id : model.placementIdModels)
    if (Qualifies(adsFormat, placementKey, id)) return {id};
  return {};
}

void OrvaMonetizationAdsRequestAbstractStrategy::SendScan(
    OrvaMonetizationAdsFormat adsFormat, const std::vector<OrvaMonetizationAdsPlacementIdModel>& chosen) {
  std::string text = ScanText(chosen);
  OrvaMonetizationAdsLog::Debug(adsFormat, "request candidates " + text);
  // An empty choice is tracked too, with an empty text.
  IOrvaMonetizationAdsEventTracker::Current().OnlyMonetizationAdsInternalCall_TrackScan(adsFormat, text);
}
