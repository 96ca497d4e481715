#pragma once
// The ad-SDK-internal channel: diagnostics of the ad mediation, sent to "/in-app-ad"
// once 6 are pending (at most one count-triggered send per 5 s), else with the
// scheduler's passes. Every record but the launch carries the milliseconds since the
// SDK launch (since app start before any launch); every record carries the
// milliseconds since the first launch of the install. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "analytics/IPavoEventsSender.h"
#include "analytics/PavoEventEnums.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventsSendController.h"

namespace PavoEventSystem {

class PavoAdSDKInternalEventHandler {
 public:
  explicit PavoAdSDKInternalEventHandler(std::shared_ptr<IPavoEventsSender> sender = nullptr);

  // "launch" with the ad configuration text; the SDK launch time becomes now.
  void TrackAdSDKLaunchEvent(const std::string& ad_config);
  // The event named by `adEvent`; `msg` goes into error_message.
  void TrackAdEvent(PavoEventAdSDKInternalEventEnum adEvent, PavoAdFormatNameEnum ad_format,
                    PavoEventAdPlatformEnum ad_platform, const std::string& placement_key,
                    const std::string& placement_id, int placement_order, const std::string& msg, bool receivedReward);
  // "fill".
  void TrackAdFillEvent(PavoAdFormatNameEnum ad_format, PavoEventAdPlatformEnum ad_platform,
                        const std::string& placement_key, const std::string& placement_id, int placement_order,
                        int fillCountSinceLaunch, int fillCountInPlatformSinceLaunch);
  // "mediation_request" or "mediation_fill", as `adEvent` names it.
  void TrackMediationEvent(PavoEventAdSDKInternalEventEnum adEvent, PavoAdFormatNameEnum ad_format);
  // "ready" or "not_ready".
  void TrackAdSDKAdStatus(bool isReady, PavoAdFormatNameEnum ad_format, const std::string& place,
                          const std::string& top_ready_placement_id);
  // "try_play".
  void TrackTryPlay(PavoAdFormatNameEnum ad_format, const std::string& place, const std::string& result);
  // "scan".
  void TrackScan(PavoAdFormatNameEnum ad_format, const std::string& request_ids);

  void ConfigSendingInterval(int count);
  void AppEnterBackground() { mSendController->HandleAppEnterBackground(); }
  void SubmitRecords() { mSendController->SendCurrentEvents(false); }
  void SaveBeforeQuit() { mSendController->SaveBeforeQuit(); }

  int Events_Sending_Trigger_Count = 6;
  double mSDKLaunchTime = 0;  // real seconds since app start; 0 until the launch event
  std::unique_ptr<PavoEventsSendController<PavoAdSDKInternalEventModel>> mSendController;

 private:
  // A record with the event name, the interval since the SDK launch and the retention.
  PavoAdSDKInternalEventModel Record(const char* eventName) const;
};

}  // namespace PavoEventSystem
