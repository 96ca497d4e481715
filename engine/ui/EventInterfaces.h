#pragma once
// Handler interfaces of the UI event system. A component receives an event by
// implementing the interface; the event system finds handlers with dynamic_cast on the
// object's enabled components. Pointer down, up, click, drag and scroll bubble: they
// go to the first object, from the hit object up through its parents, that has a
// handler (every handler on that object is called). Enter and exit go to each object
// the pointer enters or leaves. All calls are on the main thread, during the frame's
// before-update pass.

#include "engine/ui/PointerEventData.h"

namespace engine {

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  // Sent to the object that got the press, wherever the pointer is let go.
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  // Press and release on the same handler without a drag in between.
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  // At the press, on the object that would be dragged: a drag may start. May clear
  // `useDragThreshold`.
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  // Once the pointer has moved past the drag threshold.
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  // Every frame the pointer moves while dragging.
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  // Mouse wheel over the object; `scrollDelta` holds the steps.
  virtual void OnScroll(const PointerEventData& eventData) = 0;
};

class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  // The object became the event system's selected object (a press selects the first
  // object up from the hit one with a select handler).
  virtual void OnSelect(const PointerEventData& eventData) = 0;
};

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(const PointerEventData& eventData) = 0;
};

class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  // Every frame, to the selected object.
  virtual void OnUpdateSelected(const PointerEventData& eventData) = 0;
};

class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  // Enter was pressed while the object is selected.
  virtual void OnSubmit(const PointerEventData& eventData) = 0;
};

}  // namespace engine
