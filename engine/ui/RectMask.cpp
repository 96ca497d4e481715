/*
 * Awake makes sure the object has a RectTransform, adding one when missing.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void RectMask::Awake() { RectTransform::Of(gameObject()); }

}  // namespace engine
