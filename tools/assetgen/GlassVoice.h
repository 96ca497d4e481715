#pragma once
// Sounds of the glass-wiping game: a fingertip touching, wiping and leaving a pane.

#include <cstdint>

#include "tools/assetgen/Pcg32.h"
#include "tools/assetgen/SampleBuffer.h"

class GlassVoice {
 public:
  explicit GlassVoice(uint64_t seed);

  // A soft fingertip thud with the faint ring of the pane.
  SampleBuffer Touch();
  // A soft wipe with a squeak coming and going; seamless as a loop.
  SampleBuffer Wipe();
  // A short rising squeak as the skin lets go, a suction tick and a faint ring.
  SampleBuffer Lift();

 private:
  Pcg32 rng_;
};
