/*
 * Holds no state of its own: whether the SDK is up is asked of the service on each call, so Init
 * must take effect before LogAppEvent can deliver.
 */
#include "analytics/FacebookInit.h"

#include "analytics/IFacebookService.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace {

IFacebookService* Service() {
  engine::Engine* e = engine::Engine::TryGet();
  return e ? e->Service<IFacebookService>() : nullptr;
}

}  // namespace

// Must run before the first milestone event, since EventLogger gives up on them for the process
// after one failed lookup.
void FacebookInit::RegisterType() { engine::TypeRegistry::Instance().Register<FacebookInit>(kTypeName); }

void FacebookInit::Init(const std::string& facebookId) {
  IFacebookService* fb = Service();
  // Once the SDK is up, a call with another id changes nothing.
  if (!fb || fb->IsInitialized()) return;
  fb->Init(facebookId);
}

void FacebookInit::LogAppEvent(const std::string& eventName) {
  IFacebookService* fb = Service();
  if (!fb || !fb->IsInitialized()) {
    engine::Log::Debug("FacebookInit: the Facebook SDK is not initialized; app event " + eventName + " dropped");
    return;
  }
  fb->LogAppEvent(eventName, std::nullopt, {});
}
