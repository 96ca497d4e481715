#pragma once
// The parameter panel of the play scene; its rows are the ParamController children.

#include <array>

#include "engine/core/Component.h"

class DesignPanelController : public engine::Component {
 public:
  // Row i shows value i (force, forceOffset, springForce, damping, uniformScale, sigma).
  void InitializeParams(const std::array<float, 6>& values);

  static void Register(engine::ComponentRegistry& registry);
};
