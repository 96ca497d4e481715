#pragma once
// A scroll bar: the handle covers `size` (0..1) of its parent (the sliding area) at
// `value` (0..1: bottom to top for BottomToTop). Dragging the handle, or pressing the
// bar elsewhere (the handle jumps there), changes the value; onValueChanged runs with
// it. A ScrollRect drives a linked bar's size and value.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<RectTransform> handleRect;
  Direction direction = Direction::BottomToTop;
  UiEvent<float> onValueChanged;

  void Start() override;

  float value() const { return value_; }
  void SetValue(float v, bool notify = true);
  float size() const { return size_; }
  void SetSize(float s);

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

  // For templates.
  float& rawValue() { return value_; }
  float& rawSize() { return size_; }

 private:
  void UpdateVisuals();
  void DragTo(Vector2 screen);
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float value_ = 0;
  float size_ = 0.2f;
  Vector2 offset_{0};
};

}  // namespace engine
