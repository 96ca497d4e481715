#pragma once
// Cooperative tasks on C++20 coroutines, resumed by the frame loop on the main
// thread. A coroutine returning Task may co_await:
//   WaitForSeconds{s}          scaled game time
//   WaitForSecondsRealtime{s}  real time, unaffected by the time scale
//   NextFrame{}                the next frame's task pass
//   WaitForEndOfFrame{}        after this frame has been rendered
//   WaitUntil{predicate}       checked once per frame
//   another Task               runs it to completion as a sub-task
//   Future<T>                  completed by whoever holds the matching Promise<T>
// Every wait lasts at least until the next frame, except awaiting a ready Future or a
// sub-task that never suspends. A Future set later resumes its tasks in the first task
// pass that starts after the value was set (and not in the frame the wait began). A task
// started by a component belongs to it.

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
struct TaskState;

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    TaskState* state = nullptr;            // the top-level task this frame runs in
    std::coroutine_handle<> continuation;  // parent when awaited as a sub-task
    bool failed = false;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept;
  ~Task();
  bool valid() const { return bool(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a Task runs it as a sub-task of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, External };

// Scheduler bookkeeping of one top-level task. Shared so that completion callbacks can
// hold it weakly: a callback that fires after the task was cancelled finds it gone.
struct TaskState : std::enable_shared_from_this<TaskState> {
  Task::Handle root;
  std::coroutine_handle<> current;  // innermost suspended coroutine
  WaitKind wait = WaitKind::None;
  double waitUntil = 0;
  int waitFrame = 0;  // frame in which the wait began
  std::function<bool()> predicate;
  bool externalReady = false;
  bool done = false;
  bool cancelled = false;
  bool running = false;
  bool hasOwner = false;
  Ref<Component> owner;
  ~TaskState();
};

// Handle to a started task; reads as finished once it has ended or been stopped.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::weak_ptr<TaskState> s) : state_(std::move(s)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->done && !s->cancelled;
  }
  std::shared_ptr<TaskState> state() const { return state_.lock(); }

 private:
  std::weak_ptr<TaskState> state_;
};

namespace detail {
void BeginWait(Task::Handle h, WaitKind kind, double until);
}

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) { detail::BeginWait(h, WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) { detail::BeginWait(h, WaitKind::EndOfFrame, 0); }
  void await_resume() const noexcept {}
};
// The predicate is first checked in the next frame's task pass (a missing one counts
// as true); an exception it throws is logged and ends the task.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

// One-shot value handed from a producer (a callback on the main thread) to a task.
template <class T>
struct FutureState {
  std::optional<T> value;
  std::vector<std::weak_ptr<TaskState>> waiters;  // every task awaiting the value
};

template <class T>
class Future {
 public:
  explicit Future(std::shared_ptr<FutureState<T>> s) : state_(std::move(s)) {}
  bool ready() const { return state_->value.has_value(); }
  const T& value() const { return *state_->value; }

  bool await_ready() const noexcept { return ready(); }
  void await_suspend(Task::Handle h) {
    detail::BeginWait(h, WaitKind::External, 0);
    if (h.promise().state) state_->waiters.push_back(h.promise().state->weak_from_this());
  }
  T await_resume() const { return *state_->value; }

 private:
  std::shared_ptr<FutureState<T>> state_;
};

// Main thread only. Setting twice keeps the first value.
template <class T>
class Promise {
 public:
  Promise() : state_(std::make_shared<FutureState<T>>()) {}
  Future<T> GetFuture() const { return Future<T>(state_); }
  void Set(T value) {
    if (state_->value) return;
    state_->value = std::move(value);
    for (auto& waiter : state_->waiters)
      if (auto w = waiter.lock()) w->externalReady = true;
    state_->waiters.clear();
  }
  bool isSet() const { return state_->value.has_value(); }

 private:
  std::shared_ptr<FutureState<T>> state_;
};

// Owns and resumes the running tasks. One per engine.
class TaskScheduler {
 public:
  TaskScheduler() = default;
  ~TaskScheduler();

  // Starts `task` (runs it to its first suspension) and keeps it until it ends.
  Coroutine Start(Task task, Component* owner);
  void Stop(const Coroutine& c);
  void StopOwnedBy(const Component* owner);
  // Frame pass: resumes every task whose wait (other than end of frame) is over.
  void ResumeFrame(double time, double realTime, int frame);
  void ResumeEndOfFrame(int frame);
  void StopAll();
  size_t runningCount() const;

 private:
  void Resume(const std::shared_ptr<TaskState>& s);
  static bool PredicateHolds(TaskState& s);
  void Sweep();
  std::vector<std::shared_ptr<TaskState>> tasks_;
};

}  // namespace engine
