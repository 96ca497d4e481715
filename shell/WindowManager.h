#pragma once
// The first window manager, kept beside WindowManagerV2 and used by no screen: one
// view per name instead of stacks. Showing a name that is already shown closes the old
// view first; there is no hiding, ordering or notification. Windows are full-screen UI
// roots created per distance on first use (again when destroyed), "Window(Pop)",
// "Window(Normal)" or "Window(<d>)"; the pop-up window draws above all others.
// Process-wide state, main thread only.

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

class WindowManager {
 public:
  static constexpr int PopUpWindowDistance = -1;
  static constexpr int NormalWindowDistance = 10;
  // Drawing order of the pop-up window.
  static constexpr int PopUpSortingOrder = 32767;

  // Shows `viewName` in the window of `distance`, closing a view of that name first;
  // null when the name is empty or has no layout.
  static engine::GameObject* ShowView(const std::string& viewName, int distance = NormalWindowDistance);
  // Blocks touches and interaction of every other window, then shows the view in the
  // pop-up window. They are unblocked when a view is destroyed while the pop-up
  // window holds exactly one view.
  static engine::GameObject* ShowPopUpView(const std::string& viewName);
  static engine::GameObject* ShowPopUpWindow(const std::string& viewName) { return ShowPopUpView(viewName); }
  // Closes the view of that name / that view object; nothing when it is not shown.
  static void CloseView(const std::string& viewName);
  static void CloseView(engine::GameObject* view);
  // The shown view of that name, or null.
  static engine::GameObject* GetView(const std::string& viewName);
  // The window of `distance`, created (or re-created) when needed.
  static engine::GameObject* GetWindow(int distance);
  // Closes every view and destroys every window.
  static void Clear();

  // Reference resolution of the windows' scalers; 414 x 736 until set.
  static void SetDesignResolution(engine::Vector2 resolution) { _designResolution = resolution; }
  static engine::Vector2 GetDesignResolution() { return _designResolution; }

  static std::string WindowName(int distance);
  // Forgets every window and view (a new engine, tests).
  static void ResetForTesting();

 private:
  static void DestroyView(engine::GameObject* view);
  static void SetOtherWindowsBlocked(bool blocked);

  static inline std::map<int, engine::Ref<engine::GameObject>> windows;
  static inline std::map<std::string, engine::Ref<engine::GameObject>> views;
  static inline engine::Vector2 _designResolution{414, 736};
};
