/*
 * Translates the mediation's tracking calls into calls on the event SDK's singleton. Formats and
 * platforms are turned into their names and looked up in the SDK's own enums; an empty result ends
 * the call before anything is sent. Strings, counts and flags pass through unchanged. Nothing is
 * stored here, so the initialized state, the internal event switch and the launch time are those
 * of the SDK.
 */
#include "ads/OrvaMonetizationAdsPavoEventTracker.h"

#include <optional>

#include "analytics/MonetizationAdsEnumToPavoEventHelper.h"
#include "analytics/PavoEventTracker.h"
#include "engine/util/Log.h"

namespace {

using namespace PavoEventSystem;

// The one access point to the event SDK; every forwarded call and query below goes through it.
PavoEventTracker& Sdk() { return PavoEventTracker::Instance(); }

// Returns the value unchanged and only adds the warning when it is empty, so a conversion can be
// wrapped in one expression. The noun in `what` completes the message, as in: the event SDK has no
// ad format "x".
template <class T>
std::optional<T> Known(std::optional<T> value, const std::string& name, const char* what) {
  if (!value) engine::Log::Warning(std::string("PavoEvent: the event SDK has no ") + what + " \"" + name + "\"");
  return value;
}

// Goes by name because the two sides have separate enums; casting the number would tie their
// orders together.
std::optional<PavoAdFormatNameEnum> Format(OrvaMonetizationAdsFormat f) {
  std::string name = OrvaMonetizationAdsNames::ToName(f);
  return Known(MonetizationAdsEnumToPavoEventHelper::ConvertAdFormat(name), name, "ad format");
}

// Follows the same path as Format. A platform added to the mediation needs a name that
// ConvertPlatform accepts, or its records are dropped.
std::optional<PavoEventAdPlatformEnum> Platform(OrvaMonetizationAdsPlatform p) {
  std::string name = OrvaMonetizationAdsNames::ToName(p);
  return Known(MonetizationAdsEnumToPavoEventHelper::ConvertPlatform(name), name, "ad platform");
}

}  // namespace

// The tracker is handed over as a shared pointer, so no caller has to keep it alive. It holds no
// data, so installing again loses nothing.
void OrvaMonetizationAdsPavoEventTracker::Install() {
  IOrvaMonetizationAdsEventTracker::Install(std::make_shared<OrvaMonetizationAdsPavoEventTracker>());
}

// These three queries read the SDK anew at each call, so they reflect a change at once.
bool OrvaMonetizationAdsPavoEventTracker::IsInitialized() const { return Sdk().initialized(); }
bool OrvaMonetizationAdsPavoEventTracker::IsAdInternalEventEnabled() const { return Sdk().adInternalEventEnabled(); }
double OrvaMonetizationAdsPavoEventTracker::AdSDKLaunchTime() const { return Sdk().AdSDKLaunchTime(); }

void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_ConfigSDKVersion(const std::string& version) {
  Sdk().OnlyMonetizationAdsInternalCall_ConfigSDKVersion(version);
}

void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(bool enable) {
  Sdk().OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(enable);
}

void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent() {
  Sdk().OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
}

// Needs both conversions. They run before the test, so a record with an unknown format and an
// unknown platform logs both warnings.
void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
    OrvaAdSDKInternalEvent adEvent, OrvaMonetizationAdsFormat format, OrvaMonetizationAdsPlatform platform,
    const std::string& placementKey, const std::string& placementId, int placementOrder, const std::string& msg,
    bool receivedReward) {
  auto f = Format(format);
  auto p = Platform(platform);
  if (f && p)
    Sdk().OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(adEvent, *f, *p, placementKey, placementId,
                                                                  placementOrder, msg, receivedReward);
}

// Both counts arrive already including the current fill; this method does no counting of its own.
void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
    OrvaMonetizationAdsFormat format, OrvaMonetizationAdsPlatform platform, const std::string& placementKey,
    const std::string& placementId, int placementOrder, int fillCountSinceLaunch, int fillCountInPlatformSinceLaunch) {
  auto f = Format(format);
  auto p = Platform(platform);
  if (f && p)
    Sdk().OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
        *f, *p, placementKey, placementId, placementOrder, fillCountSinceLaunch, fillCountInPlatformSinceLaunch);
}

// Has no platform to convert, so only an unknown format can drop it.
void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(
    OrvaAdSDKInternalEvent adEvent, OrvaMonetizationAdsFormat format) {
  if (auto f = Format(format)) Sdk().OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(adEvent, *f);
}

// The placement id is passed as plain text, so the manager's "get nothing" arrives in the record
// as it is.
void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(
    bool isReady, OrvaMonetizationAdsFormat format, const std::string& place, const std::string& topReadyPlacementId) {
  if (auto f = Format(format))
    Sdk().OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(isReady, *f, place, topReadyPlacementId);
}

// Refused and failed attempts come through here as well as accepted ones; `result` tells them
// apart, with "ok" for an accepted show.
void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackTryPlay(OrvaMonetizationAdsFormat format,
                                                                                       const std::string& place,
                                                                                       const std::string& result) {
  if (auto f = Format(format)) Sdk().OnlyMonetizationAdsInternalCall_TrackTryPlay(*f, place, result);
}

void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackScan(OrvaMonetizationAdsFormat format,
                                                                                    const std::string& requestIds) {
  if (auto f = Format(format)) Sdk().OnlyMonetizationAdsInternalCall_TrackScan(*f, requestIds);
}

// Takes no format: the event value already implies it, as video_imp and banner_imp do. Only an
// unknown platform drops the record.
void OrvaMonetizationAdsPavoEventTracker::OnlyMonetizationAdsInternalCall_TrackAdEvent(
    OrvaMonetizationAdEvent adEvent, OrvaMonetizationAdsPlatform platform, const std::string& placementKey,
    const std::string& placementId, const std::string& scenario, bool receivedReward) {
  if (auto p = Platform(platform))
    Sdk().OnlyMonetizationAdsInternalCall_TrackAdEvent(adEvent, *p, placementKey, placementId, scenario, receivedReward);
}

// Copies the fields one by one into the SDK's model, so a new field must be added here to reach
// it. The format is copied without a lookup, so no record is dropped on this path.
void OrvaMonetizationAdsPavoEventTracker::AddAdSDKInternalRecord(const OrvaAdSDKInternalRecord& record) {
  PavoAdSDKInternalEventModel m;
  m.event_name = record.event_name;
  m.ad_format = record.ad_format;
  m.time = record.time;
  m.ms_interval_since_sdk_launch = record.ms_interval_since_sdk_launch;
  Sdk().OnlyMonetizationAdsInternalCall_AddAdSDKInternalRecord(std::move(m));
}
