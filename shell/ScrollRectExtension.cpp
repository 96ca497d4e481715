/*
 * Decides once, when a drag begins, whether this view or its ancestors get it, and keeps the
 * answer in routeToParent until the drag ends. The move and end handlers only read that flag, so
 * one drag is never split between the two sides. ForAncestors does the forwarding for all four
 * events.
 */
#include "shell/ScrollRectExtension.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace {

// Calls `call` on every handler H of every ancestor, nearest first.
template <class H, class F>
void ForAncestors(engine::GameObject* self, F&& call) {
  // Collected first: a handler may re-parent or destroy objects.
  std::vector<engine::Ref<engine::GameObject>> chain;
  // Starts at the parent, so this view is not called through the chain. The references let an
  // object destroyed by an earlier handler be skipped.
  for (engine::GameObject* o = self->parent(); o; o = o->parent()) chain.emplace_back(o);
  for (auto& ref : chain)
    if (engine::GameObject* o = ref.get()) engine::ExecuteEvents::Execute<H>(o, call);
}

}  // namespace

void ScrollRectExtension::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
  // Sent to both sides because the direction of the drag, and so its receiver, is not known yet.
  ForAncestors<engine::IInitializePotentialDragHandler>(
      gameObject(), [&](engine::IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(eventData); });
  ScrollRect::OnInitializePotentialDrag(eventData);
}

void ScrollRectExtension::OnBeginDrag(const engine::PointerEventData& eventData) {
  const float dx = std::abs(eventData.delta.x), dy = std::abs(eventData.delta.y);
  // In a view that scrolls only vertically, a first delta of (8, 3) is routed, as 8 > 3, and (3,
  // 8) is not. The comparisons are strict, so an exact diagonal stays with this view.
  routeToParent = (!horizontal && dx > dy) || (!vertical && dx < dy);
  if (routeToParent)
    ForAncestors<engine::IBeginDragHandler>(gameObject(),
                                            [&](engine::IBeginDragHandler& h) { h.OnBeginDrag(eventData); });
  else
    ScrollRect::OnBeginDrag(eventData);
}

void ScrollRectExtension::OnDrag(const engine::PointerEventData& eventData) {
  if (routeToParent)
    ForAncestors<engine::IDragHandler>(gameObject(), [&](engine::IDragHandler& h) { h.OnDrag(eventData); });
  else
    ScrollRect::OnDrag(eventData);
}

void ScrollRectExtension::OnEndDrag(const engine::PointerEventData& eventData) {
  if (routeToParent)
    ForAncestors<engine::IEndDragHandler>(gameObject(), [&](engine::IEndDragHandler& h) { h.OnEndDrag(eventData); });
  else
    ScrollRect::OnEndDrag(eventData);
  // Cleared only after the end event has been sent, since the choice of receiver above depends on
  // it.
  routeToParent = false;
}

void ScrollRectExtension::Register(engine::ComponentRegistry& registry) {
  using engine::ScrollRect;
  // The fields inherited from ScrollRect are bound here too, under this component's own name, next
  // to the one field this class adds.
  registry.Register<ScrollRectExtension>("ScrollRectExtension")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
      .Field("routeToParent", &ScrollRectExtension::routeToParent);
}
