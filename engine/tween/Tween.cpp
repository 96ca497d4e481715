/*
 * Builds the state that describes a tween and hands it to the TweenManager, which runs it. A
 * factory stores closures in the state: begin captures the start value, apply writes the value for
 * a progress t, and finish writes the exact end value. The returned handle shares that state, so
 * chained setters configure a tween that has already been added. A null target gives an empty
 * handle, on which the setters and Kill do nothing.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Negative, NaN and infinite times become 0, so -2 means "at once" and infinity does not make a
// tween that never ends.
float Sane(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

std::shared_ptr<TweenState> ForObject(GameObject* o, float duration) {
  auto s = std::make_shared<TweenState>();
  s->targetObject = o;
  s->duration = Sane(duration);
  return s;
}

// Records the owning object as well as the component, so the tween can be matched by either one.
std::shared_ptr<TweenState> ForComponent(Component* c, float duration) {
  auto s = ForObject(c->gameObject(), duration);
  s->targetComponent = c;
  s->hasComponent = true;
  return s;
}

// Wires begin/apply/finish for a value read by `get` and written by `set`.
template <class V, class Get, class Set>
void Drive(TweenState& s, V to, Get get, Set set) {
  // `from` lives on the heap because begin writes it and apply reads it from separate closures;
  // captured by value, each would have its own copy. Begin must run before apply, or the motion
  // starts from a default value. Finish doesn't need it, so it can jump straight to the end.
  auto from = std::make_shared<V>();
  s.begin = [from, get] { *from = get(); };
  // t is not clamped: with a Back ease, moving from 0 to 10 at t = 1.088 sets 10.88. Finish then
  // writes `to` itself, free of the rounding in this sum.
  s.apply = [from, to, set](float t) { set(*from + (to - *from) * t); };
  s.finish = [to, set] { set(to); };
}

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Tween Tween::Start(std::shared_ptr<TweenState> state) {
  // The manager gets a copy of the pointer before it is moved into the handle, so both refer to
  // one state.
  TweenManager::Get().Add(state);
  return Tween(std::move(state));
}

// The start scale is read in begin, not here, so changes made to the object during a delay are
// respected. The closures use `ref` unchecked and must run only while the target exists.
Tween Tween::Scale(GameObject* target, Vector3 to, float duration) {
  if (!target) return {};
  auto s = ForObject(target, duration);
  Ref<GameObject> ref(target);
  Drive(
      *s, to, [ref] { return ref->transform()->localScale; }, [ref](Vector3 v) { ref->transform()->localScale = v; });
  return Start(s);
}

Tween Tween::LocalMove(GameObject* target, Vector3 to, float duration) {
  if (!target) return {};
  auto s = ForObject(target, duration);
  Ref<GameObject> ref(target);
  Drive(
      *s, to, [ref] { return ref->transform()->localPosition; },
      [ref](Vector3 v) { ref->transform()->localPosition = v; });
  return Start(s);
}

// Writes x alone, so tweens of y and z can run on the same object at the same time.
Tween Tween::LocalMoveX(GameObject* target, float to, float duration) {
  if (!target) return {};
  auto s = ForObject(target, duration);
  Ref<GameObject> ref(target);
  Drive(
      *s, to, [ref] { return ref->transform()->localPosition.x; },
      [ref](float v) { ref->transform()->localPosition.x = v; });
  return Start(s);
}

Tween Tween::LocalMoveY(GameObject* target, float to, float duration) {
  if (!target) return {};
  auto s = ForObject(target, duration);
  Ref<GameObject> ref(target);
  Drive(
      *s, to, [ref] { return ref->transform()->localPosition.y; },
      [ref](float v) { ref->transform()->localPosition.y = v; });
  return Start(s);
}

Tween Tween::LocalMoveZ(GameObject* target, float to, float duration) {
  if (!target) return {};
  auto s = ForObject(target, duration);
  Ref<GameObject> ref(target);
  Drive(
      *s, to, [ref] { return ref->transform()->localPosition.z; },
      [ref](float v) { ref->transform()->localPosition.z = v; });
  return Start(s);
}

Tween Tween::AnchorMove(RectTransform* target, Vector2 to, float duration) {
  if (!target) return {};
  auto s = ForComponent(target, duration);
  Ref<RectTransform> ref(target);
  Drive(
      *s, to, [ref] { return ref->anchoredPosition(); }, [ref](Vector2 v) { ref->SetAnchoredPosition(v); });
  return Start(s);
}

Tween Tween::AnchorMoveX(RectTransform* target, float to, float duration) {
  if (!target) return {};
  auto s = ForComponent(target, duration);
  Ref<RectTransform> ref(target);
  Drive(
      *s, to, [ref] { return ref->anchoredPosition().x; },
      [ref](float v) {
        // The position is set as a whole, so y is read afresh at each step. A y captured at the
        // start would undo a simultaneous AnchorMoveY.
        ref->SetAnchoredPosition({v, ref->anchoredPosition().y});
      });
  return Start(s);
}

Tween Tween::AnchorMoveY(RectTransform* target, float to, float duration) {
  if (!target) return {};
  auto s = ForComponent(target, duration);
  Ref<RectTransform> ref(target);
  Drive(
      *s, to, [ref] { return ref->anchoredPosition().y; },
      [ref](float v) {
        ref->SetAnchoredPosition({ref->anchoredPosition().x, v});
      });
  return Start(s);
}

// Wired by hand with Mix in place of Drive's arithmetic; the order rule for begin and apply is the
// same. All four channels are written, so a Fade running on the same graphic competes for the
// alpha.
Tween Tween::ColorTo(Graphic* target, Color to, float duration) {
  if (!target) return {};
  auto s = ForComponent(target, duration);
  Ref<Graphic> ref(target);
  auto from = std::make_shared<Color>();
  s->begin = [from, ref] { *from = ref->color; };
  s->apply = [from, to, ref](float t) { ref->color = Mix(*from, to, t); };
  s->finish = [to, ref] { ref->color = to; };
  return Start(s);
}

Tween Tween::Fade(Graphic* target, float alpha, float duration) {
  if (!target) return {};
  auto s = ForComponent(target, duration);
  Ref<Graphic> ref(target);
  Drive(
      *s, alpha, [ref] { return ref->color.a; }, [ref](float v) { ref->color.a = v; });
  return Start(s);
}

Tween Tween::Fade(CanvasGroup* target, float alpha, float duration) {
  if (!target) return {};
  auto s = ForComponent(target, duration);
  Ref<CanvasGroup> ref(target);
  Drive(
      *s, alpha, [ref] { return ref->alpha; }, [ref](float v) { ref->alpha = v; });
  return Start(s);
}

// Begin already reports `from`, so the callback sees the start value before any progress. The
// three closures hold separate copies of `apply`: a counter stored by value inside the callable is
// not shared between them, so keep such state behind a reference or pointer.
Tween Tween::Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> apply) {
  if (!owner || !apply) return {};
  auto s = ForObject(owner, duration);
  s->begin = [apply, from] { apply(from); };
  s->apply = [apply, from, to](float t) { apply(from + (to - from) * t); };
  s->finish = [apply, to] { apply(to); };
  return Start(s);
}

// A tween of zero duration with no begin, apply or finish assigned: the wait is the delay, and the
// call is the completion callback. Calling OnComplete on the returned handle therefore replaces
// `call`.
Tween Tween::DelayedCall(GameObject* owner, float seconds, std::function<void()> call) {
  if (!owner) return {};
  auto s = ForObject(owner, 0);
  s->delay = Sane(seconds);
  s->onComplete = std::move(call);
  return Start(s);
}

int Tween::Kill(GameObject* target, bool complete) { return TweenManager::Get().Kill(target, complete); }
int Tween::Kill(Component* component, bool complete) { return TweenManager::Get().Kill(component, complete); }

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

// Ignored once the tween has started, unlike the other setters, which have no such check.
Tween& Tween::SetDelay(float seconds) {
  if (state_ && !state_->started) state_->delay = Sane(seconds);
  return *this;
}

// Holds one callback: a second call replaces the first.
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (state_) state_->ignoreTimeScale = ignore;
  return *this;
}

// True during the delay as well, since it tests `done` and not `started`.
bool Tween::IsActive() const { return state_ && !state_->done; }

void Tween::Kill(bool complete) {
  if (state_) TweenManager::Kill(*state_, complete);
}

}  // namespace engine
