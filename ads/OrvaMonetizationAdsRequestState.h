#pragma once
// Per format and placement id: idle, being requested, cooling down after a failed
// load, switched off after too many failures, or black-listed after a failed show;
// with the retry and failure limits of the format's network settings. All in memory:
// every process starts with every id idle. Main thread only.

#include <map>
#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"
#include "ads/OrvaMonetizationAdsInitializationSDKModels.h"
#include "ads/OrvaMonetizationAdsRequestItem.h"

class OrvaMonetizationAdsRequestState {
 public:
  // Used when the network's settings are missing or hold 0 or less.
  static constexpr int mDefaultFailRetryInterval = 90;  // seconds
  static constexpr int mDefaultMaxContinousFailTimes = 5;
  static constexpr int mDefaultMaxTotalFailTimes = 15;
  static constexpr int mDefaultMaxConcurrentPlacementNumber = 1;

  // The state key of an id: "{platform}_{placementId}".
  static std::string StateKey(OrvaMonetizationAdsPlatform platform, const std::string& placementId);

  // Sets the format's network settings; items already stored survive.
  void Config(OrvaMonetizationAdsFormat adsFormat, const OrvaMonetizationAdsInitializationSDKModels& sdkConfig);

  // The id's state. A CalmDown whose retry interval has passed (real time) becomes
  // Idle here, and is stored so.
  PlacementIDState State(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                         const std::string& placementId);
  // The stored item, or a fresh one (Idle, zero counts) for an id never changed.
  OrvaMonetizationAdsRequestItem Item(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                      const std::string& placementId) const;

  // Stored items of the format (of one platform) whose stored state is `state`; an
  // expired CalmDown still counts as CalmDown until State is read for it.
  int GetCountsWithRequestState(OrvaMonetizationAdsFormat adsFormat, PlacementIDState state) const;
  int GetCountsWithPlatformAndState(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                    PlacementIDState state) const;

  // A load went out: Requesting.
  void OnBeginRequest(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                      const std::string& placementId);
  // Success: Idle with the continuous count and fail time cleared (from any state).
  // Failure: both counts up, fail time now, then CalmDown while under both limits, else
  // Disable. Nothing for an empty id.
  void OnFinishRequest(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                       const std::string& placementId, bool success, const std::string& msg);
  // The network could not show a loaded ad: BlackList.
  void OnPlayFailed(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                    const std::string& placementId);

  // Limits. The first two ask the platform's adapter (1 and INT_MAX without one).
  int getMaxConcurrentPlacementNumber(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform) const;
  int getMaxRequestConcurrentPlacementNumber(OrvaMonetizationAdsFormat adsFormat,
                                             OrvaMonetizationAdsPlatform platform) const;
  int getFailedRetryInterval(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform) const;
  int getMaxContinoursFailTimes(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform) const;
  int getMaxTotalFailTimes(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform) const;

 private:
  const OrvaMonetizationAdsInitializationSDK* Settings(OrvaMonetizationAdsFormat adsFormat,
                                                       OrvaMonetizationAdsPlatform platform) const;
  OrvaMonetizationAdsRequestItem& Stored(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                         const std::string& placementId);

  std::map<OrvaMonetizationAdsFormat, OrvaMonetizationAdsInitializationSDKModels> mSDKsConfig;
  std::map<OrvaMonetizationAdsFormat, std::map<std::string, OrvaMonetizationAdsRequestItem>> mStates;
};
