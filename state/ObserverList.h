#pragma once
// A multicast list of callbacks without arguments. Add and Remove may be called from
// any thread and from inside a callback; Notify runs on the calling thread, outside the
// list's lock, and calls the callbacks in the order they were added. A callback removed
// during a notification is not called by it after its removal; one added during a
// notification waits for the next one.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ObserverList {
 public:
  using Callback = std::function<void()>;
  using Id = uint64_t;

  // Returns the id for Remove; an empty callback is not added (returns 0).
  Id Add(Callback callback);
  // Unknown ids are ignored.
  void Remove(Id id);
  void Notify() const;
  size_t size() const;

 private:
  struct Entry {
    Id id;
    Callback callback;
    std::atomic<bool> removed{false};
  };
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
  Id nextId_ = 1;
};
