/*
 * Keeps a handle's anchors in step with a value and a size, and turns pointer positions back into
 * a value. Presses and drags go through DragTo to SetValue, which clamps, redraws and notifies.
 * offset_ carries the grab point from the press to the drags that follow.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

void Scrollbar::Start() {
  // rawValue and rawSize can write these fields unchecked, so they are brought into range here,
  // without an event.
  value_ = Clamp01(std::isfinite(value_) ? value_ : 0);
  size_ = Clamp01(std::isfinite(size_) ? size_ : 0);
  UpdateVisuals();
}

void Scrollbar::SetValue(float v, bool notify) {
  v = Clamp01(std::isfinite(v) ? v : 0);
  bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = Clamp01(std::isfinite(s) ? s : 0);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  int a = axis();
  // The handle can travel only the part it does not cover. Value 0.25 and size 0.2 give anchors
  // 0.2..0.4, or 0.6..0.8 when reversed.
  float start = value_ * (1 - size_);
  if (reversed()) start = 1 - start - size_;
  Vector2 mn = h->anchorMin, mx = h->anchorMax;
  mn[a] = start;
  mx[a] = start + size_;
  h->anchorMin = mn;
  h->anchorMax = mx;
}

void Scrollbar::DragTo(Vector2 screen) {
  RectTransform* h = handleRect.get();
  RectTransform* area = h ? h->parentRectTransform() : nullptr;
  Vector2 local;
  if (!area || !area->ScreenPointToLocal(screen, local)) return;
  UiRect r = area->rect();
  int a = axis();
  float len = a == 0 ? r.width : r.height;
  float remaining = len * (1 - size_);
  // A handle that fills the area has no travel, and dividing by it would fail.
  if (remaining <= 0) return;
  // Where the handle's lower edge goes, from the area's lower edge.
  float corner = (local - offset_)[a] - r.min()[a] - len * size_ * 0.5f;
  // Length 100 and size 0.2 leave 80 of travel; a pointer at 50 gives corner 40 and value 0.5.
  float v = corner / remaining;
  SetValue(reversed() ? 1 - v : v);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  offset_ = Vector2(0);
  RectTransform* h = handleRect.get();
  if (!h) return;
  RectTransform* area = h->parentRectTransform();
  Vector2 local;
  if (!area || !area->ScreenPointToLocal(e.position, local)) return;
  if (h->ContainsScreenPoint(e.position)) {
    // localMatrix maps the handle into its parent's units, the same space as `local`.
    Vector2 center(h->localMatrix() * Vector4(h->rect().center(), 0, 1));
    offset_ = local - center;
  } else {
    DragTo(e.position);
  }
}

void Scrollbar::OnDrag(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  DragTo(e.position);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
