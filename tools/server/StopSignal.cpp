/*
 * Latches a mutex-guarded flag that cuts current and later sleeps short.
 */
#include "tools/server/StopSignal.h"

void StopSignal::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

bool StopSignal::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

bool StopSignal::SleepFor(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // The predicate is tested before waiting, so an earlier stop returns at once.
  return !wake_.wait_for(lock, duration, [this] { return stopped_; });
}
