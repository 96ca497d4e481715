/*
 * Holds the callbacks in a list that is replaced, never edited in place. A change copies the list
 * under the lock, alters the copy and swaps the pointer. Invoke walks the snapshot it took, which
 * no change can touch.
 */
#include "analytics/MonetizationAppsFlyerHook.h"

int MonetizationAppsFlyerHook::AddListener(Handler handler) {
  if (!handler) return 0;
  std::lock_guard lock(mutex_);
  auto copy = std::make_shared<List>(*handlers_);
  // Ids start at 1, so 0 stays free for a refused handler.
  copy->push_back({++lastId_, std::move(handler)});
  handlers_ = std::move(copy);
  return lastId_;
}

void MonetizationAppsFlyerHook::RemoveListener(int id) {
  std::lock_guard lock(mutex_);
  auto copy = std::make_shared<List>(*handlers_);
  std::erase_if(*copy, [id](const Entry& e) { return e.id == id; });
  handlers_ = std::move(copy);
}

void MonetizationAppsFlyerHook::Invoke(bool value) const {
  std::shared_ptr<const List> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = handlers_;
  }
  for (const Entry& e : *snapshot) e.handler(value);
}

int MonetizationAppsFlyerHook::listenerCount() const {
  std::lock_guard lock(mutex_);
  return int(handlers_->size());
}
