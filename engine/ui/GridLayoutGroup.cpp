/*
 * Works out how many columns and rows the active children need, reports the resulting size, and
 * positions the children. Columns holds the column rule that both the size queries and
 * ArrangeChildren use, so the two have to stay in agreement. Nothing is cached: the child list and
 * the rectangle are read again on each call.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::Awake() { RectTransform::Of(gameObject()); }

std::vector<RectTransform*> GridLayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (GameObject* c : gameObject()->children()) {
    if (!c->activeSelf() || c->pendingDestroy()) continue;
    if (auto* rt = c->GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

// Flexible is the only case that uses `width`; the fixed ones accept 0. With FixedRowCount the
// division rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
int GridLayoutGroup::Columns(int count, float width) const {
  int n = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount: return n;
    case Constraint::FixedRowCount: return std::max(1, (count + n - 1) / n);
    case Constraint::Flexible: {
      float step = cellSize.x + spacing.x;
      if (step <= 0) return std::max(1, count);
      // n columns have n - 1 gaps, so one spacing is added before dividing: width 320, cells 100
      // and spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding error from losing a column
      // that just fits.
      return std::max(1, int(std::floor((width - float(padding.horizontal()) + spacing.x + 0.001f) / step)));
    }
  }
  return 1;
}

float GridLayoutGroup::minWidth() {
  int cols = constraint == Constraint::Flexible ? 1 : Columns(int(Children().size()), 0);
  // Each column brings one spacing, so the one after the last is taken off again.
  return float(padding.horizontal()) + (cellSize.x + spacing.x) * float(cols) - spacing.x;
}

float GridLayoutGroup::preferredWidth() {
  int count = int(Children().size());
  int cols =
      constraint == Constraint::Flexible ? std::max(1, int(std::ceil(std::sqrt(float(count))))) : Columns(count, 0);
  return float(padding.horizontal()) + (cellSize.x + spacing.x) * float(cols) - spacing.x;
}

// Unless the row count is fixed, rows follow from the columns; under Flexible those depend on the
// current width, so the width must be settled before the height is asked for.
float GridLayoutGroup::minHeight() {
  int count = int(Children().size());
  int rows = 1;
  if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
  } else {
    auto* rt = GetComponent<RectTransform>();
    int cols = Columns(count, rt ? rt->rect().width : 0);
    rows = std::max(1, (count + cols - 1) / cols);
  }
  return float(padding.vertical()) + (cellSize.y + spacing.y) * float(rows) - spacing.y;
}

float GridLayoutGroup::preferredHeight() { return minHeight(); }

void GridLayoutGroup::ArrangeChildren() {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  std::vector<RectTransform*> kids = Children();
  int count = int(kids.size());
  if (count == 0) return;
  UiRect r = self->rect();
  int cellsX = 1, cellsY = 1;
  int n = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = n;
    cellsY = (count + n - 1) / n;
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = n;
    cellsX = (count + n - 1) / n;
  } else {
    cellsX = Columns(count, r.width);
    cellsY = (count + cellsX - 1) / cellsX;
  }
  // The corner's value splits into two flags: odd means right, 2 and up means lower.
  int cornerX = int(startCorner) % 2, cornerY = int(startCorner) / 2;
  // Only occupied cells count for alignment. 5 children in 4 fixed rows make 2 columns, which fill
  // just 3 rows.
  int usedX = std::clamp(cellsX, 1, count);
  int usedY = std::clamp(cellsY, 1, (count + cellsX - 1) / cellsX);
  Vector2 required(float(usedX) * cellSize.x + float(usedX - 1) * spacing.x,
                   float(usedY) * cellSize.y + float(usedY - 1) * spacing.y);
  float alignX = float(int(childAlignment) % 3) * 0.5f, alignY = float(int(childAlignment) / 3) * 0.5f;
  Vector2 start(float(padding.left) + (r.width - required.x - float(padding.horizontal())) * alignX,
                float(padding.top) + (r.height - required.y - float(padding.vertical())) * alignY);
  for (int i = 0; i < count; ++i) {
    int px = i % cellsX, py = i / cellsX;
    if (cornerX == 1) px = usedX - 1 - px;
    if (cornerY == 1) py = usedY - 1 - py;
    RectTransform* c = kids[size_t(i)];
    // Inset from the parent's top-left corner.
    float left = start.x + (cellSize.x + spacing.x) * float(px);
    float top = start.y + (cellSize.y + spacing.y) * float(py);
    // Anchors go first because SetAnchoredPosition derives the local position from them. Its y is
    // negated as y points up; a 100 by 100 cell at the corner with a centred pivot lands at (50,
    // -50).
    c->anchorMin = c->anchorMax = Vector2(0, 1);
    c->sizeDelta = cellSize;
    c->SetAnchoredPosition({left + cellSize.x * c->pivot.x, -top - cellSize.y * (1 - c->pivot.y)});
  }
}

}  // namespace engine
