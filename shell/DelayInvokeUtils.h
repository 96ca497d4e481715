#pragma once
// Runs a call after a delay, as a task on the persistent DelayInvokeUtils object, so
// pending calls survive scene changes. Main thread only.

#include <functional>

#include "engine/core/SceneSingleton.h"
#include "engine/core/Task.h"

class DelayInvokeUtils : public engine::SceneSingleton<DelayInvokeUtils> {
 public:
  // Calls `action` (when set) on the main thread once `delaySeconds` have passed:
  // real seconds when `isRealTime` (unaffected by the time scale, so it also fires
  // while the game is scaled to 0), scaled game seconds otherwise. The call happens
  // in a frame's task pass, at the earliest in the next frame. The returned handle
  // reads as running until the call has been made; stop it with
  // DelayInvokeUtils::Instance()->StopCoroutine(handle) to cancel.
  static engine::Coroutine DelayInvoke(std::function<void()> action, float delaySeconds, bool isRealTime = false);
};
