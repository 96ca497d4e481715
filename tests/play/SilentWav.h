#pragma once
// Clips for the sound tests' asset folders.

#include <cmath>
#include <cstdint>
#include <string>

namespace playtest {

// A silent 16-bit mono WAV of `seconds` at 8000 Hz.
inline std::string SilentWav(double seconds) {
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
  };
  uint32_t frames = uint32_t(std::lround(seconds * 8000));
  std::string s = "RIFF";
  put(s, 36 + frames * 2, 4);
  s += "WAVEfmt ";
  put(s, 16, 4);
  put(s, 1, 2);
  put(s, 1, 2);
  put(s, 8000, 4);
  put(s, 16000, 4);
  put(s, 2, 2);
  put(s, 16, 2);
  s += "data";
  put(s, frames * 2, 4);
  s += std::string(frames * 2, '\0');
  return s;
}

}  // namespace playtest
