#pragma once
// Relays the UI event system's pointer and selection events for the object it sits
// on to plain callbacks. Each receiving method calls its callback, when set, with the
// listener's object (drag moves: with the event data). Main thread only.
//
//   CustomEventListener::Get(button)->onClick = [](engine::GameObject* go) { ... };

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"

class CustomEventListener : public engine::Component,
                            public engine::IPointerClickHandler,
                            public engine::IPointerDownHandler,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler,
                            public engine::IPointerUpHandler,
                            public engine::ISelectHandler,
                            public engine::IUpdateSelectedHandler,
                            public engine::ISubmitHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler,
                            public engine::IScrollHandler {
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
  void OnPointerClick(const engine::PointerEventData& eventData) override;
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerEnter(const engine::PointerEventData& eventData) override;
  void OnPointerExit(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnSelect(const engine::PointerEventData& eventData) override;
  void OnUpdateSelected(const engine::PointerEventData& eventData) override;
  void OnSubmit(const engine::PointerEventData& eventData) override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;
  void OnScroll(const engine::PointerEventData& eventData) override;

 private:
  void Relay(const ObjectCallback& callback);
};
