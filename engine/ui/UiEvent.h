#pragma once
// A list of handlers invoked together, such as Button::onClick or
// Slider::onValueChanged. Handlers run on the main thread in the order they were
// added; a handler may add or remove handlers (the change applies from the next
// Invoke) or destroy the owner of the event.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Handler handler) {
    int id = ++lastId_;
    // Copy on write: an Invoke in progress keeps iterating its own list.
    if (handlers_.use_count() > 1) handlers_ = std::make_shared<List>(*handlers_);
    handlers_->push_back({id, std::move(handler)});
    return id;
  }
  void RemoveListener(int id) {
    auto copy = std::make_shared<List>(*handlers_);
    std::erase_if(*copy, [id](const Entry& e) { return e.id == id; });
    handlers_ = std::move(copy);
  }
  void RemoveAllListeners() { handlers_ = std::make_shared<List>(); }
  int listenerCount() const { return int(handlers_->size()); }

  void Invoke(Args... args) const {
    // A snapshot, so that handlers changing the list or destroying the owner are safe.
    std::shared_ptr<const List> snapshot = handlers_;
    for (const Entry& e : *snapshot)
      if (e.handler) e.handler(args...);
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  using List = std::vector<Entry>;
  std::shared_ptr<List> handlers_ = std::make_shared<List>();
  int lastId_ = 0;
};

}  // namespace engine
