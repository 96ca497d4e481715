#pragma once
// The stack rules WindowManagerV2 and WindowManagerV3 share, over a map from distance
// to the views of that window (bottom first): what is hidden, drawn above, kept from
// touches and told when a view is shown or closed. Records of destroyed views (a scene
// change) drop out when a stack is looked at. Notifications may show or close views;
// each operation works on copies of the records it needs. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "shell/WindowViewInfo.h"

class WindowViewController;

class WindowViewStacks {
 public:
  using Map = std::map<int, std::vector<WindowViewInfo>>;
  // Destroys a closed view (and does what the manager does after that).
  using Destroyer = std::function<void(engine::GameObject*)>;

  // The stack of `distance` without destroyed views, or null when there is none.
  static std::vector<WindowViewInfo>* Find(Map& stacks, int distance);
  // The controller of a view that is not on its way out.
  static WindowViewController* Live(engine::GameObject* view);

  // Notifies, hides, switches touches and orders for a new view `info` placed above
  // the top of `distance`, then pushes it. `previousTouches`: whether the previous
  // view keeps its touch hit-tester; `extraIncrement` is added to a drawing-order raise.
  static void Push(Map& stacks, int distance, const WindowViewInfo& info, bool previousTouches, int extraIncrement);
  static void CloseTop(Map& stacks, int distance, const Destroyer& destroy);
  static void CloseView(Map& stacks, engine::GameObject* view, int distance, const Destroyer& destroy);
  static void CloseToView(Map& stacks, const std::string& name, int distance, const Destroyer& destroy);
  // One CloseTop per object of `window`, then the stack is dropped.
  static void CloseAll(Map& stacks, engine::GameObject* window, int distance, const Destroyer& destroy);

  static const WindowViewInfo* ByReverseIndex(Map& stacks, int reverseIndex, int distance);
  static int IndexOf(Map& stacks, const std::string& name, int distance);
  static engine::GameObject* Lowest(Map& stacks, const std::string& name, int distance);
  static std::vector<WindowViewInfo> Copy(Map& stacks, int distance);
};
