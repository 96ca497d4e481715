#pragma once
// Fades and switches a UI subtree: `alpha` multiplies the alpha of every graphic
// below (with the alphas of enclosing groups), `interactable` false makes the
// selectables below ignore input, and `blocksRaycasts` false lets pointers pass
// through the subtree's graphics to what is behind. With ignoreParentGroups the
// groups above do not apply.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether the groups from `object` upwards allow interaction.
  static bool AllowsInteraction(const GameObject* object);
};

}  // namespace engine
