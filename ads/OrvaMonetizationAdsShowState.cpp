/*
 * Remembers, per format, the ad being shown, or nothing. BeginToShowMonetizationAds fills the slot
 * before the outcome is known; a start error, a close or a matching destroy empties it again.
 * GetIsShowingMonetizationAds hands out a copy, so callers cannot alter the slot.
 */
#include "ads/OrvaMonetizationAdsShowState.h"

OrvaMonetizationAdsShowState::OrvaMonetizationAdsShowState() {
  for (OrvaMonetizationAdsFormat f : OrvaMonetizationAdsNames::kAllFormats) _isShowingAdsItem[f] = std::nullopt;
}

void OrvaMonetizationAdsShowState::BeginToShowMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, const std::optional<OrvaMonetizationAdsAdCacheItem>& itemToPlay) {
  _isShowingAdsItem[adsFormat] = itemToPlay;
}

void OrvaMonetizationAdsShowState::MonetizationAdsWillStart(OrvaMonetizationAdsFormat adsFormat,
                                                            OrvaMonetizationAdsPlatform, const std::string&,
                                                            const std::string& error) {
  // An empty error means the show went ahead, so the item stays until close or destroy.
  if (!error.empty()) _isShowingAdsItem[adsFormat] = std::nullopt;
}

void OrvaMonetizationAdsShowState::MonetizationAdsClose(OrvaMonetizationAdsFormat adsFormat,
                                                        OrvaMonetizationAdsPlatform, const std::string&, bool) {
  // Platform and id are ignored: a close empties the format's slot whichever ad it names.
  _isShowingAdsItem[adsFormat] = std::nullopt;
}

void OrvaMonetizationAdsShowState::MonetizationAdsDestroy(OrvaMonetizationAdsFormat adsFormat,
                                                          OrvaMonetizationAdsPlatform platform,
                                                          const std::string& placementId, const std::string&) {
  std::optional<OrvaMonetizationAdsAdCacheItem>& showing = _isShowingAdsItem[adsFormat];
  // Destroying a different ad must not clear the slot, for instance an old banner removed after
  // its successor began showing.
  if (showing && (showing->platform != platform || showing->placementId != placementId)) return;
  showing = std::nullopt;
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsShowState::GetIsShowingMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat) const {
  auto it = _isShowingAdsItem.find(adsFormat);
  return it == _isShowingAdsItem.end() ? std::nullopt : it->second;
}
