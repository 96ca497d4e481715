/*
 * Keeps a list of shared tween states and steps it once per frame from a late-frame hook. Add
 * stamps a state with the current frame and appends it, Update moves it through delay, begin,
 * apply and finish, and the Kill overloads only mark states done. Entries leave the vector in one
 * place, the sweep at the end of Update, so callbacks may add or kill tweens during a pass.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Float frame steps add up to a hair under the duration; count that as done.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

bool TweenState::TargetAlive() const {
  GameObject* o = targetObject.get();
  if (!o || o->pendingDestroy()) return false;
  if (hasComponent) {
    Component* c = targetComponent.get();
    if (!c || c->destroyed()) return false;
  }
  return true;
}

TweenManager& TweenManager::Get() { return Install(Engine::Get()); }

TweenManager& TweenManager::Install(Engine& e) {
  // The hook is added only when the service was missing, so repeated calls do not step the tweens
  // twice per frame.
  if (auto* m = e.Service<TweenManager>()) return *m;
  TweenManager* m = e.InstallService(std::make_shared<TweenManager>());
  e.lateFrameHooks.push_back([m, &e] {
    const TimeState& t = e.time();
    m->Update(t.frameCount, t.deltaTime, t.unscaledDeltaTime);
  });
  return *m;
}

void TweenManager::Add(std::shared_ptr<TweenState> tween) {
  if (!tween) return;
  tween->createdFrame = Engine::Get().time().frameCount;
  tweens_.push_back(std::move(tween));
}

void TweenManager::Kill(TweenState& s, bool complete) {
  if (s.done) return;
  // Set before the callbacks run, so a Kill of the same tween from inside them returns at once.
  s.done = true;
  if (!complete || !s.TargetAlive()) return;
  // A tween completed during its delay has not run begin yet; running it here keeps the order
  // begin, then finish.
  if (!s.started && s.begin) s.begin();
  s.started = true;
  if (s.finish) s.finish();
  // Calls a copy, so the running function survives if the callback replaces s.onComplete.
  if (auto cb = s.onComplete) cb();
}

int TweenManager::Kill(const GameObject* object, bool complete) {
  if (!object) return 0;
  int n = 0;
  // Callbacks may add tweens: work on a snapshot.
  for (auto& t : std::vector<std::shared_ptr<TweenState>>(tweens_)) {
    // A callback from an earlier Kill in this loop may have ended this tween already; it is then
    // not counted.
    if (t->done || t->targetObject.get() != object) continue;
    ++n;
    Kill(*t, complete);
  }
  return n;
}

int TweenManager::Kill(const Component* component, bool complete) {
  if (!component) return 0;
  int n = 0;
  for (auto& t : std::vector<std::shared_ptr<TweenState>>(tweens_)) {
    if (t->done || !t->hasComponent || t->targetComponent.get() != component) continue;
    ++n;
    Kill(*t, complete);
  }
  return n;
}

int TweenManager::activeCount() const {
  int n = 0;
  for (auto& t : tweens_) n += t->done ? 0 : 1;
  return n;
}

void TweenManager::Update(int frame, float deltaTime, float unscaledDeltaTime) {
  // Tweens added by callbacks during this pass wait for the next frame.
  size_t count = tweens_.size();
  for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
    // The shared copy keeps the state usable if a callback's Add reallocates the vector.
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->done) continue;
    if (!s->TargetAlive()) {
      s->done = true;
      continue;
    }
    if (s->createdFrame == frame) continue;
    s->elapsed += double(s->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    if (s->elapsed + kTimeEpsilon < double(s->delay)) continue;
    if (!s->started) {
      s->started = true;
      if (s->begin) s->begin();
    }
    // Time past the delay counts towards the run: delay 0.5, elapsed 0.75 and duration 2 give run
    // 0.25 and progress 0.125.
    double run = s->elapsed - double(s->delay);
    if (run < kTimeEpsilon) run = 0;
    // A duration of zero or less finishes here, which also keeps it out of the division below.
    if (s->duration <= 0 || run + kTimeEpsilon >= double(s->duration)) {
      s->done = true;
      if (s->finish) s->finish();
      if (auto cb = s->onComplete) cb();
      continue;
    }
    if (s->apply) s->apply(Evaluate(s->ease, float(run / double(s->duration))));
  }
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->done; });
}

}  // namespace engine
