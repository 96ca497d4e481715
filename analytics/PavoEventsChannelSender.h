#pragma once
// A channel's sender: the batch JSON, trimmed for the behavior channel, encrypted into
// the operation's input and posted to the collector. Empty text counts as sent. Any
// successful reply is success; every failure is failure (logged with its reason).

#include <string>
#include <utility>

#include "analytics/IPavoEventsSender.h"
#include "analytics/PavoEventApiModels.h"
#include "analytics/PavoEventApiOperation.h"
#include "analytics/PavoEventMainThread.h"
#include "analytics/PavoEventRequest.h"
#include "analytics/PavoEventTrimming.h"
#include "analytics/SimpleEncryption.h"
#include "engine/util/Log.h"

namespace PavoEventSystem {

template <class Operation, class Input, class Output, bool TrimEvents>
class PavoEventsChannelSender : public IPavoEventsSender {
 public:
  void SendEventsData(const std::string& json, Completion completion) override {
    if (json.empty()) {
      PavoEventMainThread::Later([completion] { completion(true); });
      return;
    }
    std::optional<std::string> data;
    if constexpr (TrimEvents) {
      auto trimmed = PavoEventTrimming::TrimBehaviorEvents(json);
      if (!trimmed) engine::Log::Warning("PavoEvent: the behavior batch is not valid JSON; it goes untrimmed");
      data = SimpleEncryption::EncryptString(trimmed ? *trimmed : json);
    } else {
      data = SimpleEncryption::EncryptString(json);
    }
    if (!data) {
      PavoEventMainThread::Later([completion] { completion(false); });
      return;
    }
    PavoEventRequest<Operation, Input, Output> request;
    request.API.input.data = std::move(*data);
    std::string what = request.API.operation.ToString();
    request.Request([completion](const Output&) { completion(true); },
                    [completion, what](ErrorState state, int code, const std::string& message) {
                      // A reply body can be long: the start says enough.
                      engine::Log::Warning("PavoEvent: " + what + " failed: " + ErrorStateName(state) + " " +
                                           std::to_string(code) + " " + message.substr(0, 200));
                      completion(false);
                    });
  }
};

using PavoMonetizationEventsSender = PavoEventsChannelSender<PavoMonetizationEventOperation, PavoMonetizationEventInput,
                                                             PavoMonetizationEventOutput, false>;
using PavoBehaviorEventsSender =
    PavoEventsChannelSender<PavoBehaviorEventOperation, PavoBehaviorEventInput, PavoBehaviorEventOutput, true>;
using PavoAdSDKInternalEventsSender = PavoEventsChannelSender<PavoAdSDKInternalEventOperation,
                                                              PavoAdSDKInternalEventInput, PavoAdSDKInternalEventOutput,
                                                              false>;

}  // namespace PavoEventSystem
