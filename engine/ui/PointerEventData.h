#pragma once
// What the UI event system knows about one pointer (finger or mouse button) when it
// delivers a pointer, drag or scroll event. Positions are in screen pixels from the
// bottom-left corner; `delta` is the movement since the last event.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;  // touch id, or the mouse
  Vector2 position{0};
  Vector2 delta{0};
  Vector2 pressPosition{0};  // where the current press began
  Vector2 scrollDelta{0};
  int button = 0;      // 0 left, 1 right, 2 middle
  int clickCount = 0;  // consecutive clicks, for double-tap detection
  bool dragging = false;
  Ref<GameObject> pointerEnter;  // object under the pointer
  Ref<GameObject> pointerPress;  // object that received the press
  Ref<GameObject> pointerDrag;   // object being dragged
};

}  // namespace engine
