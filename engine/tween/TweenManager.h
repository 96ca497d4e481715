#pragma once
// Runs the tweens of one engine (a service). Updated once per frame by a late-frame
// hook, after LateUpdate and before the UI draws: each tween advances by the frame's
// scaled delta time (or the unscaled one when it ignores the time scale). A tween
// created during a frame starts counting from the next frame, so it ends `delay` +
// `duration` seconds of frames after the one it was made in. The last step sets the
// end value exactly, then the on-complete callback runs. A tween whose target was
// destroyed ends without its callback. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Engine;
class GameObject;
class Component;

// One tween; shared by the manager and the handles (see Tween.h).
struct TweenState {
  Ref<GameObject> targetObject;    // the tween ends when this object is gone
  Ref<Component> targetComponent;  // and, when set, this component
  bool hasComponent = false;
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Linear;
  bool ignoreTimeScale = false;
  std::function<void()> begin;             // reads the start value, when the delay is over
  std::function<void(float eased)> apply;  // sets the value for the eased progress
  std::function<void()> finish;            // sets the end value exactly
  std::function<void()> onComplete;
  double elapsed = 0;  // seconds since the tween started counting, delay included
  int createdFrame = 0;
  bool started = false;
  bool done = false;  // completed or killed

  bool TargetAlive() const;
};

class TweenManager {
 public:
  TweenManager() = default;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The current engine's, installed (with its hook) when missing. Installing while
  // the engine runs its frame hooks is not safe; engines get theirs when built.
  static TweenManager& Get();
  static TweenManager& Install(Engine& engine);

  void Add(std::shared_ptr<TweenState> tween);
  // Ends the tweens whose target is `object` or one of its components (or exactly
  // `component`); with `complete` they jump to their end values and call back.
  // Returns how many were running.
  int Kill(const GameObject* object, bool complete = false);
  int Kill(const Component* component, bool complete = false);
  // Ends one tween the same way.
  static void Kill(TweenState& tween, bool complete);
  int activeCount() const;

  // One frame: the hook calls it with the frame number and delta times.
  void Update(int frame, float deltaTime, float unscaledDeltaTime);

 private:
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
