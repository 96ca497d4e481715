/*
 * Derives a rectangle's size, position and matrices from its anchors, pivot, sizeDelta and
 * anchored position, relative to the parent rectangle. Sizes and matrices are computed on demand
 * by walking up the parents, ending at a root canvas or a parent without a RectTransform.
 * SyncTransform writes the resulting position into the plain Transform and remembers it in
 * writtenLocal_, so that later outside changes to localPosition can be told apart and absorbed.
 */
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::Create(std::string name, GameObject* parent) {
  GameObject* o = GameObject::Create(std::move(name), parent);
  return o->AddComponent<RectTransform>();
}

// Finds or adds, so calling it repeatedly never adds a second one.
RectTransform* RectTransform::Of(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

Vector2 RectTransform::anchoredPosition() const {
  // A move of localPosition by other code since the last layout counts as a move of
  // the anchored position.
  Vector2 local(transform()->localPosition);
  // With anchored position 10 and 50 last written, a localPosition of 55 reads as 15.
  return anchoredPosition_ + (local - writtenLocal_);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  anchoredPosition_ = position;
  // Makes the difference seen by anchoredPosition() zero, so SyncTransform doesn't add an earlier
  // outside move to the new value.
  writtenLocal_ = Vector2(transform()->localPosition);
  SyncTransform();
}

// Moves the lower-left corner and keeps the upper-right one in place. With pivot 0.5, an offset of
// 10 shrinks the size by 10 and shifts the pivot by 5, which cancel at the far edge.
void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 offset = value - offsetMin();
  Vector2 pos = anchoredPosition();
  sizeDelta -= offset;
  SetAnchoredPosition(pos + offset * (Vector2(1) - pivot));
}

// The counterpart of SetOffsetMin: the lower-left corner stays put.
void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 offset = value - offsetMax();
  Vector2 pos = anchoredPosition();
  sizeDelta += offset;
  SetAnchoredPosition(pos + offset * pivot);
}

void RectTransform::FillParent() {
  anchorMin = Vector2(0);
  anchorMax = Vector2(1);
  sizeDelta = Vector2(0);
  SetAnchoredPosition(Vector2(0));
}

// Solves the size formula in RectIn for sizeDelta: a wanted 150 under a parent of 200 with anchors
// 0 and 1 gives -50. Axis 0 is width, 1 is height.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis < 0 || axis > 1) return;
  UiRect pr = parentRect();
  float parentSize = axis == 0 ? pr.width : pr.height;
  sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

bool RectTransform::isRootCanvasRect() const {
  auto* c = GetComponent<Canvas>();
  return c && c->enabled() && c->isRootCanvas();
}

RectTransform* RectTransform::parentRectTransform() const {
  if (isRootCanvasRect()) return nullptr;
  GameObject* p = gameObject()->parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::parentRect() const {
  RectTransform* p = parentRectTransform();
  // With an empty parent rectangle the anchors add nothing, and the size is sizeDelta alone.
  return p ? p->rect() : UiRect{};
}

UiRect RectTransform::RectIn(const UiRect& pr) const {
  Vector2 size = pr.size() * (anchorMax - anchorMin) + sizeDelta;
  // The local origin is the pivot: 100 by 50 with pivot (0.5, 0) starts at (-50, 0).
  Vector2 mn = -pivot * size;
  return {mn.x, mn.y, size.x, size.y};
}

UiRect RectTransform::rect() const { return RectIn(parentRect()); }

// The point that anchored positions are measured from, placed between the anchors by the pivot.
// Across a parent from 0 to 200, anchors 0.25 and 0.75 with pivot 0.5 give 100.
Vector2 RectTransform::AnchorReferenceIn(const UiRect& pr) const {
  Vector2 lo = pr.min() + anchorMin * pr.size();
  Vector2 hi = pr.min() + anchorMax * pr.size();
  return lo + (hi - lo) * pivot;
}

Vector2 RectTransform::anchorReference() const { return AnchorReferenceIn(parentRect()); }

Matrix4x4 RectTransform::LocalMatrixIn(const UiRect& pr) const {
  const Transform* t = transform();
  // Built from the anchors rather than localPosition's x and y, so the matrix is right even before
  // SyncTransform has run.
  Vector2 p = AnchorReferenceIn(pr) + anchoredPosition();
  Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(p, t->localPosition.z)) * glm::mat4_cast(t->localRotation);
  return glm::scale(m, t->localScale);
}

Matrix4x4 RectTransform::localMatrix() const { return LocalMatrixIn(parentRect()); }

Matrix4x4 RectTransform::localToWorldMatrix() const {
  // A root canvas starts its own space; transforms above it are ignored.
  if (isRootCanvasRect()) return LocalMatrixIn(UiRect{});
  if (RectTransform* p = parentRectTransform()) return p->localToWorldMatrix() * LocalMatrixIn(p->rect());
  GameObject* parent = gameObject()->parent();
  Matrix4x4 base = parent ? parent->transform()->localToWorldMatrix() : Matrix4x4(1);
  return base * LocalMatrixIn(UiRect{});
}

// Corners run from lower left to upper left, upper right and lower right; GetWorldCorners keeps
// that order.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  UiRect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.y + r.height, 0};
  out[2] = {r.x + r.width, r.y + r.height, 0};
  out[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(out[i], 1));
}

// Bounds of the four corners, so a rotated rectangle gives a larger, axis-aligned one.
UiRect RectTransform::worldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  Vector2 mn(c[0]), mx(c[0]);
  for (int i = 1; i < 4; ++i) {
    mn = glm::min(mn, Vector2(c[i]));
    mx = glm::max(mx, Vector2(c[i]));
  }
  return UiRect::FromMinMax(mn, mx);
}

bool ScreenToLocalPoint(const Matrix4x4& m, Vector2 screen, Vector2& local) {
  // The screen ray runs along world z; meet it with the rectangle's plane.
  Vector3 origin(m * Vector4(0, 0, 0, 1));
  Vector3 ex(m * Vector4(1, 0, 0, 0)), ey(m * Vector4(0, 1, 0, 0));
  Vector3 normal = glm::cross(ex, ey);
  // A plane seen edge-on has no single meeting point, so it counts as a miss and `local` stays
  // unchanged.
  if (std::abs(normal.z) < 1e-8f) return false;
  // Solves the plane equation for z at the screen position, which also handles tilted rectangles.
  float z = origin.z - (normal.x * (screen.x - origin.x) + normal.y * (screen.y - origin.y)) / normal.z;
  Vector4 p = glm::inverse(m) * Vector4(screen.x, screen.y, z, 1);
  local = {p.x, p.y};
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
  return ScreenToLocalPoint(localToWorldMatrix(), screen, local);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

void RectTransform::SyncTransform() {
  // Read before writtenLocal_ is replaced; otherwise an outside move would be lost.
  // localPosition.z is left alone.
  Vector2 ap = anchoredPosition();
  anchoredPosition_ = ap;
  Vector2 lp = anchorReference() + ap;
  Transform* t = transform();
  t->localPosition.x = lp.x;
  t->localPosition.y = lp.y;
  writtenLocal_ = lp;
}

}  // namespace engine
