#pragma once
// What the UI event system knows about one pointer (finger or mouse button) when it
// delivers a pointer, drag or scroll event. Positions are in screen pixels from the
// bottom-left corner; `delta` is the movement since the last event.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;  // touch id, or the mouse (-1 left, -2 right, -3 middle button)
  Vector2 position{0};
  Vector2 delta{0};
  Vector2 pressPosition{0};  // where the current press began
  Vector2 scrollDelta{0};    // mouse wheel steps; y > 0 is away from the user
  int button = 0;            // 0 left, 1 right, 2 middle
  int clickCount = 0;        // consecutive clicks, for double-tap detection
  bool dragging = false;
  Ref<GameObject> pointerEnter;  // object under the pointer
  Ref<GameObject> pointerPress;  // object that received the press
  Ref<GameObject> pointerDrag;   // object being dragged

  Ref<GameObject> rawPointerPress;       // raycast target pressed, before bubbling to a handler
  Ref<GameObject> lastPress;             // handler of the previous press, for click counting
  Ref<GameObject> currentRaycast;        // topmost raycast target under the pointer this frame
  std::vector<Ref<GameObject>> hovered;  // objects the pointer is inside, innermost first
  bool eligibleForClick = false;         // pressed and not turned into a drag yet
  // A potential-drag handler clears it to get drag events from the first movement
  // (sliders do).
  bool useDragThreshold = true;
  float clickTime = 0;  // unscaled seconds of the last click
  bool isDown = false;  // between press and release

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
