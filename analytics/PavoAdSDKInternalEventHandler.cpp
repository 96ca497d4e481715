/*
 * Builds the ad mediation's diagnostic records and queues them in one send controller. Each Track
 * method starts from Record, which sets the event name and the two time values, then fills the
 * fields its event has and hands the record over; the rest keep the model's defaults.
 * TrackAdSDKLaunchEvent also moves mSDKLaunchTime, the base of later intervals, so it has to come
 * before the other events if theirs are to count from the SDK launch.
 */
#include "analytics/PavoAdSDKInternalEventHandler.h"

#include <cmath>

#include "analytics/PavoEventClock.h"
#include "analytics/PavoEventTracker.h"
#include "analytics/PavoEventsChannelSender.h"

namespace PavoEventSystem {

PavoAdSDKInternalEventHandler::PavoAdSDKInternalEventHandler(std::shared_ptr<IPavoEventsSender> sender) {
  if (!sender) sender = std::make_shared<PavoAdSDKInternalEventsSender>();
  // The in-class initializer has already run here, so the controller is given a trigger count of
  // 6. ConfigSendingInterval changes the count afterwards.
  mSendController = std::make_unique<PavoEventsSendController<PavoAdSDKInternalEventModel>>(
      std::move(sender), Events_Sending_Trigger_Count, "adSdkInternal");
}

PavoAdSDKInternalEventModel PavoAdSDKInternalEventHandler::Record(const char* eventName) const {
  PavoAdSDKInternalEventModel m;
  m.event_name = eventName;
  // Rounds to the nearest millisecond instead of cutting off: a launch at 10.0 s and a record at
  // 12.3456 s give 2345.6, stored as 2346. While mSDKLaunchTime is still 0 the interval runs from
  // app start.
  m.ms_interval_since_sdk_launch =
      int64_t(std::nearbyint((PavoEventClock::RealtimeSinceStartup() - mSDKLaunchTime) * 1000.0));
  m.retention_time = PavoEventTracker::MiliSecondsSinceFirstLaunch();
  return m;
}

void PavoAdSDKInternalEventHandler::TrackAdSDKLaunchEvent(const std::string& ad_config) {
  PavoAdSDKInternalEventModel m = Record("launch");
  // Record measured this against the previous base (0 before the first launch event), so the value
  // is replaced: the launch is the zero point.
  m.ms_interval_since_sdk_launch = 0;
  m.ad_config = ad_config;
  // A second launch event moves the base again, and the intervals of later records start over from
  // it.
  mSDKLaunchTime = PavoEventClock::RealtimeSinceStartup();
  mSendController->AddNewRecord(std::move(m));
}

void PavoAdSDKInternalEventHandler::TrackAdEvent(PavoEventAdSDKInternalEventEnum adEvent,
                                                 PavoAdFormatNameEnum ad_format, PavoEventAdPlatformEnum ad_platform,
                                                 const std::string& placement_key, const std::string& placement_id,
                                                 int placement_order, const std::string& msg, bool receivedReward) {
  PavoAdSDKInternalEventModel m = Record(EnumName(adEvent));
  m.ad_format = EnumName(ad_format);
  m.ad_platform = EnumName(ad_platform);
  m.placement_key = placement_key;
  m.placement_id = placement_id;
  m.placement_order = placement_order;
  m.received_reward = receivedReward;
  m.error_message = msg;
  mSendController->AddNewRecord(std::move(m));
}

void PavoAdSDKInternalEventHandler::TrackAdFillEvent(PavoAdFormatNameEnum ad_format,
                                                     PavoEventAdPlatformEnum ad_platform,
                                                     const std::string& placement_key, const std::string& placement_id,
                                                     int placement_order, int fillCountSinceLaunch,
                                                     int fillCountInPlatformSinceLaunch) {
  PavoAdSDKInternalEventModel m = Record("fill");
  m.ad_format = EnumName(ad_format);
  m.ad_platform = EnumName(ad_platform);
  m.placement_key = placement_key;
  m.placement_id = placement_id;
  m.placement_order = placement_order;
  // Both counts come from the caller; this class keeps none.
  m.fillth_since_launch = fillCountSinceLaunch;
  m.fillth_in_platform_since_launch = fillCountInPlatformSinceLaunch;
  mSendController->AddNewRecord(std::move(m));
}

void PavoAdSDKInternalEventHandler::TrackMediationEvent(PavoEventAdSDKInternalEventEnum adEvent,
                                                        PavoAdFormatNameEnum ad_format) {
  PavoAdSDKInternalEventModel m = Record(EnumName(adEvent));
  m.ad_format = EnumName(ad_format);
  mSendController->AddNewRecord(std::move(m));
}

void PavoAdSDKInternalEventHandler::TrackAdSDKAdStatus(bool isReady, PavoAdFormatNameEnum ad_format,
                                                       const std::string& place,
                                                       const std::string& top_ready_placement_id) {
  // The bool alone picks the name, and repeated calls with the same state each add a record.
  PavoAdSDKInternalEventModel m = Record(isReady ? "ready" : "not_ready");
  m.ad_format = EnumName(ad_format);
  m.place = place;
  m.top_ready_placement_id = top_ready_placement_id;
  mSendController->AddNewRecord(std::move(m));
}

void PavoAdSDKInternalEventHandler::TrackTryPlay(PavoAdFormatNameEnum ad_format, const std::string& place,
                                                 const std::string& result) {
  PavoAdSDKInternalEventModel m = Record("try_play");
  m.ad_format = EnumName(ad_format);
  m.place = place;
  m.try_play_result = result;
  mSendController->AddNewRecord(std::move(m));
}

void PavoAdSDKInternalEventHandler::TrackScan(PavoAdFormatNameEnum ad_format, const std::string& request_ids) {
  PavoAdSDKInternalEventModel m = Record("scan");
  m.ad_format = EnumName(ad_format);
  m.request_ids = request_ids;
  mSendController->AddNewRecord(std::move(m));
}

// The count is a number of pending records, not a time. It is set in two places because the
// controller has its own field, separate from the one here.
void PavoAdSDKInternalEventHandler::ConfigSendingInterval(int count) {
  Events_Sending_Trigger_Count = count;
  mSendController->EventSendingTriggerCount = count;
}

}  // namespace PavoEventSystem
