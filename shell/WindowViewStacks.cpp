/*
 * Keeps each window's views in a vector with the top view last, and turns a show or close into
 * canvas, touch and drawing-order changes plus controller notifications. The caller owns the map,
 * so nothing is remembered here between calls. A notification can come back in and change a stack,
 * so controllers are fetched through Live right before they are told something, and closing looks
 * the stack up again after ViewWillClose. CloseView hands the topmost view to CloseTop, and
 * CloseAll is built on CloseTop too.
 */
#include "shell/WindowViewStacks.h"

#include <algorithm>
#include <optional>

#include "shell/WindowViewController.h"
#include "shell/WindowViewUtils.h"

namespace {

using Record = std::optional<WindowViewInfo>;

// Counts the object itself too: a window with two views of one object each gives 3.
int CountObjects(const engine::GameObject* o) {
  int n = 1;
  for (const engine::GameObject* c : o->children()) n += CountObjects(c);
  return n;
}

// Removes the first record from the top equal to `info`.
void Erase(std::vector<WindowViewInfo>* stack, const WindowViewInfo& info) {
  if (!stack) return;
  for (auto it = stack->rbegin(); it != stack->rend(); ++it)
    if (*it == info) {
      // A reverse iterator's base() lies one element past it. For index 2 of three records,
      // it.base() is the end and next(it).base() is index 2.
      stack->erase(std::next(it).base());
      return;
    }
}

}  // namespace

// An entry whose views are all gone gives an empty vector, not null. Pruning shifts elements, so
// an index taken before another Find may no longer fit.
std::vector<WindowViewInfo>* WindowViewStacks::Find(Map& stacks, int distance) {
  auto it = stacks.find(distance);
  if (it == stacks.end()) return nullptr;
  std::erase_if(it->second, [](const WindowViewInfo& v) { return !WindowViewUtils::Alive(v.View.get()); });
  return &it->second;
}

WindowViewController* WindowViewStacks::Live(engine::GameObject* view) {
  return WindowViewUtils::Alive(view) ? view->GetComponent<WindowViewController>() : nullptr;
}

void WindowViewStacks::Push(Map& stacks, int distance, const WindowViewInfo& info, bool previousTouches,
                            int extraIncrement) {
  engine::GameObject* view = info.View.get();
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  if (!stack || stack->empty()) {
    if (WindowViewController* c = Live(view)) c->ViewDidAppear(nullptr);
  } else {
    // Copies, since a callback may change the vector and leave references into it dangling.
    const WindowViewInfo previous = stack->back();
    const Record below = stack->size() >= 2 ? Record((*stack)[stack->size() - 2]) : std::nullopt;
    if (WindowViewController* p = Live(previous.View.get())) p->ViewIsCovered(info);
    WindowViewController* c = Live(view);
    if (c && c->IsOpaque())
      if (WindowViewController* p = Live(previous.View.get())) p->ViewDidDisappear(info);
    // Fetched again, because the calls above may have sent the new view away.
    if ((c = Live(view))) c->ViewDidAppear(&previous);
    if (info.HidePreviousView) WindowViewUtils::HideView(previous.View.get());
    WindowViewUtils::SetViewRaycaster(previous.View.get(), previousTouches);
    WindowViewUtils::OrderAbove(view, previous.View.get(), extraIncrement);
    // With A, B and a new C that hides B, A is hidden as well even if B had left it visible;
    // otherwise A would stay drawn behind C.
    if (below && (previous.HidePreviousView || info.HidePreviousView)) WindowViewUtils::HideView(below->View.get());
  }
  // Pushed last, so the callbacks above run while the stack does not hold the new view yet.
  stacks[distance].push_back(info);
}

void WindowViewStacks::CloseTop(Map& stacks, int distance, const Destroyer& destroy) {
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  if (!stack || stack->empty()) return;
  const WindowViewInfo closed = stack->back();
  if (WindowViewController* c = Live(closed.View.get())) c->ViewWillClose();
  // ViewWillClose may have dropped the stack or put another view on top, so the closed record is
  // searched for instead of popped.
  stack = Find(stacks, distance);
  Erase(stack, closed);
  Record top;
  if (stack && !stack->empty()) {
    top = stack->back();
    WindowViewUtils::RestoreView(top->View.get());
    WindowViewUtils::SetViewRaycaster(top->View.get(), true);
    // The new top's flag decides for the view under it: with A, B, C and B not hiding A, closing C
    // brings back both B and A.
    if (stack->size() >= 2) {
      engine::GameObject* below = (*stack)[stack->size() - 2].View.get();
      if (top->HidePreviousView)
        WindowViewUtils::HideView(below);
      else
        WindowViewUtils::RestoreView(below);
    }
  }
  // Asked before destroy, because Live gives null for a view on its way out.
  WindowViewController* closedController = Live(closed.View.get());
  bool closedOpaque = closedController && closedController->IsOpaque();
  destroy(closed.View.get());
  if (top) {
    if (WindowViewController* c = Live(top->View.get())) c->ViewIsUncovered(&closed);
    // Mirrors Push, where only an opaque view causes ViewDidDisappear.
    if (closedOpaque)
      if (WindowViewController* c = Live(top->View.get())) c->ViewDidAppear(&closed);
  }
}

