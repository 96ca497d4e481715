/*
 * Drives coroutines from the frame loop: Start moves a Task's frame into a shared TaskState and
 * runs it at once to its first wait. A wait records its kind and deadline there through BeginWait,
 * and ResumeFrame or ResumeEndOfFrame later resumes the innermost coroutine once the wait is over.
 * Sub-tasks share the TaskState of their root, so control passes between parent and child without
 * the scheduler. Finishing or stopping a task only sets a flag; Sweep then drops the entry, and
 * the last reference to go destroys the coroutine frames.
 */
#include "engine/core/Task.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace engine {

Task& Task::operator=(Task&& o) noexcept {
  // Self-assignment would otherwise destroy the frame and keep a dangling handle.
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

void Task::promise_type::unhandled_exception() {
  // FinalAwaiter reads this flag, so a failing sub-task ends its whole top-level task instead of
  // resuming its parent.
  failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Task failed: ") + e.what());
  } catch (...) {
    Log::Error("Task failed with an unknown exception");
  }
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation && !p.failed) {
    // Returning the parent's handle switches straight to it; current moves along so that it no
    // longer names the finished child.
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Task::await_suspend(Handle parent) {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->current = handle_;
  return handle_;
}

TaskState::~TaskState() {
  // Destroying the root destroys every sub-task it is awaiting.
  if (root) root.destroy();
}

namespace detail {
void BeginWait(Task::Handle h, WaitKind kind, double until) {
  TaskState* s = h.promise().state;
  if (!s) return;
  s->current = h;
  s->wait = kind;
  s->waitUntil = until;
  // A flag left over from an earlier Future must not end this wait.
  s->externalReady = false;
  Engine* e = Engine::TryGet();
  // A wait begun in frame 7 is stamped 7 and, unless it is for the end of the frame, can end in
  // frame 8 at the earliest.
  s->waitFrame = e ? e->time().frameCount : 0;
}
}  // namespace detail

namespace {
// Frame times are sums of frame lengths: 60 frames of 1/60 s often add up to a hair
// less than 1 s. A frame within this much of a deadline has reached it, so that a wait
// of whole frames ends in its last frame and not one later.
constexpr double kDeadlineSlack = 1e-7;

// Negative or NaN lengths wait for the next frame only.
double WaitLength(float seconds) { return seconds > 0 ? double(seconds) : 0.0; }
}  // namespace

void WaitForSeconds::await_suspend(Task::Handle h) {
  Engine* e = Engine::TryGet();
  detail::BeginWait(h, WaitKind::Seconds, (e ? e->time().time : 0.0) + WaitLength(seconds));
}

void WaitForSecondsRealtime::await_suspend(Task::Handle h) {
  Engine* e = Engine::TryGet();
  detail::BeginWait(h, WaitKind::RealSeconds, (e ? e->time().realtime : 0.0) + WaitLength(seconds));
}

void WaitUntil::await_suspend(Task::Handle h) {
  detail::BeginWait(h, WaitKind::Until, 0);
  if (TaskState* s = h.promise().state) s->predicate = predicate;
}

TaskScheduler::~TaskScheduler() { StopAll(); }

Coroutine TaskScheduler::Start(Task task, Component* owner) {
  if (!task.valid()) return {};
  auto s = std::make_shared<TaskState>();
  s->root = task.Release();
  s->root.promise().state = s.get();
  s->current = s->root;
  // Kept apart from the handle, which reads null both for no owner and for a destroyed one; only
  // the latter cancels the task.
  s->hasOwner = owner != nullptr;
  s->owner = owner;
  // Listed before the first run, so that stopping by owner during that run finds it.
  tasks_.push_back(s);
  Resume(s);
  return Coroutine(s);
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& s) {
  if (s->done || s->cancelled || s->running) return;
  // Cleared before resuming, because the coroutine stores its next wait while it runs.
  s->wait = WaitKind::None;
  s->predicate = nullptr;
  s->running = true;
  s->current.resume();
  s->running = false;
}

void TaskScheduler::Stop(const Coroutine& c) {
  if (auto s = c.state()) s->cancelled = true;
  Sweep();
}

void TaskScheduler::StopOwnedBy(const Component* owner) {
  for (auto& s : tasks_)
    if (s->hasOwner && s->owner.id() == owner->id()) s->cancelled = true;
  Sweep();
}

bool TaskScheduler::PredicateHolds(TaskState& s) {
  if (!s.predicate) return true;
  try {
    return s.predicate();
  } catch (const std::exception& e) {
    Log::Error(std::string("Task failed: ") + e.what());
  } catch (...) {
    Log::Error("Task failed with an unknown exception");
  }
  s.cancelled = true;
  return false;
}

void TaskScheduler::ResumeFrame(double time, double realTime, int frame) {
  // The copy keeps the states alive and the loop valid while resumed tasks start or stop others;
  // tasks started meanwhile are first considered in the next pass.
  auto snapshot = tasks_;
  // A value delivered during this pass (by another task) is taken up in the next one,
  // whichever order the tasks run in.
  std::vector<bool> valueReady(snapshot.size());
  for (size_t i = 0; i < snapshot.size(); ++i) valueReady[i] = snapshot[i]->externalReady;
  for (size_t i = 0; i < snapshot.size(); ++i) {
    auto& s = snapshot[i];
    if (s->done || s->cancelled || s->running) continue;
    if (s->hasOwner && !s->owner) {
      s->cancelled = true;
      continue;
    }
    bool ready = false;
    bool nextFrame = frame > s->waitFrame;
    switch (s->wait) {
      case WaitKind::NextFrame: ready = nextFrame; break;
      // With waitUntil at 3.0, a frame at 2.99999995 has reached the deadline and one at 2.999 has
      // not.
      case WaitKind::Seconds: ready = nextFrame && time >= s->waitUntil - kDeadlineSlack; break;
      case WaitKind::RealSeconds: ready = nextFrame && realTime >= s->waitUntil - kDeadlineSlack; break;
      case WaitKind::Until: ready = nextFrame && PredicateHolds(*s); break;
      case WaitKind::External: ready = nextFrame && valueReady[i] && s->externalReady; break;
      case WaitKind::EndOfFrame:
      case WaitKind::None: break;
    }
    if (ready) Resume(s);
  }
  Sweep();
}

void TaskScheduler::ResumeEndOfFrame(int frame) {
  auto snapshot = tasks_;
  for (auto& s : snapshot) {
    if (s->done || s->cancelled || s->running) continue;
    if (s->hasOwner && !s->owner) {
      s->cancelled = true;
      continue;
    }
    // There is no frame check here: a wait begun earlier in the same frame ends now, while a task
    // that waits again during this pass was already visited and stays until the next.
    if (s->wait == WaitKind::EndOfFrame) Resume(s);
  }
  Sweep();
}

void TaskScheduler::Sweep() {
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                              [](const std::shared_ptr<TaskState>& s) {
                                // A frame must not be destroyed while its coroutine executes, so a
                                // task that stops itself stays listed until a later Sweep.
                                return (s->done || s->cancelled) && !s->running;
                              }),
               tasks_.end());
}

void TaskScheduler::StopAll() {
  for (auto& s : tasks_) s->cancelled = true;
  Sweep();
}

size_t TaskScheduler::runningCount() const {
  size_t n = 0;
  for (auto& s : tasks_) n += !(s->done || s->cancelled);
  return n;
}

}  // namespace engine
