#pragma once
// The UI of one engine (a service): keeps the canvases, lays them out, draws them and
// hit-tests them, and owns the event system. It joins the frame through two hooks,
// in place from the engine's construction (the UI components' registration installs
// it, after the tween manager, so tweens are applied before the UI draws):
//   - before Update: layout, draw list, then pointer events (EventSystem);
//   - late frame (after LateUpdate and the tweens): layout, draw list, and the quads
//     of every visible graphic submitted to the renderer set with SetRenderer.
// The draw list walks the active root canvases in canvas order (see Canvas.h) and
// their subtrees in hierarchy order (children after parents), with the canvas group
// alphas multiplied and the clip rectangles of RectMasks applied. Quads are in screen
// pixels from the bottom-left corner and all carry `quadSortingOrder`, so their order
// among themselves is the draw order. Raycasts go over the same list back to front.
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/render/IRenderer.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Engine;
class Canvas;
class Graphic;
class GameObject;
class EventSystem;

class UiSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The current engine's UI, installed (with its hooks) when missing. Installing
  // while the engine runs its frame hooks is not safe; engines get theirs when built.
  static UiSystem& Get();
  static UiSystem* TryGet();
  static UiSystem& Install(Engine& engine);

  // Where the late pass submits quads; null draws nothing (layout and raycasts go on).
  // The renderer must outlive its use or be unset first.
  void SetRenderer(IRenderer* renderer) { renderer_ = renderer; }
  IRenderer* renderer() const { return renderer_; }
  EventSystem& eventSystem() { return *events_; }
  int quadSortingOrder = 0;

  // The passes the hooks run; callable directly (tests, tools).
  void Layout();
  void Rebuild();  // Layout, then the draw list
  void Draw();     // Rebuild, then populate and submit

  // Raycast targets under `screen` (pixels, bottom-left origin), frontmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screen);
  // The object of the frontmost raycast target under `screen`, or null.
  GameObject* Raycast(Vector2 screen);
  // The quads of the last Draw, in draw order (none without a renderer).
  const std::vector<QuadCommand>& lastQuads() const { return quads_; }

  // Called by Canvas::OnEnable / OnDisable.
  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);

 private:
  struct Entry {
    Ref<Graphic> graphic;
    Matrix4x4 localToScreen{1};
    UiRect rect;
    float alpha = 1;
    std::optional<ScreenRect> clip;
    float scaleFactor = 1;
    bool raycastable = false;  // under a raycaster and no non-blocking group
  };
  struct Unit;
  struct VisitState;
  void BeforeUpdate();
  void EnsureFresh();
  bool Hits(const Entry& entry, Vector2 screen) const;
  void Visit(GameObject* object, VisitState state, std::vector<Unit>& units, size_t unit, bool isRoot);

  Engine& engine_;
  IRenderer* renderer_ = nullptr;
  std::unique_ptr<EventSystem> events_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Entry> entries_;
  std::vector<QuadCommand> quads_;
  int builtFrame_ = -1;
};

}  // namespace engine
