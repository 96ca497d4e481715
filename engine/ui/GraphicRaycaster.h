#pragma once
// Lets the graphics of its canvas (nested canvases included) receive pointer events.
// The nearest raycaster above a graphic decides: a disabled one keeps its tree from
// pointer events even under an enabled raycaster further up.
// The raycast itself is done by the UI system over what was drawn, front to back.

#include "engine/core/Component.h"

namespace engine {

class GraphicRaycaster : public Component {
 public:
  void Awake() override;
};

}  // namespace engine
