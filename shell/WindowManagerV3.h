#pragma once
// A window manager object with the stacks of WindowManagerV2, kept beside it and used
// by no screen. Differences: the design resolution and match factor can only be
// changed while no window of this manager exists; a window is made once per distance
// (ahead with PreCreateWindowCanvas, or on first use) and never re-configured or
// re-created; the pop-up window draws above all others; a covered view loses its
// touches when it is hidden or when asked to; there is no pop-up touch blocking.
// Main thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "shell/WindowViewInfo.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

// How to show a view with WindowManagerV3.
struct ViewCreateInfo {
  std::string viewName;
  int windowDistance = 10;
  bool hidePreviousView = true;
  // Switch off the touches of the view below even when it stays visible.
  bool disablePreviousViewRaycaster = false;
};

class WindowManagerV3 {
 public:
  static constexpr int PopUpWindowDistance = -1;
  static constexpr int NormalWindowDistance = 10;
  static constexpr int BackgroundWindowDistance = 100;
  // Drawing order of the pop-up window.
  static constexpr int PopUpSortingOrder = 32767;

  // 414 x 736 and match width (0) until set. The setters refuse (false, and a warning)
  // while a window of this manager exists.
  engine::Vector2 designResolution() const { return designResolution_; }
  bool SetDesignResolution(engine::Vector2 resolution);
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  bool SetMatchWidthOrHeight(float match);
  // The UI camera: the scene's main camera on first use when none is set. Setting none
  // is ignored.
  engine::Camera* UICamera();
  void SetUICamera(engine::Camera* camera);

  // Makes the window of `distance` ahead with that drawing order (the pop-up window
  // always draws above all); an existing window is returned as it is.
  engine::GameObject* PreCreateWindowCanvas(int distance, int sortingOrder);
  // The window of `distance`, made on first use with drawing order 0 (the pop-up one
  // above all). Null once it has been destroyed, since it is never made again.
  engine::GameObject* GetWindow(int distance);
  engine::Canvas* GetWindowCanvas(int distance);

  // Shows the view; null when the name is empty, has no layout, or its window is gone.
  engine::GameObject* ShowView(const ViewCreateInfo& info);
  engine::GameObject* ShowView(const std::string& viewName, int distance = NormalWindowDistance,
                               bool hidePreviousView = true);
  // As WindowManagerV2, without the pop-up unblocking.
  void CloseView(int distance);
  void CloseView(engine::GameObject* view, int distance);
  void CloseToView(const std::string& name, int distance);
  void CloseAllViews(int distance);

  const WindowViewInfo* GetTopView(int distance);
  const WindowViewInfo* GetViewByReverseIndex(int reverseIndex, int distance);
  int GetViewIndex(const std::string& name, int distance);
  engine::GameObject* GetView(const std::string& viewName, int distance);
  std::vector<WindowViewInfo> GetViewStack(int distance);
  // Builds the view asleep once and destroys it at the end of the frame.
  void PreloadView(const std::string& viewName);

 private:
  bool AnyWindowAlive() const;
  engine::GameObject* MakeWindow(int distance, int sortingOrder);

  std::map<int, engine::Ref<engine::GameObject>> windows;
  std::map<int, std::vector<WindowViewInfo>> viewStacks;
  engine::Vector2 designResolution_{414, 736};
  float matchWidthOrHeight_ = 0;
  engine::Ref<engine::Camera> m_MainCamera;
};
