/*
 * Runs a small state machine for each ad id, stored by format and then by StateKey. OnBeginRequest
 * moves an id to Requesting, OnFinishRequest moves it on to Idle, CalmDown or Disable, and
 * OnPlayFailed sets BlackList. No timer ends a cool-down: State compares the clock with the last
 * failure when asked and writes the change back. Updates create missing items through Stored,
 * while lookups of unknown ids add nothing. Limits come from the network settings or the adapter,
 * with fallbacks when those are absent.
 */
#include "ads/OrvaMonetizationAdsRequestState.h"

#include <climits>

#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "ads/OrvaMonetizationAdsLog.h"

std::string OrvaMonetizationAdsRequestState::StateKey(OrvaMonetizationAdsPlatform platform,
                                                      const std::string& placementId) {
  // The platform is part of the key so that equal ids of two networks keep separate states.
  return OrvaMonetizationAdsNames::ToName(platform) + "_" + placementId;
}

void OrvaMonetizationAdsRequestState::Config(OrvaMonetizationAdsFormat adsFormat,
                                             const OrvaMonetizationAdsInitializationSDKModels& sdkConfig) {
  // operator[] creates an empty item map for a new format and leaves an existing one, with its
  // failure counts, untouched. The settings below are replaced as a whole.
  mStates[adsFormat];
  mSDKsConfig[adsFormat] = sdkConfig;
}

PlacementIDState OrvaMonetizationAdsRequestState::State(OrvaMonetizationAdsFormat adsFormat,
                                                        OrvaMonetizationAdsPlatform platform,
                                                        const std::string& placementId) {
  auto format = mStates.find(adsFormat);
  if (format == mStates.end()) return PlacementIDState::Idle;
  auto it = format->second.find(StateKey(platform, placementId));
  if (it == format->second.end()) return PlacementIDState::Idle;
  OrvaMonetizationAdsRequestItem& item = it->second;
  // Only CalmDown expires here; Disable and BlackList are returned as stored. With the default 90
  // seconds, a failure at 100 keeps the id cooling down until 190. The failure counts survive the
  // change to Idle, so the next failure continues the streak.
  if (item.requestState == PlacementIDState::CalmDown &&
      OrvaMonetizationAdsClock::Realtime() - item.lastFailTime >= getFailedRetryInterval(adsFormat, platform)) {
    item.requestState = PlacementIDState::Idle;
  }
  return item.requestState;
}

OrvaMonetizationAdsRequestItem OrvaMonetizationAdsRequestState::Item(OrvaMonetizationAdsFormat adsFormat,
                                                                     OrvaMonetizationAdsPlatform platform,
                                                                     const std::string& placementId) const {
  auto format = mStates.find(adsFormat);
  if (format != mStates.end()) {
    auto it = format->second.find(StateKey(platform, placementId));
    if (it != format->second.end()) return it->second;
  }
  // A const lookup cannot insert, so the caller gets a detached item carrying the identity it
  // asked for.
  OrvaMonetizationAdsRequestItem fresh;
  fresh.adsFormat = adsFormat;
  fresh.platform = platform;
  fresh.placementId = placementId;
  return fresh;
}

int OrvaMonetizationAdsRequestState::GetCountsWithRequestState(OrvaMonetizationAdsFormat adsFormat,
                                                               PlacementIDState state) const {
  auto format = mStates.find(adsFormat);
  if (format == mStates.end()) return 0;
  int n = 0;
  for (const auto& [key, item] : format->second)
    if (item.requestState == state) ++n;
  return n;
}

int OrvaMonetizationAdsRequestState::GetCountsWithPlatformAndState(OrvaMonetizationAdsFormat adsFormat,
                                                                   OrvaMonetizationAdsPlatform platform,
                                                                   PlacementIDState state) const {
  auto format = mStates.find(adsFormat);
  if (format == mStates.end()) return 0;
  int n = 0;
  // The platform is read from the item, not parsed from the key, so each stored item must have
  // that field filled in.
  for (const auto& [key, item] : format->second)
    if (item.platform == platform && item.requestState == state) ++n;
  return n;
}

// The reference points into a std::map, so inserting other ids later does not invalidate it.
OrvaMonetizationAdsRequestItem& OrvaMonetizationAdsRequestState::Stored(OrvaMonetizationAdsFormat adsFormat,
                                                                        OrvaMonetizationAdsPlatform platform,
                                                                        const std::string& placementId) {
  std::map<std::string, OrvaMonetizationAdsRequestItem>& items = mStates[adsFormat];
  std::string key = StateKey(platform, placementId);
  auto it = items.find(key);
  if (it != items.end()) return it->second;
  OrvaMonetizationAdsRequestItem fresh;
  fresh.adsFormat = adsFormat;
  fresh.platform = platform;
  fresh.placementId = placementId;
  return items.emplace(std::move(key), std::move(fresh)).first->second;
}

void OrvaMonetizationAdsRequestState::OnBeginRequest(OrvaMonetizationAdsFormat adsFormat,
                                                     OrvaMonetizationAdsPlatform platform,
                                                     const std::string& placementId) {
  // The failure counts stay as they are, so starting a retry does not end a streak. The previous
  // state is not examined; keeping Disable and BlackList ids out is up to the caller, as
  // CanRequest does.
  OrvaMonetizationAdsRequestItem& item = Stored(adsFormat, platform, placementId);
  item.adsFormat = adsFormat;
  item.platform = platform;
  item.placementId = placementId;
  item.requestState = PlacementIDState::Requesting;
}

