/*
 * Makes windows on demand and keeps a stack of views per distance, leaving the stack work to
 * WindowViewStacks with DestroyView as the callback that removes a closed view. ShowView goes in a
 * fixed order: window, view, push, then KeepPopUpsOnTop, which works from the drawing orders in
 * force after the push. ShowPopUpView blocks the other windows, GetWindow extends the block to
 * windows made while a pop-up is open, and DestroyView lifts it once the pop-up stack is empty.
 */
#include "shell/WindowManagerV2.h"

#include <algorithm>

#include "content/AssetUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/util/Log.h"
#include "shell/WindowViewController.h"
#include "shell/WindowViewStacks.h"
#include "shell/WindowViewUtils.h"

std::string WindowManagerV2::WindowName(int distance) {
  switch (distance) {
    case PopUpWindowDistance: return "Window(Pop)";
    case NormalWindowDistance: return "Window(Normal)";
    case BackgroundWindowDistance: return "Window(Background)";
    default: return "Window(" + std::to_string(distance) + ")";
  }
}

engine::GameObject* WindowManagerV2::GetWindow(int distance, bool isScreenMatchWidth, int orderLayer) {
  // Indexing adds an empty entry for a new distance, and a destroyed window fails the same test,
  // so both cases lead to creation.
  engine::GameObject* window = windows[distance].get();
  if (!WindowViewUtils::Alive(window)) {
    window = WindowViewUtils::CreateWindow(WindowName(distance), distance == PopUpWindowDistance ? nullptr : UICamera(),
                                           _designResolution, isScreenMatchWidth ? 0.f : 1.f, orderLayer);
    // A window made while a pop-up is open starts blocked like the others.
    if (distance != PopUpWindowDistance && !PopUpStackEmpty()) WindowViewUtils::SetWindowBlocked(window, true);
    windows[distance] = window;
  }
  // This runs for existing windows as well, so the latest call decides the scaling and drawing
  // order for all views in the window. It is also how a changed design resolution reaches a window
  // that is already open. A match of 0 follows the width, 1 the height.
  if (auto* scaler = window->GetComponent<engine::CanvasScaler>()) {
    scaler->referenceResolution = _designResolution;
    scaler->matchWidthOrHeight = isScreenMatchWidth ? 0.f : 1.f;
  }
  if (auto* canvas = window->GetComponent<engine::Canvas>()) canvas->sortingOrder = orderLayer;
  return window;
}

// Uses find, so asking for a canvas neither creates a window nor adds an entry.
engine::Canvas* WindowManagerV2::GetWindowCanvas(int distance) {
  auto it = windows.find(distance);
  if (it == windows.end() || !WindowViewUtils::Alive(it->second.get())) return nullptr;
  return it->second->GetComponent<engine::Canvas>();
}

WindowViewController* WindowManagerV2::ControllerOf(engine::GameObject* view) {
  return view ? view->GetComponent<WindowViewController>() : nullptr;
}

// A stack that was never made and one that has been emptied both count as empty.
bool WindowManagerV2::PopUpStackEmpty() {
  std::vector<WindowViewInfo>* pop = WindowViewStacks::Find(viewStacks, PopUpWindowDistance);
  return !pop || pop->empty();
}

void WindowManagerV2::SetOtherWindowsBlocked(bool blocked) {
  WindowViewUtils::SetWindowsBlocked(windows, PopUpWindowDistance, blocked);
}

void WindowManagerV2::DestroyView(engine::GameObject* view) {
  if (view && engine::Engine::TryGet()) engine::Engine::Get().world().Destroy(view);
  // Runs for views of every distance. The count test skips the unblocking when there is no pop-up
  // stack at all. A closed pop-up's record must have left the stack before this call, or the stack
  // would not read as empty and the block would stay.
  if (viewStacks.count(PopUpWindowDistance) && PopUpStackEmpty()) SetOtherWindowsBlocked(false);
}

