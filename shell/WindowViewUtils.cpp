/*
 * Builds window roots and the views inside them, then changes what a view draws and what takes
 * touches by way of the components attached to them. CreateWindow gives the root a CanvasGroup and
 * CreateView can give a view its Canvas and GraphicRaycaster; the later helpers look these up
 * again and do nothing when one is absent. No state is kept here between calls, it all lives in
 * the engine objects. OrderAbove uses HighestOrder to learn which orders it has to clear.
 */
#include "shell/WindowViewUtils.h"

#include <algorithm>
#include <vector>

#include "content/AssetUtils.h"
#include "engine/render/Camera.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "shell/WindowViewController.h"

engine::GameObject* WindowViewUtils::CreateWindow(const std::string& name, engine::Camera* camera,
                                                  engine::Vector2 referenceResolution, std::optional<float> match,
                                                  int sortingOrder) {
  engine::GameObject* window = engine::GameObject::Create(name);
  window->layer = UiLayer;
  engine::RectTransform::Of(window);
  auto* canvas = window->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
  // A null or non-orthographic camera leaves the overlay mode set above in force, and worldCamera
  // is then not touched.
  if (camera && camera->orthographic) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
  }
  canvas->sortingOrder = sortingOrder;
  auto* scaler = window->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  scaler->referenceResolution = referenceResolution;
  if (match) scaler->matchWidthOrHeight = *match;
  // Views are portrait layouts: a wide window shows them whole, in a centred column.
  scaler->keepReferenceAspect = true;
  window->AddComponent<engine::GraphicRaycaster>();
  window->AddComponent<engine::CanvasGroup>();
  return window;
}

engine::GameObject* WindowViewUtils::CreateView(const std::string& viewName, engine::GameObject* window,
                                                bool addParts) {
  // An empty name skips the lookup and ends in the same warning and null as a layout that is not
  // found.
  auto layout = viewName.empty() ? nullptr : AssetUtils::GetPrefabView(viewName);
  if (!layout) {
    engine::Log::Warning("No view layout " + AssetUtils::DEFAULT_PREFAB_ROOT_PATH + viewName);
    return nullptr;
  }
  engine::GameObject* view = engine::InstantiateNamed(layout, window);
  if (!view) return nullptr;
  view->SetName(viewName);
  if (addParts) {
    // Parts the layout already carries are kept with their settings. OrderAbove and
    // SetViewRaycaster look for theirs on this root object, so without them those calls have no
    // effect.
    if (!view->GetComponent<engine::Canvas>()) view->AddComponent<engine::Canvas>();
    if (!view->GetComponent<engine::GraphicRaycaster>()) view->AddComponent<engine::GraphicRaycaster>();
    if (!view->GetComponent<WindowViewController>()) view->AddComponent<WindowViewController>();
  }
  return view;
}

void WindowViewUtils::HideView(engine::GameObject* view) {
  if (!view) return;
  for (engine::Canvas* c : view->GetComponentsInChildren<engine::Canvas>(true)) c->SetEnabled(false);
}

void WindowViewUtils::RestoreView(engine::GameObject* view) {
  if (!view) return;
  // No earlier state is remembered: a canvas that was already off before HideView is switched on
  // too.
  for (engine::Canvas* c : view->GetComponentsInChildren<engine::Canvas>(true)) c->SetEnabled(true);
}

void WindowViewUtils::SetViewRaycaster(engine::GameObject* view, bool on) {
  if (!view) return;
  if (auto* r = view->GetComponent<engine::GraphicRaycaster>()) r->SetEnabled(on);
}

int WindowViewUtils::HighestOrder(engine::GameObject* view) {
  // Starting at 0 sets the floor: canvases at -5 and -2 give 0, as does a null view.
  int highest = 0;
  if (view)
    for (engine::Canvas* c : view->GetComponentsInChildren<engine::Canvas>(true))
      highest = std::max(highest, c->sortingOrder);
  return highest;
}

void WindowViewUtils::SetWindowBlocked(engine::GameObject* window, bool blocked, bool interaction) {
  if (!window) return;
  if (auto* group = window->GetComponent<engine::CanvasGroup>()) {
    group->blocksRaycasts = !blocked;
    // Unblocking makes the group interactable again whatever `interaction` says; blocking without
    // it stops touches but leaves the group interactable.
    group->interactable = !(blocked && interaction);
  }
}

void WindowViewUtils::SetWindowsBlocked(const std::map<int, engine::Ref<engine::GameObject>>& windows, int except,
                                        bool blocked, bool interaction) {
  for (const auto& [distance, ref] : windows) {
    if (distance == except) continue;
    engine::GameObject* window = ref.get();
    if (Alive(window)) SetWindowBlocked(window, blocked, interaction);
  }
}

void WindowViewUtils::OrderAbove(engine::GameObject* view, engine::GameObject* previous, int extraIncrement) {
  if (!view || !previous) return;
  auto* own = view->GetComponent<engine::Canvas>();
  if (!own) return;
  int highest = HighestOrder(previous);
  std::vector<engine::Canvas*> canvases = view->GetComponentsInChildren<engine::Canvas>(true);
  int lowest = own->sortingOrder;
  for (engine::Canvas* c : canvases) lowest = std::min(lowest, c->sortingOrder);
  // Already above, so neither the orders nor overrideSorting change. Equal orders do not count as
  // above and go on to the raise.
  if (highest < lowest) return;
  own->overrideSorting = true;
  // With `previous` up to 5 and this view's canvases at 0 and 2, the raise is 6 and they end at 6
  // and 8; an extraIncrement of 10 makes them 16 and 18. Adding one amount to all of them keeps
  // their order among themselves.
  int raise = highest - lowest + 1 + extraIncrement;
  for (engine::Canvas* c : canvases) c->sortingOrder += raise;
}
