/*
 * Turns event system calls into callbacks on one listener per object, which Get finds or adds. The
 * events that report an object share Relay; dragging passes its event data on instead. An unset
 * callback makes the event a no-op.
 */
#include "shell/CustomEventListener.h"

CustomEventListener* CustomEventListener::Get(engine::GameObject* go) {
  if (!go) return nullptr;
  // Reusing the listener keeps callbacks set earlier, but each event has one slot: assigning
  // onClick again replaces the previous handler.
  if (auto* listener = go->GetComponent<CustomEventListener>()) return listener;
  return go->AddComponent<CustomEventListener>();
}

void CustomEventListener::Relay(const ObjectCallback& callback) {
  // Copy first: the callback may replace itself (or destroy this listener) while running.
  if (ObjectCallback cb = callback) cb(gameObject());
}

void CustomEventListener::OnPointerClick(const engine::PointerEventData&) { Relay(onClick); }
void CustomEventListener::OnPointerDown(const engine::PointerEventData&) { Relay(onDown); }
void CustomEventListener::OnPointerEnter(const engine::PointerEventData&) { Relay(onEnter); }
void CustomEventListener::OnPointerExit(const engine::PointerEventData&) { Relay(onExit); }
void CustomEventListener::OnPointerUp(const engine::PointerEventData&) { Relay(onUp); }
void CustomEventListener::OnSelect(const engine::PointerEventData&) { Relay(onSelect); }
void CustomEventListener::OnUpdateSelected(const engine::PointerEventData&) { Relay(onUpdateSelect); }
void CustomEventListener::OnSubmit(const engine::PointerEventData&) { Relay(onSubmit); }
void CustomEventListener::OnBeginDrag(const engine::PointerEventData&) { Relay(onBeginDrag); }
void CustomEventListener::OnEndDrag(const engine::PointerEventData&) { Relay(onEndDrag); }
void CustomEventListener::OnScroll(const engine::PointerEventData&) { Relay(onScroll); }

void CustomEventListener::OnDrag(const engine::PointerEventData& eventData) {
  // Copied for the same reason as in Relay: the handler may assign onDrag while it runs.
  if (DragCallback cb = onDrag) cb(eventData);
}
