/*
 * Tracks pointer and selection events as flags, reduces them to one state and fades the target
 * graphic to that state's colour. Event handlers apply the state at once, while Update polls for
 * changes that raise no event here, such as `interactable` or a canvas group.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  RectTransform::Of(gameObject());
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
  // Cleared so that a press or hover does not survive into the next enable; selected_ is kept.
  // Resetting shownOnce_ makes OnEnable apply the colour again.
  inside_.clear();
  pressed_ = false;
  if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->CrossFadeTint({1, 1, 1, 1}, 0);
  shownOnce_ = false;
}

void Selectable::Update() { ApplyState(false); }

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

// The order of the tests is the priority: a pressed widget with a pointer inside shows as Pressed,
// and a disabled one hides everything else.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (!inside_.empty()) return State::Highlighted;
  if (selected_) return State::Selected;
  return State::Normal;
}

void Selectable::ApplyState(bool instant) {
  State s = currentState();
  // Makes the call from Update cheap and keeps a running fade from restarting each frame. An edit
  // to `colors` therefore shows at the next state change.
  if (shownOnce_ && s == shown_) return;
  shown_ = s;
  shownOnce_ = true;
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  Color c = colors.normalColor;
  switch (s) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Selected: c = colors.selectedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
  }
  float k = colors.colorMultiplier;
  g->CrossFadeTint({c.r * k, c.g * k, c.b * k, c.a * k}, instant ? 0 : colors.fadeDuration);
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  pressed_ = true;
  ApplyState(false);
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // Interactability is not checked, so a widget disabled during a press still gets released.
  if (e.button != 0) return;
  pressed_ = false;
  ApplyState(false);
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
  // Kept by pointer id: with two pointers inside, the highlight lasts until both have left.
  inside_.insert(e.pointerId);
  ApplyState(false);
}

void Selectable::OnPointerExit(const PointerEventData& e) {
  inside_.erase(e.pointerId);
  ApplyState(false);
}

void Selectable::OnSelect(const PointerEventData&) {
  selected_ = true;
  ApplyState(false);
}

void Selectable::OnDeselect(const PointerEventData&) {
  selected_ = false;
  ApplyState(false);
}

}  // namespace engine
