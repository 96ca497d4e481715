#pragma once
// A light source. Only directional lights exist: they shine along the object's
// forward axis from infinitely far away. Renderers use the first active one.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 0.97f, 0.92f, 1};  // sRGB
  float intensity = 1;

  // World-space unit vector the light travels along (the object's forward).
  Vector3 direction() const;
};

}  // namespace engine
