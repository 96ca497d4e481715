#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider.
// The fill rectangle's anchors grow from the start edge to the value and the handle's
// anchors sit at the value; both are positioned within their parents (the "fill area"
// and "handle area"). A press on the handle keeps the grab offset; a press elsewhere
// jumps there. onValueChanged runs with the new value whenever it changes (by input
// or by SetValue).

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

  void Start() override;

  // The value as set (from templates too) before Start is clamped then.
  float value() const { return value_; }
  // Clamped and rounded as configured; onValueChanged when it changes (unless
  // `notify` is false).
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  // For templates: the value before the range is known.
  float& rawValue() { return value_; }

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

 private:
  float Clamped(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float value_ = 0;
  Vector2 offset_{0};
};

}  // namespace engine
