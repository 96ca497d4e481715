#pragma once
// The rectangle of a UI object, next to its Transform. Every UI object has one
// (graphics and canvases add it when missing; RectTransform::Create makes a UI object
// with it).
//
// Layout, in the parent rectangle's local units (canvas units):
//   - the anchors (anchorMin, anchorMax: fractions of the parent rectangle) mark a
//     reference area; equal anchors mark a point;
//   - the size is the anchor area's size plus sizeDelta;
//   - the pivot (fraction of the own rectangle) sits at the anchor area's point
//     lerp(anchors, pivot) plus anchoredPosition;
//   - offsetMin / offsetMax are the distances of the lower-left / upper-right corners
//     from their anchors. "Fill the parent" is anchors 0..1 with zero offsets.
// The Transform's localRotation and localScale apply around the pivot. Its
// localPosition follows the rectangle: the UI writes x and y from the layout each
// frame, and a move of localPosition made by other code (a tween, a script) moves
// anchoredPosition by as much. World space of a screen-space canvas is screen pixels
// from the bottom-left corner. Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  // A new active object with a RectTransform under `parent` (null: at the root).
  static RectTransform* Create(std::string name, GameObject* parent);
  // The object's RectTransform, added when missing; null for a null object.
  static RectTransform* Of(GameObject* object);

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  Vector2 offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
  Vector2 offsetMax() const { return anchoredPosition() + sizeDelta * (Vector2(1) - pivot); }
  void SetOffsetMin(Vector2 offset);
  void SetOffsetMax(Vector2 offset);
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Anchors 0..1 and zero offsets.
  void FillParent();
  // Sets sizeDelta on `axis` (0 x, 1 y) so the rectangle is `size` long there.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // Own rectangle in local units, relative to the pivot.
  UiRect rect() const;
  Vector2 size() const { return rect().size(); }
  // The parent's rectangle in the parent's local units (empty at the origin when the
  // parent is no UI object, or for a root canvas).
  UiRect parentRect() const;
  RectTransform* parentRectTransform() const;
  // Where the pivot sits without anchoredPosition, in the parent's local units.
  Vector2 anchorReference() const;

  // Local matrix from the rectangle's layout and the Transform's rotation and scale.
  Matrix4x4 localMatrix() const;
  // Local units to world (screen pixels for screen-space canvases). A root canvas
  // ignores the transforms of its parents.
  Matrix4x4 localToWorldMatrix() const;
  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 out[4]) const;
  void GetWorldCorners(Vector3 out[4]) const;
  // Bounds of the world corners (screen pixels for screen-space canvases).
  UiRect worldRect() const;
  // The point of the rectangle's plane under `screen`, in local units; false when the
  // plane is seen edge-on.
  bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // Writes the layout's x and y into Transform::localPosition (the layout pass does
  // this every frame; call it to read the Transform right after a change).
  void SyncTransform();

  // Shared by the layout, draw and raycast passes: the matrix of a rectangle under a
  // parent whose world matrix and rectangle are known.
  Matrix4x4 LocalMatrixIn(const UiRect& parentRect) const;
  UiRect RectIn(const UiRect& parentRect) const;
  // True when this object holds a root canvas (it defines its own world placement).
  bool isRootCanvasRect() const;

 private:
  Vector2 AnchorReferenceIn(const UiRect& parentRect) const;

  Vector2 anchoredPosition_{0};
  Vector2 writtenLocal_{0};  // localPosition x, y as last written by the layout
};

// Ray-plane mapping of a screen point into the local space of `localToWorld`.
bool ScreenToLocalPoint(const Matrix4x4& localToWorld, Vector2 screen, Vector2& local);

}  // namespace engine
