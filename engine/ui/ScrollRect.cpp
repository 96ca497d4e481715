/*
 * Moves a content rectangle inside a view rectangle in response to drags, wheel steps, leftover
 * velocity and scroll bars. The input handlers set the content's anchoredPosition, then LateUpdate
 * applies spring, inertia and clamping, refreshes the bars and raises onValueChanged. Both work
 * from viewBounds_ and contentBounds_, boxes in the view's local units that hold just for the
 * current content position, so UpdateBounds must run before CalculateOffset and again after a
 * move. Bars are written without notification, which keeps the two-way link from looping.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// Critically damped spring towards `target`, as used for the elastic spring-back.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Rational approximation of e^-x that stays between 0 and 1 for long frames, so the spring
  // cannot blow up. With smoothTime 0.1 and deltaTime 0.02, x is 0.4 and the factor about 0.67;
  // from rest, 10 units short of the target, the first step covers about 0.6.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // No overshoot past the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // The output already equals the target here, so this leaves a velocity of 0 and the spring
    // comes to rest.
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0;
  }
  return output;
}

bool Differs(Vector2 a, Vector2 b) { return a.x != b.x || a.y != b.y; }

}  // namespace

// viewRect falls back to this object's own rectangle, so one has to exist.
void ScrollRect::Awake() { RectTransform::Of(gameObject()); }

void ScrollRect::OnEnable() { LinkScrollbars(); }

void ScrollRect::OnDisable() {
  // Resetting hasPrev_ along with the motion makes the first LateUpdate after re-enabling refresh
  // the bars and raise onValueChanged even if nothing moved.
  UnlinkScrollbars();
  dragging_ = false;
  scrolling_ = false;
  velocity_ = Vector2(0);
  hasPrev_ = false;
}

void ScrollRect::LinkScrollbars() {
  // Dropping the old listeners first keeps a repeated call from registering twice. The linked refs
  // remember which bars hold the listeners, so the right ones are released even if the public
  // fields are reassigned meanwhile.
  UnlinkScrollbars();
  // The listeners hold a Ref and test it on each call, because a bar may outlive this component.
  Ref<ScrollRect> self(this);
  if (Scrollbar* h = horizontalScrollbar.get()) {
    linkedH_ = h;
    hListener_ = h->onValueChanged.AddListener([self](float v) {
      if (ScrollRect* s = self.get()) s->SetNormalizedPositionAxis(v, 0);
    });
  }
  if (Scrollbar* v = verticalScrollbar.get()) {
    linkedV_ = v;
    vListener_ = v->onValueChanged.AddListener([self](float value) {
      if (ScrollRect* s = self.get()) s->SetNormalizedPositionAxis(value, 1);
    });
  }
}

void ScrollRect::UnlinkScrollbars() {
  if (Scrollbar* h = linkedH_.get()) h->onValueChanged.RemoveListener(hListener_);
  if (Scrollbar* v = linkedV_.get()) v->onValueChanged.RemoveListener(vListener_);
  linkedH_ = nullptr;
  linkedV_ = nullptr;
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

UiRect ScrollRect::ContentBoundsInView() const {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c) return {};
  // Takes content units through world space into view units, so scale and rotation count. The box
  // around all four corners is needed for that: content of 100 x 50 turned by 90 degrees yields 50
  // x 100.
  Matrix4x4 toView = glm::inverse(view->localToWorldMatrix()) * c->localToWorldMatrix();
  UiRect r = c->rect();
  Vector2 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
  for (Vector2 corner : {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)}) {
    Vector2 p(toView * Vector4(corner, 0, 1));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return UiRect::FromMinMax(mn, mx);
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  viewBounds_ = view ? view->rect() : UiRect{};
  RectTransform* c = content.get();
  if (!c) {
    contentBounds_ = {};
    return;
  }
  UiRect cb = ContentBoundsInView();
  // Content smaller than the view counts as the view's size, grown away from its pivot.
  Vector2 size = cb.size(), center = cb.center();
  Vector2 excess = viewBounds_.size() - size;
  for (int a = 0; a < 2; ++a) {
    if (excess[a] > 0) {
      // Example: view -150..150, content 50..150 with pivot y 1. The excess is 200, so the center
      // drops from 100 to 0 and the box becomes -150..150. Content resting at its pivot's edge
      // thus needs no correction.
      center[a] -= excess[a] * (c->pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  }
  contentBounds_ = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

// Returns the correction that would close the gap between view and content edges if the content
// moved by `delta` from its current place. With a view of 0..100 and content at 20..320, x gets
// -20. UpdateBounds makes the content at least as large as the view, so an axis cannot have gaps
// at both ends; the 0.001 tolerance absorbs rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0);
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min() + delta, mx = contentBounds_.max() + delta;
  if (horizontal) {
    float maxOffset = viewBounds_.max().x - mx.x, minOffset = viewBounds_.min().x - mn.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    float maxOffset = viewBounds_.max().y - mx.y, minOffset = viewBounds_.min().y - mn.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

// Turns an overshoot into a damped one that keeps its sign and stays below viewSize however far
// the pointer goes. An overshoot of 100 in a view of 200 gives about 43.
float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) position.x = cur.x;
  if (!vertical) position.y = cur.y;
  // A NaN or infinity written here would spread into the bounds and all later positions.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  if (Differs(position, cur)) {
    c->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  // Layout may resize the content, so it has to finish before the bounds are measured.
  UiLayout::LayoutSubtree(c->gameObject());
  UpdateBounds();
  float dt = Engine::Get().time().unscaledDeltaTime;
  Vector2 offset = CalculateOffset(Vector2(0));
  if (!dragging_ && dt > 0 && (Differs(offset, Vector2(0)) || Differs(velocity_, Vector2(0)))) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // Offset is the distance back to the edge, so position plus offset is the spring's target.
      // An axis past its edge follows the spring instead of inertia.
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        // Wheel steps get a spring three times slower, so a step past the edge is not pulled back
        // abruptly.
        float smooth = scrolling_ ? elasticity * 3 : elasticity;
        position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, smooth, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay depend on elapsed time, not on frame count. At
        // 0.135 and 1/60 s the factor is about 0.967, so 1000 units per second become 967.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The bounds still describe the old position, so the planned move is passed as the delta.
      offset = CalculateOffset(position - c->anchoredPosition());
      position += offset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    // prevPosition_ must still hold the last recorded position here; it is overwritten further
    // down. The blend smooths jittery input, taking about a sixth of the new speed per frame at 60
    // fps. Holding the pointer still pulls the velocity towards 0, so a release after a pause does
    // not fling.
    Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = glm::mix(velocity_, newVelocity, std::min(1.0f, dt * 10));
  }
  if (!hasPrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      Differs(c->anchoredPosition(), prevPosition_)) {
    UpdateScrollbars(offset);
    Vector2 np = normalizedPosition();
    // Recorded before the event runs, so a move made by a listener shows up as a change in the
    // next frame.
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    onValueChanged.Invoke(np);
  }
  auto visibility = [](Scrollbar* bar, ScrollbarVisibility mode, float contentSize, float viewSize) {
    if (!bar || mode != ScrollbarVisibility::AutoHide) return;
    // Content smaller than the view was grown to the view's size, so it compares as equal and
    // hides the bar.
    bool needed = contentSize > viewSize + 0.01f;
    if (bar->gameObject()->activeSelf() != needed) bar->gameObject()->SetActive(needed);
  };
  visibility(horizontalScrollbar.get(), horizontalScrollbarVisibility, contentBounds_.width, viewBounds_.width);
  visibility(verticalScrollbar.get(), verticalScrollbarVisibility, contentBounds_.height, viewBounds_.height);
  scrolling_ = false;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  if (Scrollbar* h = horizontalScrollbar.get()) {
    // The handle shrinks while the content is pulled past an edge: view 200 and content 800 give
    // 0.25, and 40 units of overshoot reduce it to 0.2.
    float size =
        contentBounds_.width > 0 ? Clamp01((viewBounds_.width - std::abs(offset.x)) / contentBounds_.width) : 1;
    h->SetSize(size);
    h->SetValue(horizontalNormalizedPosition(), false);
  }
  if (Scrollbar* v = verticalScrollbar.get()) {
    float size =
        contentBounds_.height > 0 ? Clamp01((viewBounds_.height - std::abs(offset.y)) / contentBounds_.height) : 1;
    v->SetSize(size);
    v->SetValue(verticalNormalizedPosition(), false);
  }
}

Vector2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vector2 out(0);
  for (int a = 0; a < 2; ++a) {
    float cs = contentBounds_.size()[a], vs = viewBounds_.size()[a];
    // Nothing is hidden, so the division below would be by about zero; the result is 0 or 1
    // depending on whether the content starts below the view's lower edge.
    if (cs <= vs + 0.001f) {
      out[a] = viewBounds_.min()[a] > contentBounds_.min()[a] + 0.001f ? 1.0f : 0.0f;
    } else {
      // View 0..200 over content -300..500 gives 300 / 600 = 0.5. The result is not clamped and
      // leaves 0..1 while the content is past an edge.
      out[a] = (viewBounds_.min()[a] - contentBounds_.min()[a]) / (cs - vs);
    }
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedPositionAxis(position.x, 0);
  SetNormalizedPositionAxis(position.y, 1);
}

// Inverse of normalizedPosition for one axis: finds where the content's lower edge belongs and
// shifts anchoredPosition by the difference. With 600 units hidden, 0.5 puts that edge 300 below
// the view's. It bypasses SetContentAnchoredPosition, so it also moves an axis that is switched
// off for dragging.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (!c || !std::isfinite(value)) return;
  UiLayout::LayoutSubtree(c->gameObject());
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  float contentMin = viewBounds_.min()[axis] - value * hidden;
  Vector2 ap = c->anchoredPosition();
  float target = ap[axis] + contentMin - contentBounds_.min()[axis];
  if (std::abs(ap[axis] - target) > 0.01f) {
    ap[axis] = target;
    c->SetAnchoredPosition(ap);
    // Otherwise leftover inertia would carry the content away from the requested place.
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != 0) return;
  velocity_ = Vector2(0);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  RectTransform* view = viewRect();
  if (e.button != 0 || !isActiveAndEnabled() || !content || !view) return;
  UpdateBounds();
  // dragging_ is set after this succeeds, so OnDrag never works from a stale start point.
  if (!view->ScreenPointToLocal(e.position, pointerStartLocal_)) return;
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* view = viewRect();
  if (!dragging_ || e.button != 0 || !isActiveAndEnabled() || !content || !view) return;
  Vector2 local;
  if (!view->ScreenPointToLocal(e.position, local)) return;
  UpdateBounds();
  // Measured from the drag's start rather than the last event, so errors do not add up and
  // resistance is not applied twice.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // The correction has already put the content at the edge; subtracting the damped overshoot
    // lets it out again by the reduced amount.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
  if (e.button != 0) return;
  // velocity_ is left alone, so LateUpdate continues with the speed gathered during the drag.
  dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  if (vertical && !horizontal) {
    // A view with one free axis accepts the stronger wheel direction, so a vertical wheel also
    // scrolls a horizontal list.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  // Wheel away from the user shows what is above (content moves down), to the right
  // what is on the right.
  Vector2 position = content->anchoredPosition() - delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
  scrolling_ = true;
}

}  // namespace engine
