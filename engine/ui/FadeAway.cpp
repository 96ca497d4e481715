/*
 * Awake caches the CanvasGroup that OnEnable fades; the tween is keyed by that group, so OnDisable
 * can kill it.
 */
#include "engine/ui/FadeAway.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void FadeAway::Awake() {
  CanvasGroup* group = GetComponent<CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<CanvasGroup>();
  group_ = group;
}

void FadeAway::OnEnable() {
  CanvasGroup* group = group_.get();
  if (!group) return;
  Tween::Kill(group);
  // An earlier fade may have left alpha below 1.
  group->alpha = 1;
  // The object may be gone when the fade completes, hence a Ref checked in the callback.
  Ref<GameObject> self(gameObject());
  Tween::Fade(group, 0, duration).SetDelay(delay).OnComplete([self] {
    if (GameObject* o = self.get()) o->SetActive(false);
  });
}

void FadeAway::OnDisable() {
  if (CanvasGroup* group = group_.get()) Tween::Kill(group);
}

}  // namespace engine
