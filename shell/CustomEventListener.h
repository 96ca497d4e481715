#pragma once
// Relays the UI event system's pointer and selection events for the object it sits
// on to plain callbacks. Each receiving method calls its callback, when set, with the
// listener's object (drag moves: with the event data). Main thread only.
//
//   CustomEventListener::Get(button)->onClick = [](engine::GameObject* go) { ... };

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

class CustomEventListener : public engine::Component {
 public:
  using ObjectCallback = std::function<void(engine::GameObject*)>;
  using DragCallback = std::function<void(const engine::PointerEventData&)>;

  ObjectCallback onClick;
  ObjectCallback onDown;
  ObjectCallback onEnter;
  ObjectCallback onExit;
  ObjectCallback onUp;
  ObjectCallback onSelect;
  ObjectCallback onUpdateSelect;
  ObjectCallback onSubmit;
  ObjectCallback onBeginDrag;
  DragCallback onDrag;
  ObjectCallback onEndDrag;
  ObjectCallback onScroll;

  // The listener on `go`, added when missing; null when `go` is null.
  static CustomEventListener* Get(engine::GameObject* go);

  // Called by the UI event system.
  void OnPointerClick(const engine::PointerEventData& eventData);
  void OnPointerDown(const engine::PointerEventData& eventData);
  void OnPointerEnter(const engine::PointerEventData& eventData);
  void OnPointerExit(const engine::PointerEventData& eventData);
  void OnPointerUp(const engine::PointerEventData& eventData);
  void OnSelect(const engine::PointerEventData& eventData);
  void OnUpdateSelected(const engine::PointerEventData& eventData);
  void OnSubmit(const engine::PointerEventData& eventData);
  void OnBeginDrag(const engine::PointerEventData& eventData);
  void OnDrag(const engine::PointerEventData& eventData);
  void OnEndDrag(const engine::PointerEventData& eventData);
  void OnScroll(const engine::PointerEventData& eventData);

 private:
  void Relay(const ObjectCallback& callback);
};
