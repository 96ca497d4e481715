/*
 * Front door of the event SDK: it gathers the common data of a session and forwards events to one
 * handler per channel. The constructor builds the handlers, InitPavoEvent fills the common data
 * once, and FinishInitialization adds the advertising id, tracks the launch events and starts the
 * send schedule. That last step runs at once when an id is stored, else when the fetch answers.
 * Events are dropped before InitPavoEvent, and the ad SDK's internal ones also while their switch
 * is off. Ids and the first launch time persist in the store.
 */
#include "analytics/PavoEventTracker.h"

#include <cmath>

#include "analytics/PavoAdSDKInternalEventHandler.h"
#include "analytics/PavoBehaviorEventHandler.h"
#include "analytics/PavoEventClock.h"
#include "analytics/PavoEventDeviceCommonInfoFetcher.h"
#include "analytics/PavoEventsSendingScheduler.h"
#include "analytics/PavoMonetizationEventHandler.h"
#include "analytics/RandomStrUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "state/LocalizationHelper.h"

namespace PavoEventSystem {
namespace {

using Store = Utils::LocalizationHelper;

// Kept outside the tracker so that it can be set before the instance exists. InitPavoEvent reads
// it once, so a source set later has no effect on that session.
std::function<std::string()>& AttributionDeviceId() {
  static std::function<std::string()> source;
  return source;
}

struct TestSenders {
  std::shared_ptr<IPavoEventsSender> monetization, behavior, adSdkInternal;
};

TestSenders& Senders() {
  static TestSenders senders;
  return senders;
}

// Without a running engine the built-in defaults answer, and a key they lack gives "".
std::string Setting(const char* key) {
  if (engine::Engine* e = engine::Engine::TryGet()) return e->settings().GetString(key);
  return engine::Settings::Defaults().value(key, std::string());
}

}  // namespace

PavoEventTracker& PavoEventTracker::Instance() { return engine::Singleton<PavoEventTracker>::Instance(); }

bool PavoEventTracker::HasInstance() { return engine::Singleton<PavoEventTracker>::HasInstance(); }

// Zeroing the start time makes MiliSecondsSinceSession return the whole time since startup until
// InitPavoEvent sets it again.
void PavoEventTracker::ResetForTesting() {
  engine::Singleton<PavoEventTracker>::ResetForTesting();
  mTimeSinceStart = 0;
}

PavoEventTracker::PavoEventTracker() {
  // In this order, each loading and sending its saved batch.
  mMonetizationEventHandler = std::make_shared<PavoMonetizationEventHandler>(Senders().monetization);
  mBehaviorEventHandler = std::make_shared<PavoBehaviorEventHandler>(Senders().behavior);
  mAdSDKInternalEventHandler = std::make_shared<PavoAdSDKInternalEventHandler>(Senders().adSdkInternal);
  // Set last, so during the construction of a first tracker CurrentCommonData() gives null instead
  // of reaching into a half-built object.
  live_ = this;
}

PavoEventTracker::~PavoEventTracker() {
  // The check keeps an old tracker from clearing the pointer of a newer one.
  if (live_ == this) live_ = nullptr;
}

void PavoEventTracker::SetSendersForTesting(std::shared_ptr<IPavoEventsSender> monetization,
                                            std::shared_ptr<IPavoEventsSender> behavior,
                                            std::shared_ptr<IPavoEventsSender> adSdkInternal) {
  // The constructor reads these, so they affect only a tracker created after this call.
  Senders() = {std::move(monetization), std::move(behavior), std::move(adSdkInternal)};
}

// Looks through live_ rather than Instance(), so asking never creates a tracker. Null until
// InitPavoEvent has filled the data; the pointer must not outlive the tracker.
const PavoEventBaseData* PavoEventTracker::CurrentCommonData() {
  return live_ && live_->mCommonData ? &*live_->mCommonData : nullptr;
}

PavoEventsSendingScheduler* PavoEventTracker::scheduler() const { return scheduler_.get(); }

void PavoEventTracker::SetAttributionDeviceIdSource(std::function<std::string()> source) {
  AttributionDeviceId() = std::move(source);
}

void PavoEventTracker::InitPavoEvent(const std::string& app_name, const std::string& user_group) {
  if (mInitialized) return;
  // Set before the advertising id is known, so events tracked while the fetch is pending are
  // accepted. Later calls change nothing, even with another name or group.
  mInitialized = true;
  PavoEventBaseData d;
  d.app_name = app_name;
  d.user_group = user_group;
  d.app_version = Setting("app.version");
  d.bundle_id = Setting("app.bundle_id");
  d.country_code = PavoEventDeviceCommonInfoFetcher::CountryCode();
  d.os_version = PavoEventDeviceCommonInfoFetcher::OSTypeVersion();
  d.device_type = PavoEventDeviceCommonInfoFetcher::DeviceModel();
  d.wifi = engine::Reachability::Current() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  d.platform = PavoEventDeviceCommonInfoFetcher::Platform();
  d.customer_user_id = GetCustomUserId();
  if (AttributionDeviceId()) d.appsflyer_device_id = AttributionDeviceId()();
  // Needs customer_user_id from above: "u1" at Unix second 1700000000 gives "u1_1700000000".
  d.session = d.customer_user_id + "_" + std::to_string(PavoEventClock::UnixSeconds(PavoEventClock::UtcNow()));
  d.init_time = FirstLaunchTime();
  mTimeSinceStart = PavoEventClock::RealtimeSinceStartup();

  Store& store = Store::Instance();
  // The first non-empty device id is kept, so later starts report the same one even if the
  // platform's answer changes. An empty answer is asked for again at the next start.
  std::string deviceId = store.Get(kDeviceIdKey, std::string());
  if (deviceId.empty()) {
    deviceId = PavoEventDeviceCommonInfoFetcher::OriginalDeviceId();
    store.Save(kDeviceIdKey, deviceId);
  }
  d.android_id = deviceId;
  // Must come before FinishInitialization, which uses mCommonData unchecked. The fetch below may
  // call back before StartFetch returns, so this cannot move down.
  mCommonData = std::move(d);

  std::string gaid = store.Get(kAdvertiseIdKey, std::string());
  if (!gaid.empty()) {
    FinishInitialization(gaid, false);
    return;
  }
  // The callback holds a bare `this`; the weak token tells it whether the tracker still exists
  // when the answer comes.
  std::weak_ptr<int> alive = alive_;
  PavoEventDeviceCommonInfoFetcher::StartFetch([this, alive](bool success) {
    if (!alive.lock()) return;
    std::string fetched = PavoEventDeviceCommonInfoFetcher::OriginalAdvertiseId();
    if (!success) engine::Log::Info("PavoEvent: no advertising id; the next start asks again");
    // Runs after a failed fetch too, so a missing advertising id does not hold back the launch
    // events or the schedule.
    FinishInitialization(fetched, true);
  });
}

void PavoEventTracker::FinishInitialization(const std::string& gaid, bool storeGaid) {
  // Set ahead of the launch events, so the common data already carries the id when they are
  // tracked.
  mCommonData->gaid = gaid;
  mMonetizationEventHandler->TrackAppFirstLaunchEvent();
  mMonetizationEventHandler->TrackAppSessionLaunchEvent();
  // Empty text too: the next start then asks again.
  if (storeGaid) Store::Instance().Save(kAdvertiseIdKey, gaid);
  // The launch events are tracked by now; without an engine only the schedule is left out and
  // scheduler() stays null.
  if (!engine::Engine::TryGet()) {
    engine::Log::Warning("PavoEvent: no engine to run the send schedule on");
    return;
  }
  engine::GameObject* object = engine::GameObject::Create(PavoEventsSendingScheduler::kObjectName);
  auto* scheduler = object->AddComponent<PavoEventsSendingScheduler>();
  object->DontDestroyOnLoad();
  // The scheduler must have its handlers before Activate.
  scheduler->Configure(mMonetizationEventHandler, mBehaviorEventHandler, mAdSDKInternalEventHandler);
  scheduler_ = scheduler;
  scheduler->Activate();
}

// Before InitPavoEvent there is no common data and the value is dropped, not kept for later. The
// same goes for the country code and the ad SDK version.
void PavoEventTracker::ConfigUserId(const std::string& userId) {
  if (mCommonData) mCommonData->user_id = userId;
}

// Overrides the device's country code that InitPavoEvent filled in.
void PavoEventTracker::ConfigCountryCode(const std::string& countryCode) {
  if (mCommonData) mCommonData->country_code = countryCode;
}

// Builds the id once and saves it, so later starts return the same text. Bundle id
// "com.example.app" at millisecond 1700000000000 gives "com.example.app_1700000000000_" and a
// random part. If the stored value is lost, the next call makes a new identity.
std::string PavoEventTracker::GetCustomUserId() {
  Store& store = Store::Instance();
  std::string id = store.Get(kCustomUserIdKey, std::string());
  if (!id.empty()) return id;
  id = Setting("app.bundle_id") + "_" + std::to_string(PavoEventClock::UnixMilliseconds(PavoEventClock::UtcNow())) +
       "_" + RandomStrUtils::GenerateRandomString(8);
  store.Save(kCustomUserIdKey, id);
  return id;
}

// The first call ever fixes the time, whether it comes from InitPavoEvent or
// MiliSecondsSinceFirstLaunch; later calls return the stored text.
std::string PavoEventTracker::FirstLaunchTime() {
  Store& store = Store::Instance();
  std::string text = store.Get(kInitTimeKey, std::string());
  if (!text.empty()) return text;
  text = PavoEventClock::NowText();
  store.Save(kInitTimeKey, text);
  return text;
}

// Held in the tracker and read when the ad SDK launch event is tracked, so it must be set before
// that event but may precede InitPavoEvent.
void PavoEventTracker::ConfigAdConfig(const std::string& ad_config) { mAdConfig = ad_config; }

void PavoEventTracker::OnlyMonetizationAdsInternalCall_ConfigSDKVersion(const std::string& version) {
  if (mCommonData) mCommonData->ad_sdk_version = version;
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable) {
  mISAdInternalEventEnabled = enable;
}

// Zero or a negative count leaves the current interval as it is. The handlers exist from
// construction on, so this also works before InitPavoEvent.
void PavoEventTracker::ConfigMonetizationEventsSendingInterval(int count) {
  if (count > 0) mMonetizationEventHandler->ConfigSendingInterval(count);
}

void PavoEventTracker::ConfigBehaviorEventsSendingInterval(int count) {
  if (count > 0) mBehaviorEventHandler->ConfigSendingInterval(count);
}

void PavoEventTracker::ConfigADSDKEventsSendingInterval(int count) {
  if (count > 0) mAdSDKInternalEventHandler->ConfigSendingInterval(count);
}

int64_t PavoEventTracker::MiliSecondsSinceSession() {
  // nearbyint rounds halves to even in the default rounding mode.
  return int64_t(std::nearbyint((PavoEventClock::RealtimeSinceStartup() - mTimeSinceStart) * 1000.0));
}

// Uses the wall clock, unlike the session time, so a clock set back before the first launch gives
// a negative number. Stored text that does not parse gives 0.
int64_t PavoEventTracker::MiliSecondsSinceFirstLaunch() {
  auto first = PavoEventClock::Parse(FirstLaunchTime());
  if (!first) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(PavoEventClock::UtcNow() - *first).count();
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum adEvent,
                                                                    PavoEventAdPlatformEnum adPlatform,
                                                                    const std::string& placementKey,
                                                                    const std::string& placementId,
                                                                    const std::string& scenario, bool receivedReward) {
  // This belongs to the monetization channel, so the switch for internal ad events does not
  // silence it.
  if (!mInitialized) return;
  mMonetizationEventHandler->TrackAdEvent(adEvent, adPlatform, placementKey, placementId, scenario, receivedReward);
}

void PavoEventTracker::TrackBehaviorEvent(PavoBehaviorEventModel eventModel,
                                          const std::optional<std::string>& log_only_once_key) {
  if (!mInitialized) return;
  mBehaviorEventHandler->TrackBehaviorEvent(std::move(eventModel), log_only_once_key);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent() {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackAdSDKLaunchEvent(mAdConfig);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
    PavoEventAdSDKInternalEventEnum adEvent, PavoAdFormatNameEnum ad_format, PavoEventAdPlatformEnum ad_platform,
    const std::string& placement_key, const std::string& placement_id, int placement_order, const std::string& msg,
    bool receivedReward) {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackAdEvent(adEvent, ad_format, ad_platform, placement_key, placement_id,
                                           placement_order, msg, receivedReward);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
    PavoAdFormatNameEnum ad_format, PavoEventAdPlatformEnum ad_platform, const std::string& placement_key,
    const std::string& placement_id, int placement_order, int fillCountSinceLaunch,
    int fillCountInPlatformSinceLaunch) {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  // The two counts are both plain ints, so a swap would compile unnoticed: the overall count comes
  // first, the platform's own second.
  mAdSDKInternalEventHandler->TrackAdFillEvent(ad_format, ad_platform, placement_key, placement_id, placement_order,
                                               fillCountSinceLaunch, fillCountInPlatformSinceLaunch);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(PavoEventAdSDKInternalEventEnum adEvent,
                                                                                PavoAdFormatNameEnum ad_format) {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackMediationEvent(adEvent, ad_format);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(bool isReady, PavoAdFormatNameEnum ad_format,
                                                                          const std::string& place,
                                                                          const std::string& top_ready_placement_id) {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackAdSDKAdStatus(isReady, ad_format, place, top_ready_placement_id);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackTryPlay(PavoAdFormatNameEnum ad_format,
                                                                    const std::string& place,
                                                                    const std::string& result) {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackTryPlay(ad_format, place, result);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_TrackScan(PavoAdFormatNameEnum ad_format,
                                                                 const std::string& request_ids) {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  mAdSDKInternalEventHandler->TrackScan(ad_format, request_ids);
}

void PavoEventTracker::OnlyMonetizationAdsInternalCall_AddAdSDKInternalRecord(PavoAdSDKInternalEventModel record) {
  if (!mInitialized || !mISAdInternalEventEnabled) return;
  // Goes straight to the send controller, past the handler's Track methods, with the record as the
  // caller filled it.
  mAdSDKInternalEventHandler->mSendController->AddNewRecord(std::move(record));
}

// Reads the handler's field without the checks of the Track methods, so it also answers before
// InitPavoEvent.
double PavoEventTracker::AdSDKLaunchTime() const { return mAdSDKInternalEventHandler->mSDKLaunchTime; }

}  // namespace PavoEventSystem
