/*
 * Runs queued jobs on one worker thread: Add appends under the mutex and wakes Run, which takes
 * the oldest job and executes it, until the destructor raises stop_ and joins.
 */
#include "engine/core/BackgroundQueue.h"

namespace engine {

BackgroundQueue::BackgroundQueue(Engine& engine) : engine_(engine), thread_([this] { Run(); }) {}

BackgroundQueue::~BackgroundQueue() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

BackgroundQueue& BackgroundQueue::Of(Engine& engine) {
  if (auto* queue = engine.Service<BackgroundQueue>()) return *queue;
  return *engine.InstallService(std::make_shared<BackgroundQueue>(engine));
}

void BackgroundQueue::Add(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void BackgroundQueue::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      // Stop wins over queued jobs, and the unlocked call below lets Add proceed during a long
      // job.
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace engine
