#pragma once
// Sizes its own RectTransform to what its content needs, per axis: MinSize or
// PreferredSize of the layout elements on the same object (a GridLayoutGroup, a Text,
// an Image; the largest when there are several). Used for a scroll view's content
// whose height follows its grid of children.

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Awake() override;
  void FitSelf() override;
};

}  // namespace engine