void OrvaMonetizationAdsRequestState::OnFinishRequest(OrvaMonetizationAdsFormat adsFormat,
                                                      OrvaMonetizationAdsPlatform platform,
                                                      const std::string& placementId, bool success,
                                                      const std::string& msg) {
  // Otherwise an empty id would get its own item under a key made of just the platform and an
  // underscore.
  if (placementId.empty()) return;
  OrvaMonetizationAdsRequestItem& item = Stored(adsFormat, platform, placementId);
  if (success) {
    // totalFailTimes is deliberately absent from this reset: it adds up across successes. After 14
    // failures spread over many good loads, one more reaches the default total limit of 15.
    item.requestState = PlacementIDState::Idle;
    item.lastFailTime = 0;
    item.continuousFailedTimes = 0;
    return;
  }
  item.continuousFailedTimes += 1;
  item.totalFailTimes += 1;
  item.lastFailTime = OrvaMonetizationAdsClock::Realtime();
  // The counts were raised above, so the comparison includes this failure. With the default of 5,
  // four failures in a row each lead to CalmDown and the fifth to Disable, unless the total limit
  // is reached sooner.
  bool calmDown = item.continuousFailedTimes < getMaxContinoursFailTimes(adsFormat, platform) &&
                  item.totalFailTimes < getMaxTotalFailTimes(adsFormat, platform);
  item.requestState = calmDown ? PlacementIDState::CalmDown : PlacementIDState::Disable;
  OrvaMonetizationAdsLog::Debug(adsFormat, StateKey(platform, placementId) + " failed (" + msg + "), " +
                                               OrvaMonetizationAdsNames::ToName(item.requestState) + " after " +
                                               std::to_string(item.continuousFailedTimes) + " in a row, " +
                                               std::to_string(item.totalFailTimes) + " in all");
}

void OrvaMonetizationAdsRequestState::OnPlayFailed(OrvaMonetizationAdsFormat adsFormat,
                                                   OrvaMonetizationAdsPlatform platform,
                                                   const std::string& placementId) {
  // Creates the item if the id has none yet. The state has no expiry and the failure counts are
  // not touched.
  Stored(adsFormat, platform, placementId).requestState = PlacementIDState::BlackList;
}

const OrvaMonetizationAdsInitializationSDK* OrvaMonetizationAdsRequestState::Settings(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform) const {
  auto it = mSDKsConfig.find(adsFormat);
  // Null makes the three settings-based getters below use their defaults.
  return it == mSDKsConfig.end() ? nullptr : it->second.GetSDKConfig(platform);
}

int OrvaMonetizationAdsRequestState::getMaxConcurrentPlacementNumber(OrvaMonetizationAdsFormat adsFormat,
                                                                     OrvaMonetizationAdsPlatform platform) const {
  OrvaAdTurk* turk = OrvaAdTurkBuilder::Instance().GetAdTurk(platform);
  return turk ? turk->GetMaxConcurrentNumber(adsFormat) : mDefaultMaxConcurrentPlacementNumber;
}

int OrvaMonetizationAdsRequestState::getMaxRequestConcurrentPlacementNumber(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform) const {
  OrvaAdTurk* turk = OrvaAdTurkBuilder::Instance().GetAdTurk(platform);
  // Without an adapter this limit does not bind, which leaves the fallback of one held ad as the
  // effective restriction.
  return turk ? turk->GetMaxRequestConcurrentNumber(adsFormat) : INT_MAX;
}

int OrvaMonetizationAdsRequestState::getFailedRetryInterval(OrvaMonetizationAdsFormat adsFormat,
                                                            OrvaMonetizationAdsPlatform platform) const {
  const OrvaMonetizationAdsInitializationSDK* s = Settings(adsFormat, platform);
  // Zero counts as unset, so a retry without any wait cannot be configured.
  return s && s->id_failure_retry_interval > 0 ? s->id_failure_retry_interval : mDefaultFailRetryInterval;
}

int OrvaMonetizationAdsRequestState::getMaxContinoursFailTimes(OrvaMonetizationAdsFormat adsFormat,
                                                               OrvaMonetizationAdsPlatform platform) const {
  const OrvaMonetizationAdsInitializationSDK* s = Settings(adsFormat, platform);
  // A configured 1 disables the id on its first failure, since 1 < 1 is false.
  return s && s->id_max_continous_failure_count > 0 ? s->id_max_continous_failure_count : mDefaultMaxContinousFailTimes;
}

int OrvaMonetizationAdsRequestState::getMaxTotalFailTimes(OrvaMonetizationAdsFormat adsFormat,
                                                          OrvaMonetizationAdsPlatform platform) const {
  const OrvaMonetizationAdsInitializationSDK* s = Settings(adsFormat, platform);
  // This can be the tighter limit: a total of 3 beside 5 in a row disables the id at its third
  // failure.
  return s && s->id_max_failure_count > 0 ? s->id_max_failure_count : mDefaultMaxTotalFailTimes;
}