engine::GameObject* WindowManagerV2::ShowView(const std::string& viewName, int distance, bool hidePreviousView,
                                              bool isScreenMatchWidth, bool needScreenLastWindowClick, int orderLayer) {
  if (viewName.empty()) return nullptr;
  engine::GameObject* window = GetWindow(distance, isScreenMatchWidth, orderLayer);
  engine::GameObject* view = WindowViewUtils::CreateView(viewName, window, true);
  if (!view) return nullptr;
  // hidePreviousView goes only into the record, while the flag passed beside it comes from
  // needScreenLastWindowClick alone, inverted. WindowManagerV3 combines the two settings instead.
  WindowViewStacks::Push(viewStacks, distance, WindowViewInfo{viewName, view, hidePreviousView},
                         !needScreenLastWindowClick, 0);
  // Needed for views of every distance, since a view pushed in another overlay window can end up
  // above an open pop-up.
  KeepPopUpsOnTop();
  return view;
}

void WindowManagerV2::KeepPopUpsOnTop() {
  std::vector<WindowViewInfo>* pop = WindowViewStacks::Find(viewStacks, PopUpWindowDistance);
  engine::Canvas* popCanvas = GetWindowCanvas(PopUpWindowDistance);
  if (!pop || pop->empty() || !popCanvas) return;
  // Canvases that sort on their own are ordered across all overlay canvases, so a raised
  // view of an overlay window would cover the pop-ups; the pop-up views sort above all
  // of them instead. Windows drawn through the UI camera are always below the overlays.
  auto overlay = [](engine::Canvas* c) {
    // A canvas set to draw through a camera but without one is counted as an overlay too.
    return c->renderMode == engine::RenderMode::ScreenSpaceOverlay || !c->worldCamera.get();
  };
  // Starting from 0 means the pop-ups end up at 1 or higher even when the other windows' orders
  // are negative.
  int othersHighest = 0;
  bool anyOverlay = false;
  for (auto& [distance, ref] : windows) {
    engine::GameObject* window = ref.get();
    if (distance == PopUpWindowDistance || !WindowViewUtils::Alive(window)) continue;
    auto* canvas = window->GetComponent<engine::Canvas>();
    if (!canvas || !overlay(canvas)) continue;
    anyOverlay = true;
    othersHighest = std::max(othersHighest, WindowViewUtils::HighestOrder(window));
  }
  // With no other overlay window there is nothing that could cover the pop-ups, so their orders
  // stay as they are.
  if (!anyOverlay || !overlay(popCanvas)) return;
  std::vector<engine::Canvas*> canvases;
  for (const WindowViewInfo& v : *pop) {
    engine::GameObject* view = v.View.get();
    // The view's own canvas has to sort by itself, or the order given to it below would not lift
    // it out of its window's order.
    if (auto* own = view->GetComponent<engine::Canvas>()) own->overrideSorting = true;
    // Nested canvases are gathered as well, because they carry orders of their own and must move
    // together with the view.
    for (engine::Canvas* c : view->GetComponentsInChildren<engine::Canvas>(true)) canvases.push_back(c);
  }
  if (canvases.empty()) return;
  int lowest = canvases.front()->sortingOrder;
  for (engine::Canvas* c : canvases) lowest = std::min(lowest, c->sortingOrder);
  // Already above everything else; leaving here keeps the orders from growing with each view
  // shown.
  if (lowest > othersHighest) return;
  // All canvases move by the same amount, which keeps their order among themselves. With the
  // others at 12 at most and pop-up canvases at 5 and 7, the shift is 12 - 5 + 1 = 8, giving 13
  // and 15.
  for (engine::Canvas* c : canvases) c->sortingOrder += othersHighest - lowest + 1;
}

engine::GameObject* WindowManagerV2::ShowPopUpView(const std::string& viewName) {
  // Reaches only the windows that exist now; GetWindow takes care of those made later.
  SetOtherWindowsBlocked(true);
  engine::GameObject* view = ShowView(viewName, PopUpWindowDistance, true, true, true, 0);
  // Nothing was shown: do not leave the other windows blocked with no pop-up to close.
  if (!view && PopUpStackEmpty()) SetOtherWindowsBlocked(false);
  return view;
}

void WindowManagerV2::CloseView(int distance) { WindowViewStacks::CloseTop(viewStacks, distance, DestroyView); }

void WindowManagerV2::CloseView(engine::GameObject* view, int distance) {
  WindowViewStacks::CloseView(viewStacks, view, distance, DestroyView);
}

