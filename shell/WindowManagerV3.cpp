/*
 * Keeps windows and view stacks per manager object and hands the stack work to WindowViewStacks,
 * with Destroy as the callback for closed views. Each distance gets its window once:
 * PreCreateWindowCanvas can make it early with a chosen drawing order, otherwise the first
 * ShowView makes it with order 0. A window destroyed later is not replaced, and ShowView then logs
 * an error and returns null. Resolution and match factor are read when a window is made, so both
 * are to be set before the first one.
 */
#include "shell/WindowManagerV3.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"
#include "shell/WindowManagerV2.h"
#include "shell/WindowViewStacks.h"
#include "shell/WindowViewUtils.h"

namespace {

// Without an engine there is no world to remove the view from, so the call does nothing.
void Destroy(engine::GameObject* view) {
  if (view && engine::Engine::TryGet()) engine::Engine::Get().world().Destroy(view);
}

}  // namespace

// Destroyed windows keep their entries but do not count here, so the settings can be changed again
// once the last window is gone.
bool WindowManagerV3::AnyWindowAlive() const {
  for (auto& [distance, ref] : windows)
    if (WindowViewUtils::Alive(ref.get())) return true;
  return false;
}

bool WindowManagerV3::SetDesignResolution(engine::Vector2 resolution) {
  if (AnyWindowAlive()) {
    engine::Log::Warning("WindowManagerV3: the design resolution cannot change once a window exists");
    return false;
  }
  designResolution_ = resolution;
  return true;
}

bool WindowManagerV3::SetMatchWidthOrHeight(float match) {
  if (AnyWindowAlive()) {
    engine::Log::Warning("WindowManagerV3: the match factor cannot change once a window exists");
    return false;
  }
  matchWidthOrHeight_ = match;
  return true;
}

engine::Camera* WindowManagerV3::UICamera() {
  if (!m_MainCamera.get() && engine::Engine::TryGet()) m_MainCamera = engine::Camera::main();
  return m_MainCamera.get();
}

void WindowManagerV3::SetUICamera(engine::Camera* camera) {
  // Null is ignored and the current camera stays, whereas WindowManagerV2 takes null as a request
  // to look up the main camera again.
  if (camera) m_MainCamera = camera;
}

// For the pop-up distance the sortingOrder argument is replaced by PopUpSortingOrder, and no
// camera is passed.
engine::GameObject* WindowManagerV3::MakeWindow(int distance, int sortingOrder) {
  bool pop = distance == PopUpWindowDistance;
  engine::GameObject* window =
      WindowViewUtils::CreateWindow(WindowManagerV2::WindowName(distance), pop ? nullptr : UICamera(),
                                    designResolution_, matchWidthOrHeight_, pop ? PopUpSortingOrder : sortingOrder);
  windows[distance] = window;
  return window;
}

engine::GameObject* WindowManagerV3::PreCreateWindowCanvas(int distance, int sortingOrder) {
  auto it = windows.find(distance);
  // An existing entry is returned as it stands: sortingOrder has no effect on it, and the result
  // is null when its window was destroyed. To choose an order for a distance, call this before
  // anything is shown there.
  if (it != windows.end()) return it->second.get();
  return MakeWindow(distance, sortingOrder);
}

engine::GameObject* WindowManagerV3::GetWindow(int distance) { return PreCreateWindowCanvas(distance, 0); }

engine::Canvas* WindowManagerV3::GetWindowCanvas(int distance) {
  auto it = windows.find(distance);
  if (it == windows.end() || !WindowViewUtils::Alive(it->second.get())) return nullptr;
  return it->second->GetComponent<engine::Canvas>();
}

engine::GameObject* WindowManagerV3::ShowView(const std::string& viewName, int distance, bool hidePreviousView) {
  return ShowView(ViewCreateInfo{viewName, distance, hidePreviousView, false});
}

engine::GameObject* WindowManagerV3::ShowView(const ViewCreateInfo& create) {
  if (create.viewName.empty()) return nullptr;
  engine::GameObject* window = GetWindow(create.windowDistance);
  // GetWindow can hand back a dead window here, so this test has to come before a view is built in
  // it.
  if (!WindowViewUtils::Alive(window)) {
    engine::Log::Error("WindowManagerV3: the window of distance " + std::to_string(create.windowDistance) +
                       " is gone; " + create.viewName + " is not shown");
    return nullptr;
  }
  engine::GameObject* view = WindowViewUtils::CreateView(create.viewName, window, true);
  if (!view) return nullptr;

  // The raise also takes in the drawing order of the window the view sits in.
  int rootOrder = 0;
  // A view without a canvas on its root object keeps 0.
  if (auto* own = view->GetComponent<engine::Canvas>()) rootOrder = own->rootCanvas()->sortingOrder;
  // The flag is true only when the previous view is neither hidden nor has its raycaster disabled;
  // either setting alone makes it false. The short ShowView form leaves the last setting off, so
  // there hidePreviousView decides.
  WindowViewStacks::Push(viewStacks, create.windowDistance,
                         WindowViewInfo{create.viewName, view, create.hidePreviousView},
                         !(create.hidePreviousView || create.disablePreviousViewRaycaster), rootOrder);
  return view;
}

void WindowManagerV3::CloseView(int distance) { WindowViewStacks::CloseTop(viewStacks, distance, Destroy); }

void WindowManagerV3::CloseView(engine::GameObject* view, int distance) {
  WindowViewStacks::CloseView(viewStacks, view, distance, Destroy);
}

void WindowManagerV3::CloseToView(const std::string& name, int distance) {
  WindowViewStacks::CloseToView(viewStacks, name, distance, Destroy);
}

// A distance that never had a window is left alone, and no window is made just to close its views.
void WindowManagerV3::CloseAllViews(int distance) {
  auto it = windows.find(distance);
  if (it != windows.end()) WindowViewStacks::CloseAll(viewStacks, it->second.get(), distance, Destroy);
}

const WindowViewInfo* WindowManagerV3::GetTopView(int distance) { return GetViewByReverseIndex(0, distance); }

const WindowViewInfo* WindowManagerV3::GetViewByReverseIndex(int reverseIndex, int distance) {
  return WindowViewStacks::ByReverseIndex(viewStacks, reverseIndex, distance);
}

int WindowManagerV3::GetViewIndex(const std::string& name, int distance) {
  return WindowViewStacks::IndexOf(viewStacks, name, distance);
}

engine::GameObject* WindowManagerV3::GetView(const std::string& viewName, int distance) {
  return WindowViewStacks::Lowest(viewStacks, viewName, distance);
}

std::vector<WindowViewInfo> WindowManagerV3::GetViewStack(int distance) {
  return WindowViewStacks::Copy(viewStacks, distance);
}

// Shares the other manager's task, which builds and destroys a parentless copy and touches neither
// manager's windows or stacks.
void WindowManagerV3::PreloadView(const std::string& viewName) { WindowManagerV2::PreloadView(viewName); }
