#pragma once
// Tweens of objects and UI graphics, run by the TweenManager (see there for timing).
// Each factory starts a tween at once and returns a handle to configure it; values
// are read at the start (after the delay) and moved to the target over `duration`
// seconds with the ease (Linear unless set).
//
//   Tween::Scale(panel, {1, 1, 1}, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tween::Fade(image, 0.0f, 0.3f).SetDelay(1);
//   Tween::Kill(panel);  // every tween on the panel and its components
//
// Handles are cheap to copy; an empty handle (a null target) does nothing. Main
// thread only.

#include <functional>
#include <memory>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
class Component;
class Graphic;
class CanvasGroup;
class RectTransform;
struct TweenState;

class Tween {
 public:
  Tween() = default;

  // Transform::localScale to `to`.
  static Tween Scale(GameObject* target, Vector3 to, float duration);
  // Transform::localPosition, all axes or one.
  static Tween LocalMove(GameObject* target, Vector3 to, float duration);
  static Tween LocalMoveX(GameObject* target, float to, float duration);
  static Tween LocalMoveY(GameObject* target, float to, float duration);
  static Tween LocalMoveZ(GameObject* target, float to, float duration);
  // RectTransform::anchoredPosition, both axes or one.
  static Tween AnchorMove(RectTransform* target, Vector2 to, float duration);
  static Tween AnchorMoveX(RectTransform* target, float to, float duration);
  static Tween AnchorMoveY(RectTransform* target, float to, float duration);
  // Graphic::color (Image, RawImage, Text), or only its alpha.
  static Tween ColorTo(Graphic* target, Color to, float duration);
  static Tween Fade(Graphic* target, float alpha, float duration);
  // CanvasGroup::alpha.
  static Tween Fade(CanvasGroup* target, float alpha, float duration);
  // Any value: `apply` gets from..to; the tween lives as long as `owner`.
  static Tween Value(GameObject* owner, float from, float to, float duration, std::function<void(float)> apply);
  // Nothing but the delay: `call` runs after `seconds` (unless `owner` is gone).
  static Tween DelayedCall(GameObject* owner, float seconds, std::function<void()> call);

  // Ends the tweens on `target` (and its components) or on exactly `component`; with
  // `complete` they jump to their end values and call back. Returns how many.
  static int Kill(GameObject* target, bool complete = false);
  static int Kill(Component* component, bool complete = false);

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Runs `callback` once after the end value is set (not when killed without
  // completing, nor when the target is destroyed).
  Tween& OnComplete(std::function<void()> callback);
  // Counts unscaled time (runs while the game is paused with a time scale of 0).
  Tween& SetIgnoreTimeScale(bool ignore = true);

  bool IsActive() const;
  void Kill(bool complete = false);

 private:
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}
  static Tween Start(std::shared_ptr<TweenState> state);
  std::shared_ptr<TweenState> state_;
};

}  // namespace engine
