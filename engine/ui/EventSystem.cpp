/*
 * Turns the frame's touch and mouse state into handler calls, keeping one PointerEventData per
 * pointer id between frames. Process handles touches first, then the mouse buttons if no touch is
 * active, then the wheel and the selected object. For each pointer, Locate refreshes the position
 * and raycast hit that Press, Release, Move and Drag work from, so it has to run before them.
 * Handlers may change the scene in between, so stored targets are read again where they are
 * needed.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"

namespace engine {

namespace {
// Above this many entries ProcessTouches drops the touch pointers that are not down; mouse entries
// stay.
constexpr size_t kMaxRememberedPointers = 32;
}

EventSystem::EventSystem(UiSystem& ui) : ui_(ui) {}

EventSystem& EventSystem::current() { return UiSystem::Get().eventSystem(); }

float EventSystem::dragThresholdPixels() const {
  Engine* e = Engine::TryGet();
  float dpi = e ? e->dpi() : 160;
  // With the default 10, a 320 dpi screen gives 20 pixels, while 120 dpi still gives 10 because
  // the factor never goes below 1.
  return float(pixelDragThreshold) * std::max(1.0f, dpi / 160.0f);
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // A std::map keeps its entries in place, so the result stays valid while other pointers are
  // added, until this entry itself is erased.
  return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  Engine* e = Engine::TryGet();
  if (!e) return false;
  const InputState& in = e->input();
  // Casts a new ray at the current input position instead of using the stored hit, so the answer
  // does not depend on Process having run this frame. Every negative id shares the one mouse
  // position.
  if (pointerId < 0) return in.mousePresent && ui_.Raycast(in.mousePosition()) != nullptr;
  for (const Touch& t : in.touches())
    if (t.fingerId == pointerId) return ui_.Raycast(t.position) != nullptr;
  return false;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selecting_) {
    Log::Warning("EventSystem: a selection changed while one was being delivered; ignored");
    return;
  }
  GameObject* old = selected_.get();
  if (old == object) return;
  selecting_ = true;
  // Set before the handlers run, so both OnDeselect and OnSelect see the new object as the current
  // one.
  selected_ = object;
  PointerEventData data;
  ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
  selecting_ = false;
}

void EventSystem::Locate(PointerEventData& d, Vector2 position, bool pressing) {
  // Must be computed before d.position is overwritten. A press gets zero, since a finger may land
  // far from where it was last lifted.
  d.delta = pressing ? Vector2(0) : position - d.position;
  d.position = position;
  d.currentRaycast = ui_.Raycast(position);
}

// Sends exits and enters for the difference between the old hovered list and the target's parent
// chain. Moving between two siblings exits one and enters the other, while their shared parents
// get nothing. A null target gives an empty chain, so everything is exited.
void EventSystem::EnterExit(PointerEventData& d, GameObject* target) {
  // Every object from the target up to the root is entered, as in the hierarchy.
  std::vector<GameObject*> chain;
  for (GameObject* o = target; o; o = o->parent()) chain.push_back(o);
  std::vector<Ref<GameObject>> kept;
  for (const Ref<GameObject>& h : std::vector<Ref<GameObject>>(d.hovered)) {
    GameObject* o = h.get();
    if (!o) continue;
    if (std::find(chain.begin(), chain.end(), o) != chain.end()) {
      kept.push_back(h);
      continue;
    }
    ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
  }
  // Exit handlers have run with the old hover state in d; enter handlers see the new one.
  d.hovered = kept;
  d.pointerEnter = target;
  for (GameObject* o : chain) {
    bool known = false;
    for (const Ref<GameObject>& h : d.hovered) known |= h.get() == o;
    if (known) continue;
    d.hovered.push_back(o);
    ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
  }
  // Innermost first, as documented.
  std::stable_sort(d.hovered.begin(), d.hovered.end(), [&](const Ref<GameObject>& a, const Ref<GameObject>& b) {
    auto ia = std::find(chain.begin(), chain.end(), a.get()), ib = std::find(chain.begin(), chain.end(), b.get());
    return ia < ib;
  });
}

void EventSystem::Press(PointerEventData& d) {
  GameObject* hit = d.currentRaycast.get();
  d.isDown = true;
  d.eligibleForClick = true;
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.delta = Vector2(0);

  // Selection changes before pointer-down is sent. A null result here clears the selection.
  GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  if (selectable != selected_.get()) SetSelectedGameObject(selectable);
  // A finger has no hover before it lands, so enter goes out ahead of pointer-down.
  if (d.pointerEnter.get() != hit) EnterExit(d, hit);

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  float now = float(Engine::Get().time().unscaledTime);
  // Times are taken at the press. With 0.3 seconds, presses on one object at 1.0 and 1.2 count 1
  // and 2, and one at 1.6 starts again at 1.
  if (pressed && pressed == d.lastPress.get() && now - d.clickTime < doubleClickSeconds)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.rawPointerPress = hit;
  // May be a different object from the pressed one, such as a scrolling parent of a button; Drag
  // then takes the press away from the button.
  d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  // useDragThreshold was reset to true above, so a handler that clears it does so for this press
  // only.
  if (GameObject* drag = d.pointerDrag.get())
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Release(PointerEventData& d, bool allowClick) {
  d.isDown = false;
  GameObject* pressed = d.pointerPress.get();
  ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // Looked up from what is under the pointer now, so letting go over another handler gives no
  // click.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(d.currentRaycast.get());
  if (allowClick && pressed && pressed == clickHandler && d.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
  d.eligibleForClick = false;
  // Saved before the press is cleared. If a drag took the press away this stores null, and the
  // next press counts as a first click.
  d.lastPress = d.pointerPress;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
}

void EventSystem::Move(PointerEventData& d) {
  // The second test catches a hovered object that is gone: pointerEnter and the hit may both be
  // null while its parents are still listed as hovered and need their exit.
  if (d.pointerEnter.get() != d.currentRaycast.get() || d.hovered.empty() != !d.currentRaycast.get())
    EnterExit(d, d.currentRaycast.get());
}

void EventSystem::Drag(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.get();
  if (!d.isDown || !drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    float t = dragThresholdPixels();
    Vector2 moved = d.position - d.pressPosition;
    // Compares squared lengths: a move of (6, 8) gives 100, which just reaches a threshold of 10.
    if (!d.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= t * t) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
      // Set after the call, so OnBeginDrag still sees dragging as false. The same frame goes on to
      // send the first OnDrag.
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // A drag ends the press of another object: it gets its pointer-up and no click.
  if (GameObject* pressed = d.pointerPress.get(); pressed && pressed != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  // Read again because the handlers called above may have removed the drag target.
  if ((drag = d.pointerDrag.get())) ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::ProcessTouches(const InputState& input) {
  std::set<int> seen;
  for (const Touch& t : input.touches()) {
    if (!seen.insert(t.fingerId).second) continue;  // one state per finger and frame
    auto [it, fresh] = pointers_.try_emplace(t.fingerId);
    PointerEventData& d = it->second;
    // Starting at the touch position makes the first delta zero even if the touch is first seen
    // after its Began phase.
    if (fresh) {
      d.pointerId = t.fingerId;
      d.position = t.position;
    }
    bool began = t.phase == TouchPhase::Began;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (began && d.isDown) {
      // A new press without the end of the last one: the last one is cancelled.
      Release(d, false);
    }
    Locate(d, t.position, began);
    if (began) {
      Press(d);
    } else if (ended) {
      if (d.isDown) Release(d, t.phase == TouchPhase::Ended);
      EnterExit(d, nullptr);
      // Skips Move, which would enter the object under the lifted finger again.
      continue;
    }
    Move(d);
    Drag(d);
  }
  // Fingers that vanished without an end are cancelled.
  for (auto& [id, d] : pointers_) {
    // Negative ids are mouse buttons, which ProcessMouse releases itself.
    if (id < 0 || seen.count(id)) continue;
    if (d.isDown) Release(d, false);
    if (!d.hovered.empty()) EnterExit(d, nullptr);
  }
  if (pointers_.size() > kMaxRememberedPointers)
    std::erase_if(pointers_, [](const auto& e) { return e.first >= 0 && !e.second.isDown; });
}

void EventSystem::ProcessMouse(const InputState& input) {
  Vector2 pos = input.mousePosition();
  for (int b = 0; b < 3; ++b) {
    auto [it, fresh] = pointers_.try_emplace(-1 - b);
    PointerEventData& d = it->second;
    if (fresh) {
      d.pointerId = -1 - b;
      d.button = b;
      d.position = pos;
    }
    bool held = input.GetMouseButton(b);
    bool press = held && !d.isDown;
    Locate(d, pos, press);
    // Levels rather than edges: a frame skipped for touches must not leave a press on.
    if (press) Press(d);
    if (!held && d.isDown) Release(d, true);
    // Only the left button follows hovering; otherwise a plain mouse move would send each enter
    // and exit three times.
    if (b == 0) Move(d);
    if (held) Drag(d);
  }
}

void EventSystem::Process(const InputState& input) {
  ProcessTouches(input);
  bool touching = !input.touches().empty();
  for (auto& [id, d] : pointers_) touching |= id >= 0 && d.isDown;
  if (input.mousePresent && !touching) ProcessMouse(input);

  if (input.mousePresent && (input.mouseScrollDelta().x != 0 || input.mouseScrollDelta().y != 0)) {
    // The wheel uses a temporary event, so the stored state of the mouse buttons is not touched.
    PointerEventData s;
    s.pointerId = -1;
    s.position = input.mousePosition();
    s.scrollDelta = input.mouseScrollDelta();
    s.currentRaycast = ui_.Raycast(s.position);
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(s.currentRaycast.get(), [&](IScrollHandler& h) { h.OnScroll(s); });
  }

  if (GameObject* sel = selected_.get()) {
    if (sel->pendingDestroy()) {
      // An object about to be destroyed is dropped without OnDeselect.
      selected_ = nullptr;
    } else {
      PointerEventData data;
      ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
      // OnUpdateSelected may have changed the selection, so submit goes to whatever is selected
      // now.
      if (input.enterPressed && (sel = selected_.get()))
        ExecuteEvents::Execute<ISubmitHandler>(sel, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    }
  }
}

}  // namespace engine
