#pragma once
// A collector request over one operation: PavoEventApi holds the operation, the input
// and the output; Request() runs it through the network manager, POST with the input
// as its JSON body, or GET without a body. The reply text is read into the output; a
// successful reply that is not the expected JSON still counts as success (with a
// warning and an empty output). Callbacks on the main thread, once.

#include <functional>
#include <string>
#include <utility>

#include "analytics/PavoEventApiModels.h"
#include "analytics/PavoEventNetworkConst.h"
#include "analytics/PavoEventNetworkManager.h"
#include "engine/util/Log.h"

namespace PavoEventSystem {

template <class Operation, class Input, class Output>
struct PavoEventApi {
  Operation operation{};
  Input input{};
  Output output{};
};

template <class Operation, class Input, class Output>
class PavoEventRequest {
 public:
  using SuccessCallback = std::function<void(const Output& output)>;
  using FailCallback = PavoEventNetworkManager::FailCallback;

  PavoEventApi<Operation, Input, Output> API;

  // Returns the network manager's request id.
  std::string Request(SuccessCallback onSuccess, FailCallback onFail) {
    if (API.operation.method == PavoEventNetworkConst::POST) return PostRequst(std::move(onSuccess), std::move(onFail));
    return GetRequst(std::move(onSuccess), std::move(onFail));
  }

 private:
  static PavoEventNetworkManager::SuccessCallback ReadReply(SuccessCallback onSuccess, std::string what) {
    return [onSuccess = std::move(onSuccess), what = std::move(what)](const std::string& text) {
      std::string error;
      auto read = PavoEventOutput::FromJson(text, &error);
      Output output;
      if (read) {
        static_cast<PavoEventOutput&>(output) = *read;
      } else {
        engine::Log::Warning("PavoEventNetwork: " + what + ": the reply is not the expected JSON (" + error + ")");
      }
      if (onSuccess) onSuccess(output);
    };
  }

  std::string PostRequst(SuccessCallback onSuccess, FailCallback onFail) {
    // A request is made once: its input's text can go into the body as it is.
    return PavoEventNetworkManager::Instance().Post(API.operation.Uri(), std::move(API.input).ToJson(),
                                                    ReadReply(std::move(onSuccess), API.operation.ToString()),
                                                    std::move(onFail));
  }

  std::string GetRequst(SuccessCallback onSuccess, FailCallback onFail) {
    return PavoEventNetworkManager::Instance().Get(
        API.operation.Uri(), ReadReply(std::move(onSuccess), API.operation.ToString()), std::move(onFail));
  }
};

}  // namespace PavoEventSystem
