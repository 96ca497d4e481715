#include "analytics/MainThreadQueue.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

void MainThreadQueue::Enqueue(Action action) {
  if (!action) return;
  Instance()->Push(std::move(action), engine::Engine::Get().time().frameCount);
}

void MainThreadQueue::EnqueueFromAnyThread(Action action) {
  if (!action) return;
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) {
    engine::Log::Warning("MainThreadQueue: no engine runs; an action from another thread is dropped");
    return;
  }
  // Posted work runs at the start of a frame, before any Update: tagged with the frame
  // before, it runs in this one.
  e->Post([action = std::move(action)]() mutable {
    Instance()->Push(std::move(action), engine::Engine::Get().time().frameCount - 1);
  });
}

void MainThreadQueue::Push(Action action, int frame) {
  std::lock_guard lock(mutex_);
  queue_.push_back({frame, std::move(action)});
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MainThreadQueue::Update() {
  const int frame = engine::Engine::Get().time().frameCount;
  std::vector<Item> due;
  {
    std::lock_guard lock(mutex_);
    std::vector<Item> later;
    for (Item& item : queue_) (item.frame < frame ? due : later).push_back(std::move(item));
    queue_.swap(later);
  }
  for (Item& item : due) {
    // One failing action must not cost the others their turn.
    try {
      item.action();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("MainThreadQueue: a queued action failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("MainThreadQueue: a queued action failed");
    }
  }
}
