#pragma once
// A hook of the attribution manager: callbacks with a bool, run in the order they were
// added. AddListener and RemoveListener may be called from any thread and from inside
// a callback (the change applies from the next Invoke); Invoke runs the callbacks on
// the calling thread, outside the hook's lock.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class MonetizationAppsFlyerHook {
 public:
  using Handler = std::function<void(bool)>;

  // Returns the id for RemoveListener; an empty handler is not added (returns 0).
  int AddListener(Handler handler);
  // Unknown ids are ignored.
  void RemoveListener(int id);
  void Invoke(bool value) const;
  int listenerCount() const;

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  using List = std::vector<Entry>;
  mutable std::mutex mutex_;
  std::shared_ptr<const List> handlers_ = std::make_shared<List>();
  int lastId_ = 0;
};