// When the view is not the top one, only it is told, with ViewWillClose; its neighbours get no
// notification.
void WindowViewStacks::CloseView(Map& stacks, engine::GameObject* view, int distance, const Destroyer& destroy) {
  if (!view) return;
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  if (!stack) return;
  auto it =
      std::find_if(stack->begin(), stack->end(), [view](const WindowViewInfo& v) { return v.View.get() == view; });
  if (it == stack->end()) return;
  size_t index = size_t(it - stack->begin());
  if (index + 1 == stack->size()) {
    CloseTop(stacks, distance, destroy);
    return;
  }
  const WindowViewInfo closing = *it;
  const WindowViewInfo above = (*stack)[index + 1];
  const Record below = index > 0 ? Record((*stack)[index - 1]) : std::nullopt;
  if (WindowViewController* c = Live(view)) c->ViewWillClose();
  Erase(Find(stacks, distance), closing);
  // The view below now lies under `above`, whose flag takes over. Equal flags change nothing; if
  // the closed view hid it and `above` does not, it comes back.
  if (below && closing.HidePreviousView != above.HidePreviousView) {
    if (above.HidePreviousView)
      WindowViewUtils::HideView(below->View.get());
    else
      WindowViewUtils::RestoreView(below->View.get());
  }
  destroy(view);
}

void WindowViewStacks::CloseToView(Map& stacks, const std::string& name, int distance, const Destroyer& destroy) {
  int index = IndexOf(stacks, name, distance);
  if (index < 0) return;
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  const WindowViewInfo named = (*stack)[size_t(index)];
  Record lastClosed;
  bool lastClosedOpaque = false;
  // Exactly the views above it now; views the notifications show stay.
  size_t toClose = stack->size() - size_t(index) - 1;
  // With five views and the named one at index 1, this is 5 - 1 - 1 = 3 rounds.
  for (size_t i = 0; i < toClose; ++i) {
    stack = Find(stacks, distance);
    // A callback can close views itself, so the named view may surface before the count runs out.
    if (!stack || stack->empty() || stack->back() == named) break;
    const WindowViewInfo top = stack->back();
    bool directlyAbove = stack->size() >= 2 && (*stack)[stack->size() - 2] == named;
    if (WindowViewController* c = Live(top.View.get())) c->ViewWillClose();
    Erase(Find(stacks, distance), top);
    if (directlyAbove) {
      lastClosed = top;
      WindowViewController* c = Live(top.View.get());
      lastClosedOpaque = c && c->IsOpaque();
    }
    destroy(top.View.get());
  }
  // Also reached when nothing was closed: a named view already on top is restored and told with a
  // null argument.
  WindowViewUtils::RestoreView(named.View.get());
  WindowViewUtils::SetViewRaycaster(named.View.get(), true);
  if (WindowViewController* c = Live(named.View.get())) c->ViewIsUncovered(lastClosed ? &*lastClosed : nullptr);
  if (lastClosed && lastClosedOpaque)
    if (WindowViewController* c = Live(named.View.get())) c->ViewDidAppear(&*lastClosed);
}

void WindowViewStacks::CloseAll(Map& stacks, engine::GameObject* window, int distance, const Destroyer& destroy) {
  if (!WindowViewUtils::Alive(window)) return;
  // Taken once as an upper bound, so the loop ends even if closing keeps showing new views. Rounds
  // on an empty stack do nothing.
  int count = CountObjects(window);
  for (int i = 0; i < count; ++i) CloseTop(stacks, distance, destroy);
  stacks.erase(distance);
}

// Index 0 is the top: with three views, 1 gives 3 - 1 - 1 = 1, the middle one. The pointer holds
// only until the stack changes.
const WindowViewInfo* WindowViewStacks::ByReverseIndex(Map& stacks, int reverseIndex, int distance) {
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  if (!stack || reverseIndex < 0 || size_t(reverseIndex) >= stack->size()) return nullptr;
  return &(*stack)[stack->size() - 1 - size_t(reverseIndex)];
}

// Searches from the top, so a name shown twice gives the higher index; Lowest searches from the
// bottom.
int WindowViewStacks::IndexOf(Map& stacks, const std::string& name, int distance) {
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  if (!stack) return -1;
  for (int i = int(stack->size()) - 1; i >= 0; --i)
    if ((*stack)[size_t(i)].Name == name) return i;
  return -1;
}

engine::GameObject* WindowViewStacks::Lowest(Map& stacks, const std::string& name, int distance) {
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  if (!stack) return nullptr;
  for (const WindowViewInfo& v : *stack)
    if (v.Name == name) return v.View.get();
  return nullptr;
}

std::vector<WindowViewInfo> WindowViewStacks::Copy(Map& stacks, int distance) {
  std::vector<WindowViewInfo>* stack = Find(stacks, distance);
  return stack ? *stack : std::vector<WindowViewInfo>{};
}
