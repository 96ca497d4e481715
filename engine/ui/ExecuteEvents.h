#pragma once
// Delivery of UI events to handler interfaces (see EventInterfaces.h) on objects.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::ExecuteEvents {

// True when `target` is alive and one of its enabled components implements H.
template <class H>
bool CanHandle(const GameObject* target) {
  if (!target || target->pendingDestroy() || !target->activeInHierarchy()) return false;
  for (auto& c : target->components())
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
  return false;
}

// Calls `call(handler)` for every enabled H on `target`; false when there was none.
template <class H, class F>
bool Execute(GameObject* target, F&& call) {
  if (!target || target->pendingDestroy() || !target->activeInHierarchy()) return false;
  // Handlers may add or remove components; each one is checked again before its call.
  std::vector<std::pair<Ref<Component>, H*>> handlers;
  for (auto& c : target->components())
    if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) handlers.push_back({c.get(), h});
  for (auto& [ref, h] : handlers)
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) call(*h);
  return !handlers.empty();
}

// The first object from `start` up through its parents that can handle H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent())
    if (CanHandle<H>(o)) return o;
  return nullptr;
}

// Delivers to the first object up from `start` that handles H; returns it (or null).
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
  GameObject* target = GetEventHandler<H>(start);
  if (target) Execute<H>(target, std::forward<F>(call));
  return target;
}

}  // namespace engine::ExecuteEvents
