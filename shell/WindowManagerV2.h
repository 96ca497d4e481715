#pragma once
// The window manager the app uses: every screen and dialog is a view (a layout from
// "Prefabs/View/<name>") placed into a window, one full-screen UI root per distance;
// each window keeps a stack of its views. Showing pushes, closing pops; covered views
// are hidden, drawn below and kept from touches, and their controllers are told.
// Process-wide state, main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "shell/WindowViewInfo.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class WindowViewController;

class WindowManagerV2 {
 public:
  static constexpr int PopUpWindowDistance = -1;
  static constexpr int NormalWindowDistance = 10;
  static constexpr int BackgroundWindowDistance = 100;

  // Shows `viewName` at `distance`; returns the view object, or null when the name is
  // empty or has no layout.
  static engine::GameObject* ShowView(const std::string& viewName, int distance = NormalWindowDistance,
                                      bool hidePreviousView = true, bool isScreenMatchWidth = true,
                                      bool needScreenLastWindowClick = true, int orderLayer = 0);
  // Blocks touches on every other window, then shows the view at distance -1.
  static engine::GameObject* ShowPopUpView(const std::string& viewName);
  // Closes the top view of `distance`.
  static void CloseView(int distance);
  // Closes `view` wherever it stands in the stack of `distance`.
  static void CloseView(engine::GameObject* view, int distance);
  static void CloseWindow(int distance) { CloseView(distance); }
  // Closes every view above the topmost view named `name`.
  static void CloseToView(const std::string& name, int distance);
  // Closes every view of `distance` and forgets its stack.
  static void CloseAllViews(int distance);

  // The top record, the record `reverseIndex` places below it (0: the top), or null.
  static const WindowViewInfo* GetTopView(int distance);
  static const WindowViewInfo* GetViewByReverseIndex(int reverseIndex, int distance);
  // Stack index of the topmost view named `name`, or -1.
  static int GetViewIndex(const std::string& name, int distance);
  // Object of the lowest view named `viewName`, or null.
  static engine::GameObject* GetView(const std::string& viewName, int distance);
  // The window of `distance`, created (or re-created) when needed, its scaler and
  // drawing order set from the arguments.
  static engine::GameObject* GetWindow(int distance, bool isScreenMatchWidth = true, int orderLayer = 0);
  static engine::Canvas* GetWindowCanvas(int distance);
  // The stack of `distance`, bottom first (empty when there is none).
  static std::vector<WindowViewInfo> GetViewStack(int distance);
  // Distances that have a stack.
  static std::vector<int> Distances();

  static void SetDesignResolution(engine::Vector2 resolution);
  static engine::Vector2 GetDesignResolution();
  static engine::Camera* UICamera();
  static void SetUICamera(engine::Camera* camera);

  // Creates the view once with its components disabled, waits until the end of the
  // frame and destroys it again, so its assets are loaded.
  static void PreloadView(const std::string& viewName);
  // The task PreloadView starts (no owner); a missing layout ends it at once.
  static engine::Task PreloadViewTask(std::string viewName);

  // The controller of a view: the first WindowViewController of its root object.
  static WindowViewController* ControllerOf(engine::GameObject* view);

  // Forgets every window and stack (a new engine, tests).
  static void ResetForTesting();

  // "Window(Pop)", "Window(Normal)", "Window(Background)", else "Window(<d>)".
  static std::string WindowName(int distance);

 private:
  static void SetOtherWindowsBlocked(bool blocked);
  static bool PopUpStackEmpty();
  static void DestroyView(engine::GameObject* view);
  static void KeepPopUpsOnTop();

  // The window of each distance (a destroyed one reads as none).
  static inline std::map<int, engine::Ref<engine::GameObject>> windows;
  // The views of each window, bottom first.
  static inline std::map<int, std::vector<WindowViewInfo>> viewStacks;
  static inline engine::Vector2 _designResolution{414, 736};
  static inline engine::Ref<engine::Camera> m_MainCamera;
};
