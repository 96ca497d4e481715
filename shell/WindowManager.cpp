/*
 * Tracks windows by distance and views by name in two static maps of Refs, which do not keep their
 * objects alive, so lookups check Alive before using one. ShowView closes the old holder of the
 * name, gets the window and records the new view. Both CloseView overloads and Clear remove the
 * map entry first and then go through DestroyView, which also decides whether the other windows
 * are unblocked.
 */
#include "shell/WindowManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "shell/WindowViewUtils.h"

std::string WindowManager::WindowName(int distance) {
  if (distance == PopUpWindowDistance) return "Window(Pop)";
  if (distance == NormalWindowDistance) return "Window(Normal)";
  return "Window(" + std::to_string(distance) + ")";
}

engine::GameObject* WindowManager::GetWindow(int distance) {
  // Indexing adds an empty entry for a new distance; it reads as no window and is filled in below.
  engine::GameObject* window = windows[distance].get();
  if (WindowViewUtils::Alive(window)) return window;
  bool pop = distance == PopUpWindowDistance;
  // The pop-up window is created without a camera; the others get the main camera if an engine
  // exists.
  engine::Camera* camera = !pop && engine::Engine::TryGet() ? engine::Camera::main() : nullptr;
  window = WindowViewUtils::CreateWindow(WindowName(distance), camera, _designResolution, std::nullopt,
                                         pop ? PopUpSortingOrder : 0);
  windows[distance] = window;
  return window;
}

engine::GameObject* WindowManager::ShowView(const std::string& viewName, int distance) {
  if (viewName.empty()) return nullptr;
  // Runs before the new view is created, so the old one is gone even if the name turns out to have
  // no layout.
  CloseView(viewName);
  engine::GameObject* view = WindowViewUtils::CreateView(viewName, GetWindow(distance), false);
  if (view) views[viewName] = view;
  return view;
}

engine::GameObject* WindowManager::ShowPopUpView(const std::string& viewName) {
  SetOtherWindowsBlocked(true);
  engine::GameObject* view = ShowView(viewName, PopUpWindowDistance);
  // Nothing shown and no other pop-up open: nothing would ever unblock them.
  if (!view) {
    engine::GameObject* pop = windows[PopUpWindowDistance].get();
    bool anyOpen = false;
    if (WindowViewUtils::Alive(pop))
      for (engine::GameObject* c : pop->children()) anyOpen = anyOpen || WindowViewUtils::Alive(c);
    if (!anyOpen) SetOtherWindowsBlocked(false);
  }
  return view;
}

void WindowManager::CloseView(const std::string& viewName) {
  auto it = views.find(viewName);
  if (it == views.end()) return;
  engine::GameObject* view = it->second.get();
  views.erase(it);
  if (WindowViewUtils::Alive(view)) DestroyView(view);
}

void WindowManager::CloseView(engine::GameObject* view) {
  if (!view) return;
  for (auto it = views.begin(); it != views.end(); ++it)
    if (it->second.get() == view) {
      // Erasing invalidates the iterator, so the loop must return here instead of going on.
      views.erase(it);
      if (WindowViewUtils::Alive(view)) DestroyView(view);
      return;
    }
}

engine::GameObject* WindowManager::GetView(const std::string& viewName) {
  auto it = views.find(viewName);
  if (it == views.end()) return nullptr;
  engine::GameObject* view = it->second.get();
  // An entry whose object was destroyed elsewhere stays in the map but reads as null here.
  return WindowViewUtils::Alive(view) ? view : nullptr;
}

void WindowManager::DestroyView(engine::GameObject* view) {
  // The rule looks at the pop-up window as it is before this view goes (views already
  // on their way out do not count).
  engine::GameObject* pop = windows[PopUpWindowDistance].get();
  if (WindowViewUtils::Alive(pop)) {
    // The view being closed still counts, as Destroy comes last. With two pop-ups open, closing
    // the first finds 2 and keeps the block; closing the second finds 1 and lifts it.
    int live = 0;
    for (engine::GameObject* c : pop->children()) live += WindowViewUtils::Alive(c) ? 1 : 0;
    if (live == 1) SetOtherWindowsBlocked(false);
  }
  engine::Engine::Get().world().Destroy(view);
}

void WindowManager::SetOtherWindowsBlocked(bool blocked) {
  WindowViewUtils::SetWindowsBlocked(windows, PopUpWindowDistance, blocked, true);
}

void WindowManager::Clear() {
  // Works from a copy so that views can be emptied before anything is destroyed. Views go before
  // windows, because DestroyView still looks up the pop-up window.
  std::vector<engine::Ref<engine::GameObject>> shown;
  for (auto& [name, ref] : views) shown.push_back(ref);
  views.clear();
  for (const engine::Ref<engine::GameObject>& ref : shown)
    if (engine::GameObject* view = ref.get(); WindowViewUtils::Alive(view)) DestroyView(view);
  for (auto& [distance, ref] : windows)
    if (engine::GameObject* window = ref.get(); WindowViewUtils::Alive(window))
      engine::Engine::Get().world().Destroy(window);
  windows.clear();
}

void WindowManager::ResetForTesting() {
  // Only drops the references; unlike Clear, it destroys no object.
  windows.clear();
  views.clear();
  _designResolution = engine::Vector2(414, 736);
}
