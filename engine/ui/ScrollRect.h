#pragma once
// A scroll view: `content` (a child of `viewport`, usually with a RectMask) moves
// under the finger along the enabled axes.
//   - Dragging moves the content with the pointer; past the edges an Elastic view
//     follows with rubber-band resistance, a Clamped one stops at the edge.
//   - On release the content keeps the drag's velocity (inertia), multiplied by
//     decelerationRate every second, until below 1 unit per second.
//   - An Elastic view past its edges springs back with a critically damped spring
//     reaching the edge in about `elasticity` seconds.
//   - The mouse wheel scrolls by scrollSensitivity units per step.
// Runs in LateUpdate on unscaled time, so the content's own layout (ContentSizeFitter,
// GridLayoutGroup) is brought up to date first. normalizedPosition is 0 at the
// left / bottom and 1 at the right / top; onValueChanged runs with it whenever the
// content or the view moves or changes size. Distances are in the viewport's local
// units.

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  UiEvent<Vector2> onValueChanged;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Units per second along x and y.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2(0); }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;
  void OnScroll(const PointerEventData& eventData) override;

 private:
  RectTransform* viewRect() const;
  void UpdateBounds();
  UiRect ContentBoundsInView() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPositionAxis(float value, int axis);
  void UpdateScrollbars(Vector2 offset);
  void LinkScrollbars();
  void UnlinkScrollbars();
  static float RubberDelta(float overStretching, float viewSize);

  UiRect viewBounds_, contentBounds_;
  UiRect prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_{0};
  bool hasPrev_ = false;
  Vector2 velocity_{0};
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStartLocal_{0};
  Vector2 contentStartPosition_{0};
  int hListener_ = 0, vListener_ = 0;
  Ref<Scrollbar> linkedH_, linkedV_;
};

}  // namespace engine
