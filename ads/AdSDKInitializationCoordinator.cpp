/*
 * Keeps two process-wide callback lists, one for pause and resume and one for AppLovin event
 * texts, and calls their entries in order of adding. Registration is static and touches only the
 * lists, so it works before a scene object exists. Neither list takes a lock.
 */
#include "ads/AdSDKInitializationCoordinator.h"

#include <map>
#include <vector>

namespace {

template <class Handler>
struct HandlerList {
  // Keyed by id, and ids only grow, so walking the map gives the order of adding.
  std::map<int, Handler> handlers;
  int nextId = 1;

  int Add(Handler h) {
    handlers.emplace(nextId, std::move(h));
    // Ids start at 1 and are not reused after a removal, so removing an old id twice cannot hit a
    // newer handler.
    return nextId++;
  }
  // A copy, so a handler may add or remove handlers while the list is called.
  std::vector<Handler> Snapshot() const {
    std::vector<Handler> out;
    for (const auto& [id, h] : handlers) out.push_back(h);
    return out;
  }
};

// Never destroyed: adapters, which live until process exit, remove their handlers in
// their destructors.
HandlerList<AdSDKInitializationCoordinator::ApplicationPauseHandler>& PauseHandlers() {
  static auto* list = new HandlerList<AdSDKInitializationCoordinator::ApplicationPauseHandler>();
  return *list;
}

HandlerList<AdSDKInitializationCoordinator::ApplovinEventObserver>& ApplovinObservers() {
  static auto* list = new HandlerList<AdSDKInitializationCoordinator::ApplovinEventObserver>();
  return *list;
}

}  // namespace

int AdSDKInitializationCoordinator::AddApplicationPauseHandler(ApplicationPauseHandler handler) {
  return PauseHandlers().Add(std::move(handler));
}

void AdSDKInitializationCoordinator::RemoveApplicationPauseHandler(int id) { PauseHandlers().handlers.erase(id); }

int AdSDKInitializationCoordinator::AddApplovinEventObserver(ApplovinEventObserver observer) {
  return ApplovinObservers().Add(std::move(observer));
}

void AdSDKInitializationCoordinator::RemoveApplovinEventObserver(int id) { ApplovinObservers().handlers.erase(id); }

void AdSDKInitializationCoordinator::ResetForTesting() {
  PauseHandlers().handlers.clear();
  ApplovinObservers().handlers.clear();
}

void AdSDKInitializationCoordinator::OnApplicationPause(bool paused) {
  // A handler added during this pass is first called at the next event. Empty functions are
  // skipped because calling one throws std::bad_function_call.
  for (const auto& handler : PauseHandlers().Snapshot())
    if (handler) handler(paused);
}

void AdSDKInitializationCoordinator::onAppLovinEventReceived(const std::string& ev) {
  for (const auto& observer : ApplovinObservers().Snapshot())
    if (observer) observer(ev);
}
