/*
 * Checks the component that turns pointer events on an object into callbacks. Get finds the
 * listener on an object or adds it, callers assign the callback fields, and each receiver method
 * forwards to its own field. The tests call the receivers directly, with no input or hit testing
 * involved. Drag is tested apart because its callback takes the event data, while the others take
 * the listener's object.
 */
#include "shell/CustomEventListener.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/EngineTest.h"

namespace {

using CustomEventListenerTest = testing_support::EngineTest;
using Receiver = void (CustomEventListener::*)(const engine::PointerEventData&);

// Repeated calls must return the same component, since callbacks set through an earlier call would
// otherwise sit on another listener.
TEST_F(CustomEventListenerTest, GetAddsOnceAndIgnoresNull) {
  engine::GameObject* button = engine().world().CreateObject("Button");
  CustomEventListener* listener = CustomEventListener::Get(button);
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(CustomEventListener::Get(button), listener);
  EXPECT_EQ(button->GetComponents<CustomEventListener>().size(), 1u);
  EXPECT_EQ(CustomEventListener::Get(nullptr), nullptr);
}

TEST_F(CustomEventListenerTest, EachEventCallsOnlyItsOwnCallbackWithTheObject) {
  // Pairs a callback field with the receiver that should fire it, through member pointers, so one
  // loop can test every pair.
  struct Wiring {
    const char* label;
    CustomEventListener::ObjectCallback CustomEventListener::*callback;
    Receiver receiver;
  };
  const Wiring wiring[] = {
      {"click", &CustomEventListener::onClick, &CustomEventListener::OnPointerClick},
      {"down", &CustomEventListener::onDown, &CustomEventListener::OnPointerDown},
      {"enter", &CustomEventListener::onEnter, &CustomEventListener::OnPointerEnter},
      {"exit", &CustomEventListener::onExit, &CustomEventListener::OnPointerExit},
      {"up", &CustomEventListener::onUp, &CustomEventListener::OnPointerUp},
      {"select", &CustomEventListener::onSelect, &CustomEventListener::OnSelect},
      {"update select", &CustomEventListener::onUpdateSelect, &CustomEventListener::OnUpdateSelected},
      {"submit", &CustomEventListener::onSubmit, &CustomEventListener::OnSubmit},
      {"begin drag", &CustomEventListener::onBeginDrag, &CustomEventListener::OnBeginDrag},
      {"end drag", &CustomEventListener::onEndDrag, &CustomEventListener::OnEndDrag},
      {"scroll", &CustomEventListener::onScroll, &CustomEventListener::OnScroll},
  };
  // Has twelve receivers against eleven wirings: OnDrag is called too, to show that it fires none
  // of the object callbacks.
  const Receiver all[] = {&CustomEventListener::OnPointerClick, &CustomEventListener::OnPointerDown,
                          &CustomEventListener::OnPointerEnter, &CustomEventListener::OnPointerExit,
                          &CustomEventListener::OnPointerUp,    &CustomEventListener::OnSelect,
                          &CustomEventListener::OnUpdateSelected, &CustomEventListener::OnSubmit,
                          &CustomEventListener::OnBeginDrag,    &CustomEventListener::OnDrag,
                          &CustomEventListener::OnEndDrag,      &CustomEventListener::OnScroll};

  for (const Wiring& w : wiring) {
    SCOPED_TRACE(w.label);
    // A new object for each case keeps callbacks from earlier cases out of the result.
    engine::GameObject* go = engine().world().CreateObject(w.label);
    CustomEventListener* listener = CustomEventListener::Get(go);
    std::vector<engine::GameObject*> received;
    listener->*w.callback = [&received](engine::GameObject* o) { received.push_back(o); };
    engine::PointerEventData data;
    for (Receiver r : all) (listener->*r)(data);  // the other callbacks are unset
    // One comparison covers three mistakes: a missed call leaves the list empty, a crossed wire
    // adds a second entry, and a wrong sender gives another pointer.
    EXPECT_EQ(received, std::vector<engine::GameObject*>{go});
  }
}

TEST_F(CustomEventListenerTest, DragPassesTheEventData) {
  engine::GameObject* go = engine().world().CreateObject("Handle");
  CustomEventListener* listener = CustomEventListener::Get(go);
  std::vector<engine::Vector2> deltas;
  engine::Ref<engine::GameObject> dragged;
  // Keeps the values for checking after the call, because the event is only passed by reference.
  listener->onDrag = [&](const engine::PointerEventData& e) {
    deltas.push_back(e.delta);
    dragged = e.pointerDrag;
  };
  engine::PointerEventData data;
  data.delta = {3, -4};
  data.dragging = true;
  data.pointerDrag = go;
  listener->OnDrag(data);
  // Stops here if the callback did not run exactly once, as deltas[0] needs an element.
  ASSERT_EQ(deltas.size(), 1u);
  EXPECT_EQ(deltas[0], engine::Vector2(3, -4));
  EXPECT_EQ(dragged.get(), go);
}

}  // namespace
