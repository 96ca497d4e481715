/*
 * Stamps free-form events with the current time and queues them for sending, dropping those whose
 * log-once key is already marked in the store.
 */
#include "analytics/PavoBehaviorEventHandler.h"

#include "analytics/PavoEventClock.h"
#include "analytics/PavoEventsChannelSender.h"
#include "state/LocalizationHelper.h"

namespace PavoEventSystem {

PavoBehaviorEventHandler::PavoBehaviorEventHandler(std::shared_ptr<IPavoEventsSender> sender) {
  if (!sender) sender = std::make_shared<PavoBehaviorEventsSender>();
  mSendController = std::make_unique<PavoEventsSendController<PavoBehaviorEventModel>>(
      std::move(sender), Events_Sending_Trigger_Count, "behavior");
}

void PavoBehaviorEventHandler::TrackBehaviorEvent(PavoBehaviorEventModel eventModel,
                                                  const std::optional<std::string>& log_only_once_key) {
  if (log_only_once_key) {
    auto& store = Utils::LocalizationHelper::Instance();
    // The key follows the prefix without a separator: "win" is stored under "Pavo_Behaviorwin".
    std::string key = std::string(kLogOnceKeyPrefix) + *log_only_once_key;
    if (store.Get(key, int32_t(0)) == 1) return;
    // Marked before the record is queued, so an event lost later is not recorded again.
    store.Save(key, int32_t(1));
  }
  // Replaces whatever time the caller had set.
  eventModel.time = PavoEventClock::NowText();
  mSendController->AddNewRecord(std::move(eventModel));
}

void PavoBehaviorEventHandler::ConfigSendingInterval(int count) {
  Events_Sending_Trigger_Count = count;
  mSendController->EventSendingTriggerCount = count;
}

}  // namespace PavoEventSystem
