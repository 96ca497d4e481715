#pragma once
// Base of simple panels: a component whose Open and Close show and hide its object.
// Init runs once when the panel is created (its Awake); derived panels set
// themselves up there. Main thread only.

#include "engine/core/Component.h"

namespace engine {
class ComponentRegistry;
}

class BasePanel : public engine::Component {
 public:
  // The creation hook: calls Init.
  void Awake() override;
  virtual void Init() {}
  // Activates the panel's object.
  virtual void Open();
  // Deactivates the panel's object.
  virtual void Close();

  static void Register(engine::ComponentRegistry& registry);
};
