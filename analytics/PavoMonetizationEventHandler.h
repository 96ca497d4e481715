#pragma once
// The monetization channel: app launches and ad impressions and clicks, sent to
// "/in-app-liquidate" as soon as one record is pending (trigger count 1, at most one
// count-triggered send per 5 s). Main thread only.

#include <memory>
#include <string>

#include "analytics/IPavoEventsSender.h"
#include "analytics/PavoEventEnums.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventsSendController.h"

namespace PavoEventSystem {

class PavoMonetizationEventHandler {
 public:
  // Null `sender`: the collector sender of the channel.
  explicit PavoMonetizationEventHandler(std::shared_ptr<IPavoEventsSender> sender = nullptr);

  void TrackAppFirstLaunchEvent();    // "first_launch"
  void TrackAppSessionLaunchEvent();  // "launch"
  void TrackAdEvent(PavoMonetizationEventEnum adEvent, PavoEventAdPlatformEnum adPlatform,
                    const std::string& placementKey, const std::string& placementId, const std::string& scenario,
                    bool receivedReward);

  void ConfigSendingInterval(int count);
  void AppEnterBackground() { mSendController->HandleAppEnterBackground(); }
  void SubmitRecords() { mSendController->SendCurrentEvents(false); }
  void SaveBeforeQuit() { mSendController->SaveBeforeQuit(); }

  int Events_Sending_Trigger_Count = 1;
  std::unique_ptr<PavoEventsSendController<PavoMonetizationEventModel>> mSendController;
};

}  // namespace PavoEventSystem
