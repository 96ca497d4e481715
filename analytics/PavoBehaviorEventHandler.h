#pragma once
// The behavior channel: free-form game events, sent to "/in-app-behavior" once 4 are
// pending (at most one count-triggered send per 5 s), trimmed of empty fields. An
// event with a log-once key is recorded once per install: the stored int
// "Pavo_Behavior" + key turns 1 with the first one. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "analytics/IPavoEventsSender.h"
#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventsSendController.h"

namespace PavoEventSystem {

class PavoBehaviorEventHandler {
 public:
  static constexpr const char* kLogOnceKeyPrefix = "Pavo_Behavior";

  explicit PavoBehaviorEventHandler(std::shared_ptr<IPavoEventsSender> sender = nullptr);

  // `eventModel.event_name` is the caller's; an empty key counts as a key.
  void TrackBehaviorEvent(PavoBehaviorEventModel eventModel, const std::optional<std::string>& log_only_once_key);

  void ConfigSendingInterval(int count);
  void AppEnterBackground() { mSendController->HandleAppEnterBackground(); }
  void SubmitRecords() { mSendController->SendCurrentEvents(false); }
  void SaveBeforeQuit() { mSendController->SaveBeforeQuit(); }

  int Events_Sending_Trigger_Count = 4;
  std::unique_ptr<PavoEventsSendController<PavoBehaviorEventModel>> mSendController;
};

}  // namespace PavoEventSystem
