#pragma once
// Places the active children (with a RectTransform) of its object in a grid of
// cellSize cells with `spacing` between them, inside `padding` (left, right, top,
// bottom). Cells fill rows first from startCorner; the constraint fixes the column
// count (FixedColumnCount), the row count (FixedRowCount), or fits as many columns as
// the width allows (Flexible). The block of cells is placed by childAlignment within
// the padded rectangle. Each child gets anchors at the top-left corner and
// sizeDelta = cellSize. Its preferred size (for a ContentSizeFitter) is the size the
// cells need, padding included.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class GridLayoutGroup : public Component, public ILayoutGroup, public ILayoutElement {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  RectOffset padding;
  Corner startCorner = Corner::UpperLeft;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  Constraint constraint = Constraint::FixedColumnCount;
  int constraintCount = 2;

  void Awake() override;
  void ArrangeChildren() override;
  float minWidth() override;
  float minHeight() override;
  float preferredWidth() override;
  float preferredHeight() override;

 private:
  std::vector<RectTransform*> Children() const;
  int Columns(int count, float width) const;
};

}  // namespace engine
