/*
 * Checks how coroutines start, wait, nest, fail and stop inside the frame loop. The small tasks at
 * the top leave notes in a log that outlives a single test, so the fixture clears it before each
 * one, and some tests clear it again before the part they compare. A task started directly from a
 * test body begins between frames, while StartDuringNextUpdate begins it inside Update, ahead of
 * the same frame's task pass; several timing rules differ only in that. Tests then advance time
 * with Frame or RunFor and compare notes, counts and the state of the Coroutine handle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "tests/common/EngineTest.h"
#include "tests/common/RecordingComponent.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::Coroutine;
using engine::Future;
using engine::GameObject;
using engine::NextFrame;
using engine::Promise;
using engine::Task;
using engine::WaitForEndOfFrame;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using testing_support::RecordingComponent;
using Strings = std::vector<std::string>;

namespace {

// Tasks write to the same log as the recording components, so one log shows the
// order of callbacks and task steps.
void Note(const std::string& s) { RecordingComponent::Log().push_back(s); }
const Strings& Log() { return RecordingComponent::Log(); }
bool Logged(const std::string& s) { return RecordingComponent::Count(s) > 0; }

// Both parameters are taken by value, so they are copied into the coroutine's own frame and stay
// valid after the caller's temporaries are gone.
template <class Awaitable>
Task AwaitThenNote(Awaitable awaitable, std::string name) {
  Note(name + ":before");
  co_await awaitable;
  Note(name + ":after");
}

// Never ends by itself, so the number of notes tells how often it ran: one at the start plus one
// for each frame that resumed it. The stop tests rely on this count standing still.
Task Loop(std::string name) {
  for (;;) {
    Note(name);
    co_await NextFrame{};
  }
}

// With frames at 0 the loop body is skipped and the task completes without suspending once.
Task Frames(std::string name, int frames) {
  Note(name + ":begin");
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  Note(name + ":end");
}

// If the future already has its value, both notes appear without a suspension; otherwise the
// second waits for a later task pass.
Task AwaitValue(Future<int> future, std::string name) {
  Note(name + ":wait");
  int v = co_await future;
  Note(name + ":got " + std::to_string(v));
}

Task Middle(Future<int> future) {
  Note("middle:begin");
  co_await AwaitValue(future, "inner");
  Note("middle:end");
}

// Covers three kinds of sub-task in a row: one that suspends, one that never does, and one that
// itself waits on a further sub-task.
Task Outer(Future<int> future) {
  Note("outer:begin");
  co_await Frames("first", 2);
  co_await Frames("instant", 0);
  co_await Middle(future);
  Note("outer:end");
}

// With the flag false the throw comes before the first suspension, so while StartCoroutine is
// still running; with true it comes from the task pass of the next frame.
Task Throws(bool afterAWait, std::string what) {
  Note("thrower:begin");
  if (afterAWait) co_await NextFrame{};
  throw std::runtime_error(what);
}

// The note is reached only if the sub-task's exception fails to carry through the co_await.
Task AwaitsThrower() {
  co_await Throws(true, "inner boom");
  Note("parent:after");
}

// Takes a pointer to the handle because the handle does not exist yet when the body starts:
// StartCoroutine returns it only after the first suspension. It may therefore be read only after
// the first co_await.
Task StopsItself(engine::Component* host, const Coroutine* self) {
  Note("self:1");
  co_await NextFrame{};
  host->StopCoroutine(*self);
  Note("self:2");
  co_await NextFrame{};
  Note("self:3");
}

class TaskTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must come before the host is created: tests that compare the whole log expect it to begin
    // with the host's Awake and OnEnable.
    RecordingComponent::ClearLog();
    host = GameObject::Create("host")->AddComponent<RecordingComponent>();
    host->label = "host";
  }
  // Starts `task` on the host during the next frame's Update.
  void StartDuringNextUpdate(std::function<Task()> make) {
    // The flag is copied into the mutable lambda and lives there after this function returns. The
    // hook stays installed and runs on each Update, so without the flag it would start another
    // task every frame.
    bool started = false;
    host->onUpdate = [make, started](RecordingComponent& self) mutable {
      if (started) return;
      started = true;
      self.StartCoroutine(make());
    };
  }
  RecordingComponent* host = nullptr;
};

TEST_F(TaskTest, StartRunsToTheFirstSuspension) {
  Coroutine c = host->StartCoroutine(Frames("t", 1));
  // No frame has run yet, so "t:begin" was written inside StartCoroutine itself.
  EXPECT_EQ(Log(), (Strings{"Awake:host", "OnEnable:host", "t:begin"}));
  EXPECT_TRUE(c.running());
  Frame();
  EXPECT_TRUE(Logged("t:end"));
  EXPECT_FALSE(c.running());
  EXPECT_EQ(engine().tasks().runningCount(), 0u);
}

struct WaitCase {
  const char* name;
  std::function<Task(std::string)> make;
};

// Each wait here is already satisfied, or has nothing to check. It begins in Update with that
// frame's task pass still to come, which is the one place where it could wrongly end in the same
// frame.
TEST_F(TaskTest, EveryWaitLastsAtLeastUntilTheNextFrame) {
  const WaitCase cases[] = {
      {"NextFrame", [](std::string n) { return AwaitThenNote(NextFrame{}, n); }},
      {"WaitForSeconds(0)", [](std::string n) { return AwaitThenNote(WaitForSeconds{0}, n); }},
      {"WaitForSeconds(-1)", [](std::string n) { return AwaitThenNote(WaitForSeconds{-1}, n); }},
      {"WaitForSecondsRealtime(0)", [](std::string n) { return AwaitThenNote(WaitForSecondsRealtime{0}, n); }},
      {"WaitUntil(true)", [](std::string n) { return AwaitThenNote(WaitUntil{[] { return true; }}, n); }},
      {"WaitUntil(no predicate)", [](std::string n) { return AwaitThenNote(WaitUntil{}, n); }},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingComponent::ClearLog();
    std::string name = c.name;
    auto make = c.make;
    StartDuringNextUpdate([make, name] { return make(name); });
    Frame();
    EXPECT_TRUE(Logged(name + ":before"));
    EXPECT_FALSE(Logged(name + ":after")) << "resumed in the frame it began waiting";
    Frame();
    EXPECT_TRUE(Logged(name + ":after")) << "not resumed in the next frame";
  }
}

TEST_F(TaskTest, FrameRunsItsPartsInTheDocumentedOrder) {
  RecordingComponent* victim = GameObject::Create("victim")->AddComponent<RecordingComponent>();
  StartDuringNextUpdate([] { return Loop("task"); });
  Frame();
  // The lambda captures nothing, and must not: the closure is a temporary destroyed after this
  // statement, and a coroutine reaches captures through the closure rather than through its own
  // frame.
  host->StartCoroutine([]() -> Task {
    for (;;) {
      co_await WaitForEndOfFrame{};
      Note("endOfFrame");
    }
  }());
  engine().beforeUpdateHooks.push_back([] { Note("beforeUpdate"); });
  engine().lateFrameHooks.push_back([] { Note("lateFrameHook"); });
  engine().renderHook = [] { Note("render"); };
  engine().Post([] { Note("posted"); });
  // Requested before the frame, yet the victim's OnDisable and OnDestroy come last in it. The
  // expected log also has no Update for the victim, so an object awaiting destruction is no longer
  // updated.
  engine().world().Destroy(victim->gameObject());
  RecordingComponent::ClearLog();

  Frame();  // 2/60 s: one physics step is due
  EXPECT_EQ(Log(), (Strings{"posted", "beforeUpdate", "Update:host", "task", "FixedUpdate:host", "LateUpdate:host",
                            "lateFrameHook", "render", "endOfFrame", "OnDisable:victim", "OnDestroy:victim"}));
}

TEST_F(TaskTest, WaitForEndOfFrameResumesInTheSameFrame) {
  // Unlike the other waits, this one ends within the single frame run below, directly after the
  // render hook.
  StartDuringNextUpdate([] { return AwaitThenNote(WaitForEndOfFrame{}, "eof"); });
  engine().renderHook = [] { Note("render"); };
  Frame();
  const Strings& log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "eof:after");
  EXPECT_EQ(log[log.size() - 2], "render");
}

TEST_F(TaskTest, ScaledWaitsStopWithTimeScaleAndRealWaitsGoOn) {
  host->StartCoroutine(AwaitThenNote(WaitForSeconds{0.5f}, "scaled"));
  host->StartCoroutine(AwaitThenNote(WaitForSecondsRealtime{0.5f}, "real"));
  engine::Time::SetTimeScale(0);
  // 0.45 s is short of the 0.5 s wait and the next 0.1 s passes it. The scaled wait gains nothing
  // from this or from the 2 s that follow.
  engine().RunFor(0.45);
  EXPECT_FALSE(Logged("real:after"));
  engine().RunFor(0.1);
  EXPECT_TRUE(Logged("real:after"));
  engine().RunFor(2.0);
  EXPECT_FALSE(Logged("scaled:after")) << "game time does not pass at time scale 0";

  engine::Time::SetTimeScale(2);
  engine().RunFor(0.2);  // 0.4 s of game time
  EXPECT_FALSE(Logged("scaled:after"));
  // Brings game time to 0.6 s, past the 0.5 s wait. The scale changed after the wait began, so the
  // wait follows game time as it passes instead of a real end time fixed at the start.
  engine().RunFor(0.1);
  EXPECT_TRUE(Logged("scaled:after"));
}

// Frame times are sums of 1/60 s steps, which mostly fall a hair short of whole
// seconds: a wait of whole frames still ends in its last frame, wherever it starts.
TEST_F(TaskTest, AWaitOfWholeFramesEndsInItsLastFrame) {
  // A round takes 61 frames, so each start lies one frame further into a second than the last. The
  // 120 rounds cover all 60 offsets twice, at ever larger frame times and so with different
  // rounding.
  for (int start = 0; start < 120; ++start) {
    SCOPED_TRACE("wait begun after frame " + std::to_string(engine().time().frameCount));
    RecordingComponent::ClearLog();
    host->StartCoroutine(AwaitThenNote(WaitForSeconds{1}, "second"));
    host->StartCoroutine(AwaitThenNote(WaitForSeconds{0.5f}, "half"));
    host->StartCoroutine(AwaitThenNote(WaitForSecondsRealtime{1}, "real"));
    for (int frame = 1; frame <= 60; ++frame) {
      Frame();
      // Comparing for equality in each frame catches a wait that ends early as well as one that
      // ends late.
      ASSERT_EQ(Logged("half:after"), frame >= 30) << "frame " << frame;
      ASSERT_EQ(Logged("second:after"), frame == 60) << "frame " << frame;
      ASSERT_EQ(Logged("real:after"), frame == 60) << "frame " << frame;
    }
    Frame();  // a frame more, so the next start is one frame later
  }
}

TEST_F(TaskTest, SubTasksRunToCompletionInsideTheirParent) {
  Promise<int> promise;
  Coroutine c = host->StartCoroutine(Outer(promise.GetFuture()));
  auto steps = [] { return RecordingComponent::Only({"outer", "first", "instant", "middle", "inner"}); };
  EXPECT_EQ(steps(), (Strings{"outer:begin", "first:begin"}));
  // The first of the two waits in "first" ends and the second begins, so nothing new is noted.
  Frame();
  EXPECT_EQ(steps().size(), 2u);
  Frame();
  EXPECT_EQ(steps(), (Strings{"outer:begin", "first:begin", "first:end", "instant:begin", "instant:end", "middle:begin",
                              "inner:wait"}))
      << "the parent goes on in the frame its sub-task ends; one that never suspends ends at once";

  engine().RunFor(0.5);
  EXPECT_TRUE(c.running()) << "waiting for the value";
  promise.Set(7);
  // The value reaches the innermost task, and the whole chain of parents finishes in this one
  // pass.
  Frame();
  EXPECT_EQ(steps(), (Strings{"outer:begin", "first:begin", "first:end", "instant:begin", "instant:end", "middle:begin",
                              "inner:wait", "inner:got 7", "middle:end", "outer:end"}));
  EXPECT_FALSE(c.running());
}

TEST_F(TaskTest, PromiseSetDuringUpdateResumesInThatFramesTaskPass) {
  Promise<int> promise;
  host->StartCoroutine(AwaitValue(promise.GetFuture(), "f"));
  // Lets the wait get a frame old; a wait begun in the same frame as the Set would resume a frame
  // later.
  Frame();
  RecordingComponent::ClearLog();
  host->onUpdate = [&](RecordingComponent&) { promise.Set(3); };
  Frame();
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Log()[0], "Update:host");
  EXPECT_EQ(Log()[1], "f:got 3");
}

// Sets the value from within the task pass. The promise is held by pointer and has to outlive the
// task.
Task SetNextFrame(Promise<int>* promise, int value) {
  co_await NextFrame{};
  Note("set");
  promise->Set(value);
}

// One waiter starts before the setter and one after it. If waiters were simply polled in turn,
// those behind the setter could see the value a pass earlier than those ahead of it.
TEST_F(TaskTest, FutureSetDuringTheTaskPassResumesEveryWaiterInTheNextPass) {
  Promise<int> promise;
  host->StartCoroutine(AwaitValue(promise.GetFuture(), "before"));
  host->StartCoroutine(SetNextFrame(&promise, 4));
  host->StartCoroutine(AwaitValue(promise.GetFuture(), "after"));
  Frame();
  EXPECT_TRUE(Logged("set"));
  EXPECT_FALSE(Logged("before:got 4"));
  EXPECT_FALSE(Logged("after:got 4")) << "not in the pass that set the value, whatever the task order";
  Frame();
  EXPECT_TRUE(Logged("before:got 4"));
  EXPECT_TRUE(Logged("after:got 4"));
}

TEST_F(TaskTest, FutureSetInTheFrameTheWaitBeganResumesInTheNextFrame) {
  Promise<int> promise;
  bool done = false;
  // Wait and Set both fall in one Update, before the task pass. The flag keeps the second frame
  // from starting another waiter.
  host->onUpdate = [&](RecordingComponent& self) {
    if (done) return;
    done = true;
    self.StartCoroutine(AwaitValue(promise.GetFuture(), "f"));
    promise.Set(8);
  };
  Frame();
  EXPECT_TRUE(Logged("f:wait"));
  EXPECT_FALSE(Logged("f:got 8"));
  Frame();
  EXPECT_TRUE(Logged("f:got 8"));
}

TEST_F(TaskTest, ReadyFutureDoesNotSuspendAndSecondSetIsIgnored) {
  Promise<int> promise;
  promise.Set(1);
  promise.Set(2);
  EXPECT_TRUE(promise.isSet());
  EXPECT_EQ(promise.GetFuture().value(), 1);
  host->StartCoroutine(AwaitValue(promise.GetFuture(), "f"));
  // No frame has run, so the task went straight through the co_await; it got 1, the value set
  // first.
  EXPECT_TRUE(Logged("f:got 1"));
}

TEST_F(TaskTest, PromiseSetAfterTheOwnerWasDestroyedDoesNothing) {
  Promise<int> promise;
  Coroutine c = host->StartCoroutine(AwaitValue(promise.GetFuture(), "f"));
  engine().world().Destroy(host->gameObject());
  Frame();
  EXPECT_FALSE(c.running());
  // The handle does not keep the finished task's state alive. The promise outlives the task too,
  // and setting it must not resume a coroutine that no longer exists.
  EXPECT_EQ(c.state(), nullptr) << "the task is gone";
  promise.Set(5);
  engine().RunFor(0.1);
  EXPECT_FALSE(Logged("f:got 5"));
  EXPECT_EQ(engine().tasks().runningCount(), 0u);
}

TEST_F(TaskTest, ExceptionsAreLoggedAndEndOnlyTheirTask) {
  engine::LogCapture cap;
  Coroutine sibling = host->StartCoroutine(Loop("sibling"));
  // The exception is caught and logged inside StartCoroutine, which still returns a handle to the
  // test.
  Coroutine early = host->StartCoroutine(Throws(false, "early boom"));
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Error, "early boom"));
  EXPECT_FALSE(early.running());

  Coroutine late = host->StartCoroutine(Throws(true, "late boom"));
  Coroutine nested = host->StartCoroutine(AwaitsThrower());
  EXPECT_FALSE(enginetest::Logged(cap, engine::LogLevel::Error, "late boom"));
  Frame();
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Error, "late boom"));
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Error, "inner boom"));
  EXPECT_FALSE(late.running());
  EXPECT_FALSE(nested.running());
  EXPECT_FALSE(Logged("parent:after")) << "a failed sub-task ends its parent";
  EXPECT_TRUE(sibling.running());
  int before = RecordingComponent::Count("sibling");
  Frame();
  EXPECT_EQ(RecordingComponent::Count("sibling"), before + 1);
}

TEST_F(TaskTest, ThrowingPredicateIsLoggedAndEndsTheTask) {
  engine::LogCapture cap;
  int checks = 0;
  auto check = [&checks]() -> bool {
    if (++checks == 2) throw std::runtime_error("bad check");
    return false;
  };
  Coroutine c = host->StartCoroutine(AwaitThenNote(WaitUntil{check}, "p"));
  Coroutine other = host->StartCoroutine(Loop("other"));
  // Long enough for several more checks: the first returns false, the second throws in the next
  // frame, and the count must then stay at 2.
  ASSERT_NO_THROW(engine().RunFor(0.1)) << "the frame loop survives the throw";
  EXPECT_EQ(checks, 2) << "not checked again after it threw";
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Error, "bad check"));
  EXPECT_FALSE(c.running());
  EXPECT_FALSE(Logged("p:after"));
  EXPECT_TRUE(other.running());
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
  int checks = 0;
  bool open = false;
  host->StartCoroutine(AwaitThenNote(WaitUntil{[&] {
                                       ++checks;
                                       return open;
                                     }},
                                     "gate"));
  // Starting the wait does not call the predicate; the first check comes with the next frame's
  // task pass.
  EXPECT_EQ(checks, 0);
  engine().RunFor(5.0 / 60);
  EXPECT_EQ(checks, 5);
  open = true;
  Frame();
  EXPECT_EQ(checks, 6);
  EXPECT_TRUE(Logged("gate:after"));
  Frame();
  EXPECT_EQ(checks, 6);
}

TEST_F(TaskTest, StopCoroutineAndStopAll) {
  Coroutine a = host->StartCoroutine(Loop("a"));
  Coroutine b = host->StartCoroutine(Loop("b"));
  Coroutine c = host->StartCoroutine(Loop("c"));
  Frame();
  host->StopCoroutine(a);
  EXPECT_FALSE(a.running());
  Frame();
  // One note at the start and one from the first frame make 2; "b" has also run in the second
  // frame and stands at 3.
  EXPECT_EQ(RecordingComponent::Count("a"), 2);
  EXPECT_EQ(RecordingComponent::Count("b"), 3);
  host->StopAllCoroutines();
  Frame();
  EXPECT_EQ(RecordingComponent::Count("b"), 3);
  EXPECT_EQ(RecordingComponent::Count("c"), 3);
  EXPECT_FALSE(b.running());
  host->StopCoroutine(a);  // stopping twice is harmless
  host->StopCoroutine(Coroutine{});
}

TEST_F(TaskTest, TaskCanStopItself) {
  Coroutine self;
  // Stopping from inside does not cut the body off at once: it runs on to its next co_await and is
  // never resumed from there, so "self:3" stays out.
  self = host->StartCoroutine(StopsItself(host, &self));
  engine().RunFor(0.1);
  EXPECT_TRUE(Logged("self:2")) << "it goes on to its next wait";
  EXPECT_FALSE(Logged("self:3"));
  EXPECT_FALSE(self.running());
}

TEST_F(TaskTest, TasksFollowTheirOwnersLifecycle) {
  Coroutine c = host->StartCoroutine(Loop("loop"));
  Frame();
  host->SetEnabled(false);
  Frame();
  EXPECT_TRUE(c.running()) << "disabling the component does not stop its tasks";
  // One note at the start, one from the enabled frame and one from the disabled frame.
  EXPECT_EQ(RecordingComponent::Count("loop"), 3);

  host->SetEnabled(true);
  host->gameObject()->SetActive(false);
  EXPECT_FALSE(c.running()) << "deactivating the object stops them";
  host->gameObject()->SetActive(true);
  engine().RunFor(0.1);
  EXPECT_EQ(RecordingComponent::Count("loop"), 3) << "and they do not come back";

  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  auto* idle = off->AddComponent<RecordingComponent>();
  // The body does not run even to its first note, and the returned handle reports not running.
  Coroutine refused = idle->StartCoroutine(Loop("refused"));
  EXPECT_FALSE(refused.running());
  EXPECT_FALSE(Logged("refused")) << "a task is not started on an inactive object";

  Coroutine d = host->StartCoroutine(Loop("doomed"));
  engine().world().Destroy(host->gameObject());
  Frame();
  EXPECT_FALSE(d.running());
  // Counted after the destroying frame, so the check does not depend on whether the task still ran
  // once in it.
  int count = RecordingComponent::Count("doomed");
  engine().RunFor(0.1);
  EXPECT_EQ(RecordingComponent::Count("doomed"), count);
}

// Two components share one object here, which shows that a task belongs to the component that
// started it and not to the object.
TEST_F(TaskTest, DestroyingAComponentStopsItsTasksOnly) {
  auto* other = host->gameObject()->AddComponent<RecordingComponent>();
  Coroutine mine = host->StartCoroutine(Loop("mine"));
  Coroutine theirs = other->StartCoroutine(Loop("theirs"));
  Coroutine free = engine().tasks().Start(Loop("free"), nullptr);
  engine().world().Destroy(other);
  Frame();
  EXPECT_TRUE(mine.running());
  EXPECT_FALSE(theirs.running());
  engine().world().Destroy(host->gameObject());
  engine().RunFor(0.1);
  EXPECT_FALSE(mine.running());
  EXPECT_TRUE(free.running()) << "a task without an owner runs until stopped";
  engine().tasks().Stop(free);
  EXPECT_FALSE(free.running());
}

}  // namespace
