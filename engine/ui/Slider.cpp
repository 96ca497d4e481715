/*
 * Maps a value in a range to the anchors of a fill and a handle, and pointer positions back to a
 * value. Input runs through UpdateDrag and SetNormalizedValue into SetValue, which clamps, redraws
 * and notifies on a change.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::Start() {
  value_ = Clamped(value_);
  UpdateVisuals();
}

float Slider::Clamped(float v) const {
  // Accepts a range given backwards, since std::clamp requires lo <= hi. Values that are not
  // finite become the lower bound.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v, bool notify) {
  v = Clamped(v);
  if (v == value_) {
    // The range or direction may have changed although the value did not, so the anchors are still
    // rewritten.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (std::abs(maxValue - minValue) < 1e-6f) return 0;
  // A backwards range works too: min 10, max 0 and value 7 give -3 / -10 = 0.3.
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    Vector2 mn = fill->anchorMin, mx = fill->anchorMax;
    // Only the slider's axis is touched. At t = 0.3 the fill spans 0..0.3, or 0.7..1 when reversed
    // with the handle at 0.7.
    if (reversed()) {
      mn[a] = 1 - t;
      mx[a] = 1;
    } else {
      mn[a] = 0;
      mx[a] = t;
    }
    fill->anchorMin = mn;
    fill->anchorMax = mx;
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 mn = handle->anchorMin, mx = handle->anchorMax;
    mn[a] = mx[a] = reversed() ? 1 - t : t;
    handle->anchorMin = mn;
    handle->anchorMax = mx;
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The handle's parent defines the track, then the fill's parent, then the slider's own
  // rectangle.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRectTransform();
  if (!area)
    if (RectTransform* f = fillRect.get()) area = f->parentRectTransform();
  if (!area) area = GetComponent<RectTransform>();
  Vector2 local;
  if (!area || !area->ScreenPointToLocal(e.position, local)) return;
  UiRect r = area->rect();
  int a = axis();
  float len = a == 0 ? r.width : r.height;
  if (len <= 0) return;
  // A pointer 50 units from the lower edge of a 200-unit track gives 0.25; results beyond the ends
  // are clamped by SetNormalizedValue.
  float t = ((local - offset_)[a] - r.min()[a]) / len;
  SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  Selectable::OnPointerDown(e);
  // A press off the handle must not reuse the previous grab offset, or the jump would land beside
  // the pointer.
  offset_ = Vector2(0);
  RectTransform* h = handleRect.get();
  if (h && h->ContainsScreenPoint(e.position)) {
    // Keep where the handle was grabbed, so it does not jump under the finger.
    Vector2 local;
    RectTransform* area = h->parentRectTransform();
    if (area && area->ScreenPointToLocal(e.position, local)) {
      Vector2 center(h->localMatrix() * Vector4(h->rect().center(), 0, 1));
      offset_ = local - center;
    }
  } else {
    UpdateDrag(e);
  }
}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  UpdateDrag(e);
}

// Without the threshold the handle follows small movements from the start of the drag.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
