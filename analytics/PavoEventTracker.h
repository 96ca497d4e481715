#pragma once
// The entry of the event SDK, a process-wide singleton. Creating it creates the three
// channels (monetization, behavior, ad-SDK-internal), each of which loads and sends the
// batch an earlier run saved. InitPavoEvent fills the common data from the device
// information and the stored ids, records "first_launch" and "launch" and starts the
// send schedule; on the first start of an install it waits for the advertising id
// first. Until InitPavoEvent every recording call is dropped; the ad-SDK-internal ones
// are also dropped while the mediation has them switched off.
//
// Stored preferences: "key_unity_pavo_event_device_id", "key_unity_pavo_event_advertize_id",
// "key_unity_pavo_event_custome_user_id", "init_time", each channel's saved batch
// (record type name + "_Local_Saved_Events_Key_V2") and "Pavo_Behavior" + log-once key.
// Settings read at initialization: "app.bundle_id", "app.version".
//
// The ad mediation calls the OnlyMonetizationAdsInternalCall_* operations; app setup
// calls InitPavoEvent, ConfigUserId, ConfigCountryCode, ConfigAdConfig and GetCustomUserId. Main thread
// only (the instance is created under a lock); needs the current engine.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analytics/PavoEventBaseData.h"
#include "analytics/PavoEventEnums.h"
#include "analytics/PavoEventModel.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

namespace PavoEventSystem {

class IPavoEventsSender;
class PavoMonetizationEventHandler;
class PavoBehaviorEventHandler;
class PavoAdSDKInternalEventHandler;
class PavoEventsSendingScheduler;

class PavoEventTracker {
 public:
  static constexpr const char* kDeviceIdKey = "key_unity_pavo_event_device_id";
  static constexpr const char* kAdvertiseIdKey = "key_unity_pavo_event_advertize_id";
  static constexpr const char* kCustomUserIdKey = "key_unity_pavo_event_custome_user_id";
  static constexpr const char* kInitTimeKey = "init_time";

  static PavoEventTracker& Instance();
  static bool HasInstance();
  ~PavoEventTracker();

  // Set-up and configuration.
  void InitPavoEvent(const std::string& app_name, const std::string& user_group);
  void ConfigUserId(const std::string& userId);
  // The common data's country_code (the backend user's, once logged in); nothing before
  // InitPavoEvent.
  void ConfigCountryCode(const std::string& countryCode);
  std::string GetCustomUserId();
  void ConfigAdConfig(const std::string& ad_config);
  void OnlyMonetizationAdsInternalCall_ConfigSDKVersion(const std::string& version);
  void OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable);
  // Trigger counts (records, not seconds); values of 0 or less change nothing.
  void ConfigMonetizationEventsSendingInterval(int count);
  void ConfigBehaviorEventsSendingInterval(int count);
  void ConfigADSDKEventsSendingInterval(int count);

  // Milliseconds of real time since initialization, rounded half to even.
  static int64_t MiliSecondsSinceSession();
  // Milliseconds from the first-launch time ("init_time") to now, truncated.
  static int64_t MiliSecondsSinceFirstLaunch();
  // The first-launch time text, stored on first use.
  static std::string FirstLaunchTime();
  const std::optional<PavoEventBaseData>& CommonData() const { return mCommonData; }
  // The common data of the tracker when one exists and is initialized; never creates
  // the tracker.
  static const PavoEventBaseData* CurrentCommonData();

  // Recording.
  void OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum adEvent,
                                                    PavoEventAdPlatformEnum adPlatform, const std::string& placementKey,
                                                    const std::string& placementId, const std::string& scenario,
                                                    bool receivedReward);
  void TrackBehaviorEvent(PavoBehaviorEventModel eventModel,
                          const std::optional<std::string>& log_only_once_key = std::nullopt);
  void OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(PavoEventAdSDKInternalEventEnum adEvent,
                                                               PavoAdFormatNameEnum ad_format,
                                                               PavoEventAdPlatformEnum ad_platform,
                                                               const std::string& placement_key,
                                                               const std::string& placement_id, int placement_order,
                                                               const std::string& msg, bool receivedReward);
  void OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(PavoAdFormatNameEnum ad_format,
                                                                   PavoEventAdPlatformEnum ad_platform,
                                                                   const std::string& placement_key,
                                                                   const std::string& placement_id, int placement_order,
                                                                   int fillCountSinceLaunch,
                                                                   int fillCountInPlatformSinceLaunch);
  void OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(PavoEventAdSDKInternalEventEnum adEvent,
                                                                PavoAdFormatNameEnum ad_format);
  void OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(bool isReady, PavoAdFormatNameEnum ad_format,
                                                          const std::string& place,
                                                          const std::string& top_ready_placement_id);
  void OnlyMonetizationAdsInternalCall_TrackTryPlay(PavoAdFormatNameEnum ad_format, const std::string& place,
                                                    const std::string& result);
  void OnlyMonetizationAdsInternalCall_TrackScan(PavoAdFormatNameEnum ad_format, const std::string& request_ids);
  // Internal: a record the mediation built itself (its mediation fill), added to the
  // channel as it is (the channel gives it its id, time and session milliseconds).
  void OnlyMonetizationAdsInternalCall_AddAdSDKInternalRecord(PavoAdSDKInternalEventModel record);
  // Real seconds since app start of the last ad SDK launch record; 0 before one.
  double AdSDKLaunchTime() const;

  bool initialized() const { return mInitialized; }
  bool adInternalEventEnabled() const { return mISAdInternalEventEnabled; }
  const std::string& adConfig() const { return mAdConfig; }
  PavoMonetizationEventHandler& monetization() { return *mMonetizationEventHandler; }
  PavoBehaviorEventHandler& behavior() { return *mBehaviorEventHandler; }
  PavoAdSDKInternalEventHandler& adSdkInternal() { return *mAdSDKInternalEventHandler; }
  // The schedule's component once initialization completed; null before.
  PavoEventsSendingScheduler* scheduler() const;

  // Where the attribution manager's device id comes from (empty text without one);
  // read once, at initialization.
  static void SetAttributionDeviceIdSource(std::function<std::string()> source);

  // Drops the tracker (and its channels); the next Instance() creates a new one. Tests.
  static void ResetForTesting();
  // Senders for the channels of trackers created from now on (null: the collector's).
  // Tests only.
  static void SetSendersForTesting(std::shared_ptr<IPavoEventsSender> monetization,
                                   std::shared_ptr<IPavoEventsSender> behavior,
                                   std::shared_ptr<IPavoEventsSender> adSdkInternal);

 private:
  friend class engine::Singleton<PavoEventTracker>;
  PavoEventTracker();
  void FinishInitialization(const std::string& gaid, bool storeGaid);

  std::shared_ptr<PavoMonetizationEventHandler> mMonetizationEventHandler;
  std::shared_ptr<PavoBehaviorEventHandler> mBehaviorEventHandler;
  std::shared_ptr<PavoAdSDKInternalEventHandler> mAdSDKInternalEventHandler;
  std::optional<PavoEventBaseData> mCommonData;
  bool mInitialized = false;
  std::string mAdConfig;
  bool mISAdInternalEventEnabled = false;
  engine::Ref<PavoEventsSendingScheduler> scheduler_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  static inline double mTimeSinceStart = 0;
  static inline PavoEventTracker* live_ = nullptr;
};

}  // namespace PavoEventSystem
