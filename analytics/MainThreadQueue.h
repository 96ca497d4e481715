#pragma once
// Actions to run on the main thread in a later frame: a scene object (created on first
// use, surviving scene changes) that runs the queued actions in its Update, once per
// frame, in the order they were queued. The queue is guarded by a lock; actions run
// outside it and may queue further actions, which run in the frame after.

#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/SceneSingleton.h"

class MainThreadQueue : public engine::SceneSingleton<MainThreadQueue> {
 public:
  using Action = std::function<void()>;

  // Main thread: `action` runs in the next frame (never in the frame that queued it).
  static void Enqueue(Action action);
  // Any thread: `action` runs on the main thread in the first frame after it was handed
  // over (engine::Engine::Post); dropped with a warning when no engine runs.
  static void EnqueueFromAnyThread(Action action);

  // Actions waiting.
  size_t pending() const;

  void Update() override;

 private:
  struct Item {
    int frame;  // engine frame count when queued; runs in a later frame
    Action action;
  };
  void Push(Action action, int frame);

  mutable std::mutex mutex_;
  std::vector<Item> queue_;
};
