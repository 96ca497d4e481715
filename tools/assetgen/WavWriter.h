#pragma once
// RIFF/WAVE files of 16-bit PCM.

#include <string>
#include <vector>

class WavWriter {
 public:
  // A mono file at `sampleRate` Hz. Samples are in [-1, 1] (clamped outside), scaled by
  // 32767 and rounded to nearest.
  static std::string Mono16(const std::vector<double>& samples, int sampleRate);
};
