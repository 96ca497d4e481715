/*
 * Connects the mediation's tracker interface to the event SDK without exposing the SDK's types to
 * those who include this header. The manager reaches an installed instance through the interface's
 * Current(), sets the version and the internal event switch while configuring, and then reports
 * each ad step. Conversion and dropping of records happen in the implementation, and callers get
 * no result that tells them of a dropped record.
 */
#pragma once
// The mediation's event tracker over the in-house event SDK (PavoEventSystem::
// PavoEventTracker): every call goes to the tracker's operation of the same name, with
// the mediation's formats, platforms and event names carried over by name. A name the
// event SDK does not know is logged and its record dropped. Install() makes it the
// mediation's tracker. Main thread only.

#include "ads/IOrvaMonetizationAdsEventTracker.h"

// Has no data members, so any instance behaves like any other.
class OrvaMonetizationAdsPavoEventTracker : public IOrvaMonetizationAdsEventTracker {
 public:
  // Has to run before the manager's first ConfigMonetizationAds: the launch event is tried only
  // there, on whichever tracker is current.
  static void Install();

  // Together with IsAdInternalEventEnabled this decides whether the manager sends the launch
  // event.
  bool IsInitialized() const override;
  bool IsAdInternalEventEnabled() const override;
  double AdSDKLaunchTime() const override;

  void OnlyMonetizationAdsInternalCall_ConfigSDKVersion(const std::string& version) override;
  // The manager calls this once, with the first configuration that has a model, before it asks
  // IsAdInternalEventEnabled.
  void OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable) override;
  void OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent() override;
  // `placementOrder` is a position counted from 1 within its list; `msg` holds an error text, a
  // reward note or nothing, depending on the event.
  void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(OrvaAdSDKInternalEvent adEvent,
                                                               OrvaMonetizationAdsFormat format,
                                                               OrvaMonetizationAdsPlatform platform,
                                                               const std::string& placementKey,
                                                               const std::string& placementId, int placementOrder,
                                                               const std::string& msg, bool receivedReward) override;
  // The last two counts cover all platforms and this platform alone, so the second never exceeds
  // the first when the manager reports.
  void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(OrvaMonetizationAdsFormat format,
                                                                   OrvaMonetizationAdsPlatform platform,
                                                                   const std::string& placementKey,
                                                                   const std::string& placementId, int placementOrder,
                                                                   int fillCountSinceLaunch,
                                                                   int fillCountInPlatformSinceLaunch) override;
  void OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(OrvaAdSDKInternalEvent adEvent,
                                                                OrvaMonetizationAdsFormat format) override;
  void OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(bool isReady, OrvaMonetizationAdsFormat format,
                                                          const std::string& place,
                                                          const std::string& topReadyPlacementId) override;
  void OnlyMonetizationAdsInternalCall_TrackTryPlay(OrvaMonetizationAdsFormat format, const std::string& place,
                                                    const std::string& result) override;
  void OnlyMonetizationAdsInternalCall_TrackScan(OrvaMonetizationAdsFormat format,
                                                 const std::string& requestIds) override;
  // `scenario` receives the place the game named when it showed the ad.
  void OnlyMonetizationAdsInternalCall_TrackAdEvent(OrvaMonetizationAdEvent adEvent,
                                                    OrvaMonetizationAdsPlatform platform,
                                                    const std::string& placementKey, const std::string& placementId,
                                                    const std::string& scenario, bool receivedReward) override;
  void AddAdSDKInternalRecord(const OrvaAdSDKInternalRecord& record) override;
};
