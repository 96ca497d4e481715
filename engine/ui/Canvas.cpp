/*
 * Registers a canvas with the UI system while it is enabled and fits a root canvas to the screen.
 * Both ancestor walks count only enabled canvases, so switching one off can change which canvas is
 * root, and with it the scale that FitScreen divides by.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() { UiSystem::Get().RegisterCanvas(this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::TryGet()) ui->UnregisterCanvas(this);
}

bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    for (Canvas* c : p->GetComponents<Canvas>())
      if (c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // No early exit: the last match is the topmost, and without a match the canvas is its own root.
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    for (Canvas* c : p->GetComponents<Canvas>())
      if (c->enabled()) root = c;
  return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const {
  Canvas* root = rootCanvas();
  auto* scaler = root->GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1;
  Engine* e = Engine::TryGet();
  return e ? scaler->ScaleFor(e->screenWidth(), e->screenHeight()) : 1;
}

void Canvas::FitScreen(int widthPx, int heightPx) {
  RectTransform* rt = RectTransform::Of(gameObject());
  float s = scaleFactor();
  Transform* t = transform();
  t->localScale = Vector3(s, s, 1);
  t->localRotation = QuaternionIdentity();
  rt->anchorMin = rt->anchorMax = Vector2(0);
  rt->pivot = Vector2(0.5f);
  // At 1500 x 2668 pixels and s = 2 this gives 750 x 1334 units, which localScale stretches back
  // over the screen.
  rt->sizeDelta = Vector2(float(widthPx), float(heightPx)) / s;
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled() && scaler->KeepsColumn(widthPx, heightPx))
    rt->sizeDelta.x = scaler->referenceResolution.x;
  // Stays in pixels, since the canvas's own scale does not apply to its position.
  rt->SetAnchoredPosition(Vector2(float(widthPx), float(heightPx)) * 0.5f);
}

}  // namespace engine
