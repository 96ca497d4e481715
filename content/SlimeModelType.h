#pragma once
// Kind of a catalog slime, stored as a 32-bit integer in the catalog file.

#include <cstdint>

enum class SlimeModelType : int32_t {
  Normal = 0,   // a plain soft-body slime
  Mixture = 1,  // a slime with inner objects (stars, diamonds, coins), see SlimeData::mixObjects
  ASMR = 2,     // opened like Normal by the home page
};
