/*
 * Passes one request's outcome to the hook synchronously, inside the caller's own call; without a
 * hook or a request name it returns silently.
 */
#include "backend/OrvaNetworkEventHelper.h"

namespace OrvaNetwork {

OrvaNetworkEventHelper& OrvaNetworkEventHelper::Instance() {
  return engine::Singleton<OrvaNetworkEventHelper>::Instance();
}

void OrvaNetworkEventHelper::logNetworkRequest(const std::string& requestName, const std::string& result) {
  if (!EventLogger || requestName.empty()) return;
  EventLogger("network_request", "result", requestName + "-" + result);
}

}  // namespace OrvaNetwork
