#pragma once
// Decoded sound: interleaved float samples in [-1, 1].

#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  int frequency = 44100;  // samples per second and channel
  int channels = 2;
  std::vector<float> samples;  // frames one after the other, channels interleaved

  // Duration in seconds.
  float length() const {
    if (frequency <= 0 || channels <= 0) return 0;
    return float(samples.size() / size_t(channels)) / float(frequency);
  }
};

}  // namespace engine