void WindowManagerV2::CloseToView(const std::string& name, int distance) {
  WindowViewStacks::CloseToView(viewStacks, name, distance, DestroyView);
}

void WindowManagerV2::CloseAllViews(int distance) {
  auto it = windows.find(distance);
  // The entry can hold a destroyed window, in which case the pointer passed on is null.
  if (it != windows.end()) WindowViewStacks::CloseAll(viewStacks, it->second.get(), distance, DestroyView);
}

const WindowViewInfo* WindowManagerV2::GetTopView(int distance) { return GetViewByReverseIndex(0, distance); }

const WindowViewInfo* WindowManagerV2::GetViewByReverseIndex(int reverseIndex, int distance) {
  return WindowViewStacks::ByReverseIndex(viewStacks, reverseIndex, distance);
}

int WindowManagerV2::GetViewIndex(const std::string& name, int distance) {
  return WindowViewStacks::IndexOf(viewStacks, name, distance);
}

// Looks from the bottom, while GetViewIndex looks from the top. In a stack A, B, A, this returns
// the object at index 0 for A, but GetViewIndex returns 2.
engine::GameObject* WindowManagerV2::GetView(const std::string& viewName, int distance) {
  return WindowViewStacks::Lowest(viewStacks, viewName, distance);
}

// The result is a separate vector, so a caller can close views while walking through it.
std::vector<WindowViewInfo> WindowManagerV2::GetViewStack(int distance) {
  return WindowViewStacks::Copy(viewStacks, distance);
}

// The distances come in ascending order, as the map keeps them, and an emptied stack is listed as
// long as its entry remains.
std::vector<int> WindowManagerV2::Distances() {
  std::vector<int> out;
  for (auto& [distance, stack] : viewStacks) out.push_back(distance);
  return out;
}

void WindowManagerV2::SetDesignResolution(engine::Vector2 resolution) { _designResolution = resolution; }

engine::Vector2 WindowManagerV2::GetDesignResolution() { return _designResolution; }

engine::Camera* WindowManagerV2::UICamera() {
  // The camera is kept after the first lookup and looked up again once it reads as null, for
  // instance after it was destroyed or SetUICamera was given null.
  if (!m_MainCamera.get() && engine::Engine::TryGet()) m_MainCamera = engine::Camera::main();
  return m_MainCamera.get();
}

void WindowManagerV2::SetUICamera(engine::Camera* camera) { m_MainCamera = camera; }

void WindowManagerV2::PreloadView(const std::string& viewName) {
  if (viewName.empty() || !engine::Engine::TryGet()) return;
  engine::Engine::Get().tasks().Start(PreloadViewTask(viewName), nullptr);
}

// The name is taken by value because the coroutine goes on after PreloadView has returned, when a
// reference to the caller's string could be dangling.
engine::Task WindowManagerV2::PreloadViewTask(std::string viewName) {
  auto layout = viewName.empty() ? nullptr : AssetUtils::GetPrefabView(viewName);
  if (!layout) {
    engine::Log::Warning("No view layout " + AssetUtils::DEFAULT_PREFAB_ROOT_PATH + viewName +
                         " to preload");
    co_return;
  }
  // An inactive copy: building it loads every asset it names, and none of its
  // components wakes up.
  auto inactive = std::make_shared<engine::Template>(*layout);
  inactive->root["active"] = false;
  // Held as a Ref across the wait, since the object may be destroyed before the frame ends; it is
  // read again before the Destroy call.
  engine::Ref<engine::GameObject> view = engine::InstantiateNamed(inactive, nullptr);
  if (engine::GameObject* v = view.get())
    for (engine::Component* c : v->GetComponentsInChildren<engine::Component>(true))
      if (!dynamic_cast<engine::Transform*>(c)) c->SetEnabled(false);
  co_await engine::WaitForEndOfFrame{};
  if (engine::GameObject* v = view.get()) engine::Engine::Get().world().Destroy(v);
}

// The objects themselves are not destroyed, only forgotten. Dropping the camera makes the next
// UICamera call look up the current one.
void WindowManagerV2::ResetForTesting() {
  windows.clear();
  viewStacks.clear();
  _designResolution = engine::Vector2(414, 736);
  m_MainCamera.reset();
}
