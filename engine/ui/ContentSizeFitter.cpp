/*
 * Sets the object's size on each constrained axis to the largest finite value reported by its
 * active layout elements.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Awake() { RectTransform::Of(gameObject()); }

void ContentSizeFitter::FitSelf() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  auto measure = [&](int axis, FitMode mode) {
    // Starting at 0 means negative values are ignored, and an object without layout elements
    // shrinks to 0 on a constrained axis.
    float size = 0;
    for (auto& c : gameObject()->components()) {
      // Elements are found by interface, so any component type that implements ILayoutElement
      // takes part.
      auto* e = dynamic_cast<ILayoutElement*>(c.get());
      if (!e || !c->isActiveAndEnabled()) continue;
      float v = axis == 0 ? (mode == FitMode::MinSize ? e->minWidth() : e->preferredWidth())
                          : (mode == FitMode::MinSize ? e->minHeight() : e->preferredHeight());
      if (std::isfinite(v)) size = std::max(size, v);
    }
    return size;
  };
  // Width first: a wrapped text's height depends on it.
  if (horizontalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(0, measure(0, horizontalFit));
  if (verticalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(1, measure(1, verticalFit));
}

}  // namespace engine
