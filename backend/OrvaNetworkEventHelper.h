#pragma once
// Reports the result of each backend request to an optional analytics hook, as the
// event "network_request" with the key "result" and the value "<request name>-<result>"
// (for example "LoginAPIOperation-success"). The app sets no hook, so nothing is sent
// by default. Process-wide instance, created under a lock; main thread only.

#include <functional>
#include <string>

#include "engine/core/Singleton.h"

namespace OrvaNetwork {

class OrvaNetworkEventHelper {
 public:
  using NetworkEventLogger =
      std::function<void(const std::string& eventName, const std::string& key, const std::string& value)>;

  static OrvaNetworkEventHelper& Instance();

  NetworkEventLogger EventLogger;

  // Sends the event when a hook is set and `requestName` is not empty.
  void logNetworkRequest(const std::string& requestName, const std::string& result);

 private:
  friend class engine::Singleton<OrvaNetworkEventHelper>;
  OrvaNetworkEventHelper() = default;
};

}  // namespace OrvaNetwork
