#include "analytics/PavoEventApiOperation.h"

#include "analytics/PavoEventNetworkConst.h"
#include "engine/core/Engine.h"
#include "engine/util/Settings.h"

namespace PavoEventSystem {

PavoEventApiOperation::PavoEventApiOperation(std::string r, std::string m)
    : route(std::move(r)), method(std::move(m)), host(CollectorHost()) {}

std::string PavoEventApiOperation::CollectorHost() {
#ifdef NDEBUG
  const char* key = "collector.host";
#else
  const char* key = "collector.debug_host";
#endif
  if (engine::Engine* e = engine::Engine::TryGet()) return e->settings().GetString(key);
  return engine::Settings::Defaults().value(key, std::string());
}

std::string PavoEventApiOperation::Uri() const {
  std::string base = host;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/v2" + route;
}

std::string PavoEventApiOperation::ToString() const { return "[" + method + "]:" + Uri(); }

PavoMonetizationEventOperation::PavoMonetizationEventOperation()
    : PavoEventApiOperation("/in-app-liquidate", PavoEventNetworkConst::POST) {}

PavoBehaviorEventOperation::PavoBehaviorEventOperation()
    : PavoEventApiOperation("/in-app-behavior", PavoEventNetworkConst::POST) {}

PavoAdSDKInternalEventOperation::PavoAdSDKInternalEventOperation()
    : PavoEventApiOperation("/in-app-ad", PavoEventNetworkConst::POST) {}

}  // namespace PavoEventSystem
