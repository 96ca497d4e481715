#pragma once
// Turns touches and the mouse into UI events (see EventInterfaces.h), once per frame
// before Update, over the UI system's raycasts. Owned by the UiSystem.
//
// Pointers: every touch is a pointer with its finger id; the mouse buttons are -1
// (left), -2 (right) and -3 (middle). The mouse takes part only in frames without
// touches (a platform that reports its left button as finger 0 then gives no
// doubled events); its wheel scrolls what is under it in any frame.
//
// Per pointer: a press sends pointer-down to the first handler up from the hit object
// (the press goes to a click handler when there is no down handler), and the
// potential-drag event to the first drag handler up from it. Moving past the drag
// threshold starts a drag (begin-drag, then drag every frame it moves); the pressed
// object then gets pointer-up and no click. The release sends pointer-up to the
// pressed object, click when it is released over the same handler without a drag, and
// end-drag. A cancelled touch (or one that vanished) gets no click. Enter and exit
// follow the object under the pointer; a lifted finger exits everything.
// Main thread only.

#include <map>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class InputState;
class UiSystem;
class GameObject;

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui);

  // The current engine's event system.
  static EventSystem& current();

  int pixelDragThreshold = 10;  // pixels at 160 dpi
  float doubleClickSeconds = 0.3f;
  // The drag threshold in screen pixels: pixelDragThreshold scaled up with the
  // screen's dpi (never below pixelDragThreshold).
  float dragThresholdPixels() const;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Sends deselect to the old object and select to the new one.
  void SetSelectedGameObject(GameObject* object);

  // True when the pointer (finger id, or negative for the mouse) is over a raycast
  // target now. A finger that is not on the screen this frame is over nothing.
  bool IsPointerOverGameObject(int pointerId) const;
  // State of a pointer seen before, or null.
  const PointerEventData* pointer(int pointerId) const;

  // One frame of events (the UI system's before-update hook).
  void Process(const InputState& input);

 private:
  void ProcessTouches(const InputState& input);
  void ProcessMouse(const InputState& input);
  void Press(PointerEventData& d);
  void Release(PointerEventData& d, bool allowClick);
  void Move(PointerEventData& d);
  void Drag(PointerEventData& d);
  void EnterExit(PointerEventData& d, GameObject* target);
  void Locate(PointerEventData& d, Vector2 position, bool pressing);

  UiSystem& ui_;
  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine
