#pragma once
// Slow work that must not stall frames (opening packages, decoding their pictures and
// sounds) runs on one background thread per engine. Jobs run one at a time in the
// order they were added; RunInBackground hands a job's result back to the main thread
// through Engine::Post, so the future completes in a later frame.
//
// The queue is an engine service, installed on first use. When the engine goes away it
// finishes the job in progress and drops the ones still queued (their futures never
// complete; the tasks awaiting them are stopped with the engine anyway).

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Task.h"

namespace engine {

class BackgroundQueue {
 public:
  explicit BackgroundQueue(Engine& engine);
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // The queue of `engine`, installed when it has none yet. Main thread.
  static BackgroundQueue& Of(Engine& engine);

  // Thread-safe. `job` runs on the background thread; it must not touch game state.
  void Add(std::function<void()> job);

  Engine& engine() { return engine_; }

 private:
  void Run();

  Engine& engine_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

// Runs `job` on the current engine's background queue; the future completes on the
// main thread with the job's result. Main thread; needs a running engine.
template <class T>
Future<T> RunInBackground(std::function<T()> job) {
  BackgroundQueue& queue = BackgroundQueue::Of(Engine::Get());
  Promise<T> promise;
  Engine* target = &queue.engine();
  queue.Add([promise, job = std::move(job), target]() mutable {
    auto result = std::make_shared<T>(job());
    // The queue is joined before the engine goes away, so the engine is still there.
    target->Post([promise, result]() mutable { promise.Set(std::move(*result)); });
  });
  return promise.GetFuture();
}

}  // namespace engine
