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
  // The input's "data" for a batch: trimmed (behavior, unless `trimmed` says it is
  // already), encrypted and Base64-encoded; nothing when it cannot be encrypted.
  std::optional<std::string> EncryptedData(const std::string& json, bool trimmed = false) {
    if constexpr (TrimEvents) {
      if (trimmed) return SimpleEncryption::EncryptString(json);
      if (PavoEventTrimming::TrimBehaviorEventsInto(json, trimmed_)) return SimpleEncryption::EncryptString(trimmed_);
      engine::Log::Warning("PavoEvent: the behavior batch is not valid JSON; it goes untrimmed");
    }
    return SimpleEncryption::EncryptString(json);
  }

  void SendEventsData(const std::string& json, Completion completion) override {
    Send(json, false, std::move(completion));
  }
  bool TrimsRecords() const override { return TrimEvents; }
  void SendTrimmedEventsData(const std::string& json, Completion completion) override {
    Send(json, true, std::move(completion));
  }

 private:
  void Send(const std::string& json, bool trimmed, Completion completion) {
    if (json.empty()) {
      PavoEventMainThread::Later([completion] { completion(true); });
      return;
    }
    std::optional<std::string> data = EncryptedData(json, trimmed);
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

  std::string trimmed_;  // room reused from batch to batch
};

using PavoMonetizationEventsSender = PavoEventsChannelSender<PavoMonetizationEventOperation, PavoMonetizationEventInput,
                                                             PavoMonetizationEventOutput, false>;
using PavoBehaviorEventsSender =
    PavoEventsChannelSender<PavoBehaviorEventOperation, PavoBehaviorEventInput, PavoBehaviorEventOutput, true>;
using PavoAdSDKInternalEventsSender =
    PavoEventsChannelSender<PavoAdSDKInternalEventOperation, PavoAdSDKInternalEventInput, PavoAdSDKInternalEventOutput,
                            false>;

}  // namespace PavoEventSystem
