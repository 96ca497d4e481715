#pragma once
// The listener an SDK object reports to, replaced on the main thread while the
// network's worker thread reads it. Ad events hold the slot weakly, so an event of an
// object that is gone finds nothing to call. Thread-safe.

#include <memory>
#include <mutex>

template <class Listener>
class SandboxListenerSlot {
 public:
  void Set(std::shared_ptr<Listener> listener) {
    std::lock_guard guard(lock_);
    listener_ = std::move(listener);
  }
  std::shared_ptr<Listener> Get() const {
    std::lock_guard guard(lock_);
    return listener_;
  }
  // The listener of the slot behind `weak`, or null.
  static std::shared_ptr<Listener> Of(const std::weak_ptr<SandboxListenerSlot>& weak) {
    auto slot = weak.lock();
    return slot ? slot->Get() : nullptr;
  }

 private:
  mutable std::mutex lock_;
  std::shared_ptr<Listener> listener_;
};
