#pragma once
// One small object floating inside a mixture slime (a star, a diamond, a sequin):
// the scene object, the vertex of the slime sheet it rides on and the direction its
// tilt is measured from.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

struct InternalObject {
  // The created object, a child of the slime object; none once it is destroyed.
  engine::Ref<engine::GameObject> entity;
  // Index of the vertex of the slime mesh it follows.
  int index = 0;
  // Three whole-number angles (degrees, 0 to 359): the object's first world rotation
  // as Euler angles, and read as a direction the vector that each step turns into the
  // vertex normal.
  engine::Vector3 startRoataion{0};
};
