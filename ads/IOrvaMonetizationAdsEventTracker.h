#pragma once
// What the mediation hands to the in-house event SDK: its version, the sampling
// decision for ad-SDK-internal events, the ad-SDK-internal records (requests, fills,
// readiness, play attempts, scans, mediation requests and fills, the launch) and the
// monetization ad events (impressions and clicks). The event SDK connects by installing
// an implementation; until then the no-op base below is in force, so the mediation runs
// without it. Formats and platforms arrive as the mediation's enumerations: the event
// SDK takes their names (OrvaMonetizationAdsNames::ToName) and parses them in its own
// enumerations. Every call runs on the main thread.
//
// The event SDK records nothing before it is initialized, and no ad-SDK-internal record
// while internal events are disabled; the mediation relies on the implementation for
// that gate, except for the launch event and the mediation-fill record, which it only
// hands over when IsInitialized() and IsAdInternalEventEnabled() both hold.

#include <cstdint>
#include <memory>
#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"
#include "analytics/PavoEventEnums.h"

// Event names of the ad-SDK-internal and the monetization channel: the event SDK's own
// enumerations.
using OrvaAdSDKInternalEvent = PavoEventSystem::PavoEventAdSDKInternalEventEnum;
using OrvaMonetizationAdEvent = PavoEventSystem::PavoMonetizationEventEnum;

std::string ToName(OrvaAdSDKInternalEvent event);
std::string ToName(OrvaMonetizationAdEvent event);

// An ad-SDK-internal record the mediation builds itself (the mediation fill): the
// fields of the channel's record that it sets; every other field keeps its empty value.
struct OrvaAdSDKInternalRecord {
  std::string event_name;  // "mediation_fill"
  std::string ad_format;   // format name
  std::string time;        // UTC, "yyyy-MM-ddTHH:mm:ss.fffZ"
  int64_t ms_interval_since_sdk_launch = 0;
};

class IOrvaMonetizationAdsEventTracker {
 public:
  virtual ~IOrvaMonetizationAdsEventTracker() = default;

  // The installed tracker; the no-op base until one is installed.
  static IOrvaMonetizationAdsEventTracker& Current();
  // Installs `tracker` (null restores the no-op base). Main thread, before the
  // mediation is configured.
  static void Install(std::shared_ptr<IOrvaMonetizationAdsEventTracker> tracker);

  // The event SDK was initialized.
  virtual bool IsInitialized() const { return false; }
  // Ad-SDK-internal events are enabled (the switch the sampling sets).
  virtual bool IsAdInternalEventEnabled() const { return false; }
  // Real time (seconds since start) of the last ad SDK launch event; 0 before one.
  virtual double AdSDKLaunchTime() const { return 0; }

  // The common data's ad SDK version ("2.9.11.1"), on every format configuration.
  virtual void OnlyMonetizationAdsInternalCall_ConfigSDKVersion(const std::string& version) {}
  // The sampling's result for this install, once per process.
  virtual void OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable) {}
  // The ad SDK launch record; the event SDK also notes the current real time as the SDK
  // launch time. Once per process, at the first format configuration.
  virtual void OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent() {}
  // Internal record named `adEvent` (request, fill_failed, impression, click,
  // will_play, close); `placementKey` is "global".
  virtual void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
      OrvaAdSDKInternalEvent adEvent, OrvaMonetizationAdsFormat format, OrvaMonetizationAdsPlatform platform,
      const std::string& placementKey, const std::string& placementId, int placementOrder, const std::string& msg,
      bool receivedReward) {}
  // Internal "fill" record with the fill counts since start, all platforms and this one.
  virtual void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(OrvaMonetizationAdsFormat format,
                                                                           OrvaMonetizationAdsPlatform platform,
                                                                           const std::string& placementKey,
                                                                           const std::string& placementId,
                                                                           int placementOrder, int fillCountSinceLaunch,
                                                                           int fillCountInPlatformSinceLaunch) {}
  // Internal record named `adEvent` (the mediation sends mediation_request here).
  virtual void OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(OrvaAdSDKInternalEvent adEvent,
                                                                        OrvaMonetizationAdsFormat format) {}
  // Internal "ready" or "not_ready"; `topReadyPlacementId` is "get nothing" when no ad
  // is ready.
  virtual void OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(bool isReady, OrvaMonetizationAdsFormat format,
                                                                  const std::string& place,
                                                                  const std::string& topReadyPlacementId) {}
  // Internal "try_play" with the show attempt's result text.
  virtual void OnlyMonetizationAdsInternalCall_TrackTryPlay(OrvaMonetizationAdsFormat format, const std::string& place,
                                                            const std::string& result) {}
  // Internal "scan" with the ids a request pass chose ("[admob-~12345],...", maybe "").
  virtual void OnlyMonetizationAdsInternalCall_TrackScan(OrvaMonetizationAdsFormat format,
                                                         const std::string& requestIds) {}
  // Monetization record (video_imp, video_click, interstitial_imp, ...); `scenario` is
  // the game's place text of the last show request of the format.
  virtual void OnlyMonetizationAdsInternalCall_TrackAdEvent(OrvaMonetizationAdEvent adEvent,
                                                            OrvaMonetizationAdsPlatform platform,
                                                            const std::string& placementKey,
                                                            const std::string& placementId, const std::string& scenario,
                                                            bool receivedReward) {}
  // Adds a record the mediation built to the ad-SDK-internal channel as it is.
  virtual void AddAdSDKInternalRecord(const OrvaAdSDKInternalRecord& record) {}
};
