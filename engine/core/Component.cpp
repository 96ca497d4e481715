/*
 * Passes a component's requests on to its object, the world and the task scheduler, and answers
 * with null, an empty name or false while no object is attached.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // With the object inactive or destruction requested, only the flag changes and the world is not
  // told.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return;
  if (enabled)
    gameObject_->world()->Activate(this);
  else
    gameObject_->world()->Deactivate(this, false);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Task task) {
  // An inactive or destroyed owner gets an empty handle, and the scheduler never receives the
  // task.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) return {};
  return Engine::Get().tasks().Start(std::move(task), this);
}

void Component::StopCoroutine(const Coroutine& coroutine) { Engine::Get().tasks().Stop(coroutine); }

void Component::StopAllCoroutines() { Engine::Get().tasks().StopOwnedBy(this); }

}  // namespace engine
