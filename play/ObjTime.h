#pragma once
// A bubble under a finger and when the finger first reached it.

#include "engine/core/GameObject.h"

struct ObjTime {
  engine::Ref<engine::GameObject> obj;  // the cell
  double startTime = 0;                 // game time of the first touch, seconds
};
