#pragma once
// Root of a UI tree, drawn over the 3D scene as screen quads. A root canvas (no
// enabled Canvas above it) covers the whole screen: its rectangle is the screen size
// divided by its scale factor (CanvasScaler on the same object, else 1), centred, so a
// canvas unit is scaleFactor() pixels. A nested canvas is laid out like any UI object;
// with overrideSorting it is drawn and hit in its own place in the canvas order,
// otherwise as part of its parent canvas.
//
// Canvas order, back to front: canvases through a UI camera (ScreenSpaceCamera) by
// their camera's depth, then by sortingOrder; then overlay canvases by sortingOrder;
// equal keys keep creation order. A ScreenSpaceCamera canvas whose camera is missing
// is ordered as an overlay one; with a disabled camera it is neither drawn nor hit.
// A disabled canvas hides its whole tree, nested canvases included: nothing of it is
// drawn or hit until it is enabled again.
// Graphics receive pointer events only under a canvas with a GraphicRaycaster.

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // ScreenSpaceCamera: the camera whose depth orders the canvas
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases: sort on their own

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // No enabled canvas on any ancestor.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Pixels per canvas unit of the root canvas.
  float scaleFactor() const;
  // Root canvases: sets the rectangle and scale for a screen of this size in pixels.
  void FitScreen(int widthPx, int heightPx);
  // Creation order, for stable sorting.
  uint64_t sequence() const { return GetInstanceID(); }
};

}  // namespace engine
