#pragma once
// The window and view mechanics the window managers share: making a window, placing a
// view in it, hiding and restoring a view, switching its touches and drawing it above
// another one. Main thread only.

#include <map>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

class WindowViewUtils {
 public:
  static constexpr int UiLayer = 5;

  // A full-screen UI root at the scene root on the UI layer: a canvas (overlay, or
  // through `camera` when that is an orthographic camera), a scaler scaling with the
  // screen size against `referenceResolution` with `match` (none keeps the scaler's
  // default), a touch hit-tester and a touch-blocking group.
  static engine::GameObject* CreateWindow(const std::string& name, engine::Camera* camera,
                                          engine::Vector2 referenceResolution, std::optional<float> match,
                                          int sortingOrder);
  // Builds the layout "Prefabs/View/<viewName>" as a child of `window` keeping its local
  // layout, named `viewName`, with a canvas, a touch hit-tester and a view controller
  // added when it has none. Null (and a warning) when there is no such layout.
  static engine::GameObject* CreateView(const std::string& viewName, engine::GameObject* window, bool addParts);

  // Switches every canvas of the view off (its own and its children's, active or not),
  // or on again.
  static void HideView(engine::GameObject* view);
  static void RestoreView(engine::GameObject* view);
  // Switches the touch hit-tester of the view's root object.
  static void SetViewRaycaster(engine::GameObject* view, bool on);
  // Raises the drawing orders of `view` above the highest one of `previous`, adding
  // `extraIncrement` to the raise when one is needed.
  static void OrderAbove(engine::GameObject* view, engine::GameObject* previous, int extraIncrement = 0);
  // The view's canvases' highest drawing order (at least 0).
  static int HighestOrder(engine::GameObject* view);
  // Switches the touches of `window`'s touch-blocking group off (blocked) or on again;
  // with `interaction` also whether its buttons and sliders count as interactable
  // (a non-interactable one is drawn greyed).
  static void SetWindowBlocked(engine::GameObject* window, bool blocked, bool interaction = false);
  // The same for every live window of `windows` (distance -> window) but the one at
  // `except`.
  static void SetWindowsBlocked(const std::map<int, engine::Ref<engine::GameObject>>& windows, int except,
                                bool blocked, bool interaction = false);
  // Not null and not on its way out.
  static bool Alive(const engine::GameObject* object) { return object && !object->pendingDestroy(); }
};
