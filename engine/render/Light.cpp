/*
 * Derives the light's unit direction from its transform's forward axis, computed afresh on each
 * call.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace engine {

Vector3 Light::direction() const { return Normalized(transform()->forward()); }

}  // namespace engine
