/*
 * Awake makes sure the object has a RectTransform, adding one when missing.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void GraphicRaycaster::Awake() { RectTransform::Of(gameObject()); }

}  // namespace engine
