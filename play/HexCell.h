#pragma once
// One bubble of the bubble-wrap sheet: the root of the cell template, whose child
// "Img" shows the bubble's picture (intact, or popped when the picture's name contains
// "pressed").

#include "engine/core/Component.h"

namespace engine {
class UiImage;
}

class HexCell : public engine::Component {
 public:
  // The picture of the child "Img", or null when the cell has none.
  engine::UiImage* Img() const;
  // The picture shown is a popped bubble.
  bool IsPopped() const;
  // True when `image` shows a popped bubble.
  static bool IsPoppedPicture(const engine::UiImage* image);

  static void Register(engine::ComponentRegistry& registry);
};
