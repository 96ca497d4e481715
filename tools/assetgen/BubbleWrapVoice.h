#pragma once
// Sounds of the bubble-wrap game: the pops of its bubbles and the finger pressing,
// rubbing over and lifting off the plastic, each in two variants.

#include <cstdint>

#include "tools/assetgen/Pcg32.h"
#include "tools/assetgen/SampleBuffer.h"

class BubbleWrapVoice {
 public:
  explicit BubbleWrapVoice(uint64_t seed);

  // variant is 1 or 2 (2: a bigger, lower bubble).
  // A sharp crack, then the short ringing body of the burst bubble and a puff of air.
  SampleBuffer Pop(int variant);
  // Rustling plastic with a rubbery squeak over each bubble passed; seamless as a loop.
  SampleBuffer Rub(int variant);
  // A crinkle as the film lets go, then the soft spring-back of the plastic.
  SampleBuffer Lift(int variant);

 private:
  Pcg32 rng_;
};
