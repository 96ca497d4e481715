#pragma once
// Relays the engine's per-frame and app-lifecycle callbacks to subscribers.
//
//   auto* center = LifecycleEventCenter::Instance();      // main thread
//   auto id = center->FrameEvent.Add([] { ... });          // any thread
//   center->FrameEvent.Remove(id);                         // any thread
//
// Events (all raised on the main thread, from the center's own callbacks):
//   FrameEvent        every frame (Update pass)
//   PhysicsStepEvent  every physics step (FixedUpdate pass)
//   LateFrameEvent    every frame, after all per-frame updates (LateUpdate pass)
//   PauseEvent(bool)  app paused (true) or resumed (false)
//   FocusEvent(bool)  app gained (true) or lost (false) focus
//   QuitEvent         app quits (also when the engine shuts down)
//
// Adding and removing take no mutex: each event keeps an immutable subscriber list
// behind an atomic shared pointer, and a change swaps in a new list by
// compare-and-swap, retried when another thread changed the list in between.
// A raise works on the list as it was when the raise began: a subscriber removed
// (or added) while a raise runs is still called (or not yet called) by that raise.
// Subscribers run in the order they were added. Callbacks must not outlive what they
// capture; remove them before that goes away. The center object itself lives on a
// persistent scene object; another thread may only use a pointer to it while it lives.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/SceneSingleton.h"

class LifecycleEventCenter : public engine::SceneSingleton<LifecycleEventCenter> {
 public:
  // Identifies one subscription; never 0, unique for the process lifetime.
  using SubscriptionId = uint64_t;

  template <class... Args>
  class Event {
   public:
    using Callback = std::function<void(Args...)>;

    Event() : list_(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An empty callback is not added and gives 0.
    SubscriptionId Add(Callback callback) {
      if (!callback) return 0;
      SubscriptionId id = NextId();
      auto entry = std::make_shared<const Callback>(std::move(callback));
      std::shared_ptr<const List> current = Snapshot();
      for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back({id, entry});
        if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return id;
      }
    }
    // False when the id is not subscribed (never was, or removed already).
    bool Remove(SubscriptionId id) {
      std::shared_ptr<const List> current = Snapshot();
      for (;;) {
        auto next = std::make_shared<List>();
        next->reserve(current->size());
        for (const Entry& e : *current)
          if (e.id != id) next->push_back(e);
        if (next->size() == current->size()) return false;
        if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return true;
      }
    }
    size_t SubscriberCount() const { return Snapshot()->size(); }
    bool HasSubscribers() const { return SubscriberCount() > 0; }

   private:
    friend class LifecycleEventCenter;
    struct Entry {
      SubscriptionId id;
      std::shared_ptr<const Callback> callback;
    };
    using List = std::vector<Entry>;

    void Raise(Args... args) const {
      std::shared_ptr<const List> snapshot = Snapshot();
      for (const Entry& e : *snapshot) (*e.callback)(args...);
    }

    // The current list. Read with a compare-exchange that is bound to fail (the list
    // is never null) rather than load(): GCC 12's load() ends with a relaxed unlock,
    // so its read is not ordered before a concurrent swap; the failing exchange
    // unlocks with sequentially consistent order.
    std::shared_ptr<const List> Snapshot() const {
      std::shared_ptr<const List> current;
      list_.compare_exchange_strong(current, current);
      return current;
    }

    // Never null.
    mutable std::atomic<std::shared_ptr<const List>> list_;
  };

  Event<> FrameEvent;
  Event<> PhysicsStepEvent;
  Event<> LateFrameEvent;
  Event<bool> PauseEvent;
  Event<bool> FocusEvent;
  Event<> QuitEvent;

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  static SubscriptionId NextId();
};
