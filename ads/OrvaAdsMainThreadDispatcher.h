#pragma once
// Hands work from any thread to the main thread: network adapters enqueue their
// networks' callbacks here, and a scene object ("OrvaAdsMainThreadDispatcher", kept
// across scene changes) runs them every frame in the order they were enqueued. The
// queue is process-wide; the manager activates the scene object.

#include <cstddef>
#include <functional>

#include "engine/core/SceneSingleton.h"

class OrvaAdsMainThreadDispatcher : public engine::SceneSingleton<OrvaAdsMainThreadDispatcher> {
 public:
  // Any thread. `action` runs on the main thread during a later frame (or the current
  // drain, when enqueued from an action that is running).
  static void Enqueue(std::function<void()> action);

  // Creates the scene object when it does not exist. Main thread, with an engine.
  static void Activate();

  // Runs the queued actions in order until the queue is empty; the queue's lock is not
  // held while an action runs. Main thread; the scene object calls it every frame.
  static void RunQueued();

  static size_t PendingCount();
  // Drops every queued action. Tests only.
  static void ClearForTesting();

  void Update() override;
};
