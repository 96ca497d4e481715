/*
 * Turns app launches and ad events into records and hands them to a single send controller, which
 * takes care of sending and saving them. Each Track method fills a fresh model and moves it into
 * the controller; fields it does not set keep the model's defaults.
 */
#include "analytics/PavoMonetizationEventHandler.h"

#include "analytics/PavoEventsChannelSender.h"

namespace PavoEventSystem {

PavoMonetizationEventHandler::PavoMonetizationEventHandler(std::shared_ptr<IPavoEventsSender> sender) {
  if (!sender) sender = std::make_shared<PavoMonetizationEventsSender>();
  // The member's initializer has already run when the constructor body starts, so the controller
  // begins with a trigger count of 1.
  mSendController = std::make_unique<PavoEventsSendController<PavoMonetizationEventModel>>(
      std::move(sender), Events_Sending_Trigger_Count, "monetization");
}

void PavoMonetizationEventHandler::TrackAppFirstLaunchEvent() {
  PavoMonetizationEventModel m;
  m.event_name = "first_launch";
  mSendController->AddNewRecord(std::move(m));
}

void PavoMonetizationEventHandler::TrackAppSessionLaunchEvent() {
  PavoMonetizationEventModel m;
  m.event_name = "launch";
  mSendController->AddNewRecord(std::move(m));
}

void PavoMonetizationEventHandler::TrackAdEvent(PavoMonetizationEventEnum adEvent, PavoEventAdPlatformEnum adPlatform,
                                                const std::string& placementKey, const std::string& placementId,
                                                const std::string& scenario, bool receivedReward) {
  PavoMonetizationEventModel m;
  m.event_name = EnumName(adEvent);
  m.ad_platform = EnumName(adPlatform);
  m.placement_key = placementKey;
  m.placement_id = placementId;
  m.place = scenario;
  m.received_reward = receivedReward;
  mSendController->AddNewRecord(std::move(m));
}

void PavoMonetizationEventHandler::ConfigSendingInterval(int count) {
  // The count lives in two places: the controller got its own at construction, so changing only
  // the handler's member would not alter when it sends.
  Events_Sending_Trigger_Count = count;
  mSendController->EventSendingTriggerCount = count;
}

}  // namespace PavoEventSystem
