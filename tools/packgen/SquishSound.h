#pragma once
// Short squish clips for packages whose sound has no recorded clips yet: a burst of
// low-passed noise with a falling cutoff and a few wet pops, different per sound name
// and variant. 16-bit mono PCM WAV.

#include <string>
#include <string_view>

class SquishSound {
 public:
  static constexpr int kSampleRate = 22050;
  // WAV file bytes of variant `variant` (1, 2, 3, ...) of sound `sound`.
  static std::string Wav(std::string_view sound, int variant);
};
