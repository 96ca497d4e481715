#include "ads/AdSDKInitializationCoordinator.h"

#include <map>
#include <vector>

namespace {

template <class Handler>
struct HandlerList {
  std::map<int, Handler> handlers;
  int nextId = 1;

  int Add(Handler h) {
    handlers.emplace(nextId, std::move(h));
    return nextId++;
  }
  // A copy, so a handler may add or remove handlers while the list is called.
  std::vector<Handler> Snapshot() const {
    std::vector<Handler> out;
    for (const auto& [id, h] : handlers) out.push_back(h);
    return out;
  }
};

HandlerList<AdSDKInitializationCoordinator::ApplicationPauseHandler>& PauseHandlers() {
  static HandlerList<AdSDKInitializationCoordinator::ApplicationPauseHandler> list;
  return list;
}

HandlerList<AdSDKInitializationCoordinator::ApplovinEventObserver>& ApplovinObservers() {
  static HandlerList<AdSDKInitializationCoordinator::ApplovinEventObserver> list;
  return list;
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
  for (const auto& handler : PauseHandlers().Snapshot())
    if (handler) handler(paused);
}

void AdSDKInitializationCoordinator::onAppLovinEventReceived(const std::string& ev) {
  for (const auto& observer : ApplovinObservers().Snapshot())
    if (observer) observer(ev);
}
