#pragma once
// A scroll view nested in another one that scrolls along the other axis (the home
// page's vertical grids inside the horizontal pages). A drag that begins across the
// axes this view scrolls along (more horizontal than vertical while it does not
// scroll horizontally, or more vertical while it does not scroll vertically) is
// routed to the ancestors for its whole length: its begin, move and end events go to
// every handler of that event on every ancestor, from the direct parent up to the
// root, and this view does not move. Any other drag the view handles itself. The
// "drag may start" event always goes to the ancestors and to the view. Main thread
// only.

#include "engine/ui/ScrollRect.h"

class ScrollRectExtension : public engine::ScrollRect {
 public:
  // The current drag goes to the ancestors; cleared when it ends.
  bool routeToParent = false;

  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;

  static void Register(engine::ComponentRegistry& registry);
};
