#pragma once
// A note that goes away by itself: each time its object becomes active it shows fully,
// stays for `delay` seconds, fades out over `duration` seconds through its CanvasGroup
// (added when the object has none) and then deactivates its object. Deactivated
// earlier, it stops where it is. Main thread only.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup;

class FadeAway : public Component {
 public:
  float delay = 3;
  float duration = 0.5f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<CanvasGroup> group_;
};

}  // namespace engine
