#pragma once
// Clips the drawing (and the hits) of its object's children to the object's
// rectangle on screen, such as a scroll view's viewport. A rotated rectangle clips to
// its screen bounds. Masks inside masks clip to the overlap.

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {
 public:
  void Awake() override;
};

}  // namespace engine
