#pragma once
// Base of every scene component. The engine calls the lifecycle callbacks on the
// main thread in this order: Awake (once, when the object is first active), OnEnable,
// Start (once, before the component's first Update or FixedUpdate), then every frame
// Update and LateUpdate, every physics step FixedUpdate, and OnDisable / OnDestroy on
// the way out. Components are owned by their GameObject.

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Task.h"

namespace engine {

class GameObject;
class Transform;
class ComponentRegistry;
struct Collision;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;

  // Behaviour switch. A disabled component gets no frame or physics callbacks.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationQuit() {}
  // Delivered by the physics step for colliders of this object.
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  // Runs `task` until its first suspension right away; the task belongs to this
  // component and ends when it is destroyed or its object is deactivated.
  Coroutine StartCoroutine(Task task);
  void StopCoroutine(const Coroutine& coroutine);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;

  // Engine-internal state.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;    // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;        // Destroy() requested
  bool destroyFinished_ = false;  // OnDisable/OnDestroy delivered, about to be freed
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
}  // namespace engine
