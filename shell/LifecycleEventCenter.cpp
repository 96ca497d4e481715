/*
 * Passes each engine callback straight on to the subscribers of the matching event, within that
 * callback.
 */
#include "shell/LifecycleEventCenter.h"

LifecycleEventCenter::SubscriptionId LifecycleEventCenter::NextId() {
  // Starts at 1 because Add returns 0 for an empty callback. Relaxed order is enough, as only
  // uniqueness matters.
  static std::atomic<SubscriptionId> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void LifecycleEventCenter::Update() { FrameEvent.Raise(); }

void LifecycleEventCenter::FixedUpdate() { PhysicsStepEvent.Raise(); }

void LifecycleEventCenter::LateUpdate() { LateFrameEvent.Raise(); }

void LifecycleEventCenter::OnApplicationPause(bool paused) { PauseEvent.Raise(paused); }

void LifecycleEventCenter::OnApplicationFocus(bool hasFocus) { FocusEvent.Raise(hasFocus); }

void LifecycleEventCenter::OnApplicationQuit() {
  SceneSingleton::OnApplicationQuit();
  QuitEvent.Raise();
}
