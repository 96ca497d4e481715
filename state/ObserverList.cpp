/*
 * Keeps callbacks as shared entries, so that the list and a running notification can hold the same
 * one. The mutex guards the list and the id counter, but no callback runs under it, since a
 * callback calling Add or Remove would then lock it twice.
 */
#include "state/ObserverList.h"

#include <algorithm>

ObserverList::Id ObserverList::Add(Callback callback) {
  if (!callback) return 0;
  auto entry = std::make_shared<Entry>();
  entry->callback = std::move(callback);
  std::lock_guard lock(mutex_);
  // Counting starts at 1, which leaves 0 free to mean "not added".
  entry->id = nextId_++;
  entries_.push_back(entry);
  return entry->id;
}

void ObserverList::Remove(Id id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
  if (it == entries_.end()) return;
  (*it)->removed = true;
  // A snapshot taken earlier still holds the entry after this erase, so only the flag stops its
  // call.
  entries_.erase(it);
}

void ObserverList::Notify() const {
  std::vector<std::shared_ptr<Entry>> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot = entries_;
  }
  // The snapshot keeps each callback alive even when it removes itself while running.
  for (const auto& e : snapshot)
    if (!e->removed) e->callback();
}

size_t ObserverList::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}
