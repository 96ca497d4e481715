/*
 * Keeps one process-wide queue of callbacks behind a mutex. Enqueue appends to it without needing
 * the scene object, and Update empties it through RunQueued, oldest first. Empty functions are
 * dropped on entry, so the drain can call whatever it pops.
 */
#include "ads/OrvaAdsMainThreadDispatcher.h"

#include <deque>
#include <mutex>

namespace {

struct Queue {
  std::mutex lock;
  std::deque<std::function<void()>> actions;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

}  // namespace

void OrvaAdsMainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  Queue& q = TheQueue();
  std::lock_guard guard(q.lock);
  q.actions.push_back(std::move(action));
}

void OrvaAdsMainThreadDispatcher::Activate() {
  if (engine::Engine::TryGet()) Instance();
}

void OrvaAdsMainThreadDispatcher::RunQueued() {
  Queue& q = TheQueue();
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard guard(q.lock);
      if (q.actions.empty()) return;
      action = std::move(q.actions.front());
      q.actions.pop_front();
    }
    // Called with the lock released: the mutex is not recursive, so an action that enqueues more
    // work would otherwise deadlock.
    action();
  }
}

size_t OrvaAdsMainThreadDispatcher::PendingCount() {
  Queue& q = TheQueue();
  std::lock_guard guard(q.lock);
  return q.actions.size();
}

void OrvaAdsMainThreadDispatcher::ClearForTesting() {
  // Declared before the guard, so the dropped callbacks are destroyed only after the lock is
  // released.
  std::deque<std::function<void()>> dropped;
  Queue& q = TheQueue();
  std::lock_guard guard(q.lock);
  dropped.swap(q.actions);
}

void OrvaAdsMainThreadDispatcher::Update() { RunQueued(); }
