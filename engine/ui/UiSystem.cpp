/*
 * Flattens the canvases into one back-to-front list, entries_, that serves both drawing and hit
 * tests. Rebuild lays out the root canvases, lets Visit collect graphics into units, sorts the
 * units and joins their entries. The hooks added by Install run this twice a frame: BeforeUpdate
 * rebuilds and then processes pointer events, Draw rebuilds and then submits quads. Raycasts in
 * between read the same list, and EnsureFresh rebuilds it only when it belongs to another frame.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {
// Equal to the limit in UiLayout.cpp. Both passes count from the root canvas at depth 0, so they
// stop at the same level.
constexpr int kMaxDepth = 256;

// Where a laid-out entry draws and takes hits.
template <class Entry>
GraphicDrawContext DrawContext(const Entry& e) {
  GraphicDrawContext ctx;
  ctx.localToScreen = e.localToScreen;
  ctx.rect = e.rect;
  ctx.alpha = e.alpha;
  ctx.clip = e.clip;
  ctx.scaleFactor = e.scaleFactor;
  return ctx;
}

// The object holds canvases and all of them are switched off.
bool HoldsOnlyDisabledCanvases(const GameObject* o) {
  bool any = false;
  for (auto& comp : o->components()) {
    auto* c = dynamic_cast<Canvas*>(comp.get());
    if (!c || c->destroyed()) continue;
    if (c->enabled()) return false;
    any = true;
  }
  return any;
}

// A root canvas inside the tree of a disabled canvas is hidden with it.
bool UnderDisabledCanvas(const Canvas* c) {
  for (const GameObject* p = c->gameObject()->parent(); p; p = p->parent())
    if (HoldsOnlyDisabledCanvases(p)) return true;
  return false;
}

// Layout and Rebuild pick their canvases with this one test. A nested canvas fails it and is
// reached through the Visit of its root instead.
bool DrawnRoot(const Canvas* c) {
  return c && c->isActiveAndEnabled() && !c->gameObject()->pendingDestroy() && c->isRootCanvas() &&
         !UnderDisabledCanvas(c);
}
}  // namespace

// One drawing slot in the canvas order: a root canvas, or a nested canvas that sorts
// on its own.
struct UiSystem::Unit {
  // The sort key is group, cameraDepth, sortingOrder and sequence, compared in that order.
  int group = 0;  // 0 through a camera, 1 overlay
  float cameraDepth = 0;
  int sortingOrder = 0;
  uint64_t sequence = 0;
  std::vector<Entry> entries;
};

// Passed to Visit by value, so what an object changes reaches its own subtree but not its
// siblings. With raycaster false at the start, graphics take no hits until a raycaster is met on
// the way down.
struct UiSystem::VisitState {
  Matrix4x4 parentWorld{1};
  UiRect parentRect;
  float alpha = 1;
  bool blocks = true;
  bool raycaster = false;
  std::optional<ScreenRect> clip;
  float scaleFactor = 1;
  int depth = 0;
};

// EventSystem receives a UiSystem that is still being built: canvases_, entries_ and quads_ are
// constructed after events_, so its constructor must not use them.
UiSystem::UiSystem(Engine& engine) : engine_(engine), events_(std::make_unique<EventSystem>(*this)) {}

UiSystem::~UiSystem() {
  // The input may outlive us within the engine's teardown.
  engine_.input().pointerOverUI = nullptr;
}

UiSystem* UiSystem::TryGet() {
  Engine* e = Engine::TryGet();
  return e ? e->Service<UiSystem>() : nullptr;
}

UiSystem& UiSystem::Get() { return Install(Engine::Get()); }

UiSystem& UiSystem::Install(Engine& e) {
  // A repeated call stops here, which keeps the hooks from being added twice.
  if (auto* s = e.Service<UiSystem>()) return *s;
  // Tweens first, so the UI draws their values of this frame.
  TweenManager::Install(e);
  // The hooks hold the plain pointer, so the service has to live as long as the engine may still
  // run them.
  UiSystem* s = e.InstallService(std::make_shared<UiSystem>(e));
  e.beforeUpdateHooks.push_back([s] { s->BeforeUpdate(); });
  e.lateFrameHooks.push_back([s] { s->Draw(); });
  e.input().pointerOverUI = [s](int pointerId) { return s->eventSystem().IsPointerOverGameObject(pointerId); };
  return *s;
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
  // A canvas registered twice would be drawn twice.
  for (auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.push_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c.get() || c.get() == canvas; });
}

void UiSystem::Layout() {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c.get(); });
  int w = engine_.screenWidth(), h = engine_.screenHeight();
  // Layout callbacks may enable or disable canvases and so change canvases_; the copy keeps the
  // loop valid. A canvas destroyed meanwhile reads as null, which DrawnRoot rejects.
  for (const Ref<Canvas>& ref : std::vector<Ref<Canvas>>(canvases_)) {
    Canvas* c = ref.get();
    if (!DrawnRoot(c)) continue;
    c->FitScreen(w, h);
    UiLayout::LayoutSubtree(c->gameObject());
  }
}

// `unit` is an index because push_back on `units`, here or deeper in the recursion, may move the
// elements and would leave a reference dangling.
void UiSystem::Visit(GameObject* o, VisitState st, std::vector<Unit>& units, size_t unit, bool isRoot) {
  if (!o->activeSelf() || o->pendingDestroy() || st.depth > kMaxDepth) return;
  // A switched-off canvas hides its whole tree, nested canvases included.
  if (!isRoot && HoldsOnlyDisabledCanvases(o)) return;
  RectTransform* rt = o->GetComponent<RectTransform>();
  if (!rt) return;  // not a UI object: nothing of its subtree is drawn
  Matrix4x4 world = isRoot ? rt->LocalMatrixIn(UiRect{}) : st.parentWorld * rt->LocalMatrixIn(st.parentRect);
  UiRect rect = rt->RectIn(isRoot ? UiRect{} : st.parentRect);

  // The nearest raycaster decides: a switched-off one keeps its tree from pointer
  // events even under an enabled one above.
  bool hasRaycaster = false, raycasterOn = false;
  // The settings of all components are gathered before a graphic is added, so a CanvasGroup listed
  // after an Image on the same object still affects it.
  for (auto& comp : o->components()) {
    Component* c = comp.get();
    if (c->destroyed()) continue;
    // Tested before the enabled check below, since a disabled raycaster must be noticed too. One
    // enabled raycaster among several on the object is enough.
    if (dynamic_cast<GraphicRaycaster*>(c)) {
      hasRaycaster = true;
      raycasterOn = raycasterOn || c->enabled();
      continue;
    }
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
      // Ignoring the parents replaces the inherited values. Otherwise they combine: alpha 0.5
      // inside 0.5 gives 0.25, and a non-blocking group above cannot be undone here.
      if (g->ignoreParentGroups) {
        st.alpha = Clamp01(g->alpha);
        st.blocks = g->blocksRaycasts;
      } else {
        st.alpha *= Clamp01(g->alpha);
        st.blocks = st.blocks && g->blocksRaycasts;
      }
    } else if (auto* cv = dynamic_cast<Canvas*>(c); cv && !isRoot && cv->overrideSorting) {
      // The new unit keeps the group and camera depth of the enclosing one, so it sorts by its own
      // order only within that layer. Alpha, clip and raycaster state still come from the
      // hierarchy.
      Unit u;
      u.group = units[unit].group;
      u.cameraDepth = units[unit].cameraDepth;
      u.sortingOrder = cv->sortingOrder;
      u.sequence = cv->sequence();
      units.push_back(std::move(u));
      unit = units.size() - 1;
    }
  }
  if (hasRaycaster) st.raycaster = raycasterOn;
  for (auto& comp : o->components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (!g || g->destroyed() || !g->enabled()) continue;
    Entry e;
    e.graphic = g;
    e.localToScreen = world;
    e.rect = rect;
    e.alpha = st.alpha;
    e.clip = st.clip;
    e.scaleFactor = st.scaleFactor;
    e.raycastable = st.raycaster && st.blocks;
    units[unit].entries.push_back(std::move(e));
  }
  // Masks come after the object's own graphics, which therefore escape this clip; the children get
  // it through the copy of `st` below.
  for (auto& comp : o->components()) {
    auto* m = dynamic_cast<RectMask*>(comp.get());
    if (!m || m->destroyed() || !m->enabled()) continue;
    // The mask's rectangle on screen (its bounds, when it is rotated).
    Vector2 mn(1e30f), mx(-1e30f);
    // Rotation can make any corner the outermost, so all four are measured: a square of side 100
    // turned by 45 degrees covers about 141 x 141.
    for (Vector2 corner :
         {rect.min(), rect.max(), Vector2(rect.x, rect.y + rect.height), Vector2(rect.x + rect.width, rect.y)}) {
      Vector2 p(world * Vector4(corner, 0, 1));
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
    UiRect area = UiRect::FromMinMax(mn, mx);
    if (st.clip) area = area.Intersect(UiRect::FromScreenRect(*st.clip));
    st.clip = area.ToScreenRect();
  }

  VisitState child = st;
  child.parentWorld = world;
  child.parentRect = rect;
  child.depth = st.depth + 1;
  std::vector<GameObject*> kids = o->children();
  for (GameObject* k : kids) Visit(k, child, units, unit, false);
}

void UiSystem::Rebuild() {
  Layout();
  std::vector<Unit> units;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* c = ref.get();
    if (!DrawnRoot(c)) continue;
    Unit u;
    u.group = 1;
    // A camera canvas whose camera is null stays in the overlay group, while one with an inactive
    // camera is left out of both drawing and hits.
    if (c->renderMode == RenderMode::ScreenSpaceCamera) {
      if (Camera* cam = c->worldCamera.get()) {
        if (!cam->isActiveAndEnabled()) continue;
        u.group = 0;
        u.cameraDepth = cam->depth;
      }
    }
    u.sortingOrder = c->sortingOrder;
    u.sequence = c->sequence();
    units.push_back(std::move(u));
    VisitState st;
    st.scaleFactor = c->scaleFactor();
    Visit(c->gameObject(), st, units, units.size() - 1, true);
  }
  // Later units draw on top. A camera canvas with sortingOrder 50 still lies under an overlay
  // canvas with 0, because group is compared first.
  std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
    return std::tie(a.group, a.cameraDepth, a.sortingOrder, a.sequence) <
           std::tie(b.group, b.cameraDepth, b.sortingOrder, b.sequence);
  });
  entries_.clear();
  for (Unit& u : units)
    for (Entry& e : u.entries) entries_.push_back(std::move(e));
  builtFrame_ = engine_.time().frameCount;
}

void UiSystem::EnsureFresh() {
  // builtFrame_ starts at -1, so the first raycast builds the list. Objects moved after a rebuild
  // are hit at their old place until the next one.
  if (builtFrame_ != engine_.time().frameCount) Rebuild();
}

void UiSystem::BeforeUpdate() {
  // Rebuilding first lets the pointer events meet the current layout.
  Rebuild();
  events_->Process(engine_.input());
}

void UiSystem::Draw() {
  // Update code and tweens may have changed the tree since BeforeUpdate, so that list can't be
  // reused.
  Rebuild();
  quads_.clear();
  // Without a renderer nothing is drawn, so texts are not rendered either.
  if (!renderer_) return;
  for (const Entry& e : entries_) {
    Graphic* g = e.graphic.get();
    // Fully transparent entries are skipped for drawing only; Hits has no alpha test of its own.
    if (!g || e.alpha <= 0) continue;
    g->Populate(DrawContext(e), quads_);
  }
  for (QuadCommand& q : quads_) {
    q.sortingOrder = quadSortingOrder;
    renderer_->SubmitQuad(q);
  }
}

bool UiSystem::Hits(const Entry& e, Vector2 screen) const {
  Graphic* g = e.graphic.get();
  // raycastTarget and pendingDestroy are read live, so a change after the rebuild counts at once,
  // unlike the stored `raycastable`.
  if (!g || !e.raycastable || !g->raycastTarget || g->gameObject()->pendingDestroy()) return false;
  if (e.clip && !UiRect::FromScreenRect(*e.clip).Contains(screen)) return false;
  return g->Raycast(screen, DrawContext(e));
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) {
  EnsureFresh();
  std::vector<Graphic*> hits;
  // The last entry drawn is the frontmost, hence the reverse walk.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (Hits(*it, screen)) hits.push_back(it->graphic.get());
  return hits;
}

GameObject* UiSystem::Raycast(Vector2 screen) {
  EnsureFresh();
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (Hits(*it, screen)) return it->graphic->gameObject();
  return nullptr;
}

}  // namespace engine
