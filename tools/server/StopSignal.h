#pragma once
// Shutdown flag that sleeping handlers can wait on, so slow and stalled responses end
// as soon as the server stops. Thread-safe.

#include <chrono>
#include <condition_variable>
#include <mutex>

class StopSignal {
 public:
  void Stop();
  bool stopped() const;
  // Sleeps up to `duration`; false when the server stopped meanwhile (or before).
  bool SleepFor(std::chrono::milliseconds duration);

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};
