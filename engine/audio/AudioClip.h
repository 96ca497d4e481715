#pragma once
// Decoded sound: interleaved float samples in [-1, 1].
//
// Built-in clips are resources "X" stored as "X.wav" (PCM 8/16/24/32-bit integer or
// 32/64-bit float) or "X.ogg" (Vorbis); the .wav file wins when both exist. Files
// over kMaxFileBytes, streams over kMaxSeconds, more than kMaxChannels channels or a
// rate outside [kMinFrequency, kMaxFrequency] are refused with a log line. The
// loader is added to a Resources with RegisterLoader (the audio system does this
// when it is installed). Main thread only, like Resources.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

class Resources;

class AudioClip : public Asset {
 public:
  static constexpr size_t kMaxFileBytes = 64u << 20;
  static constexpr double kMaxSeconds = 600;
  static constexpr int kMaxChannels = 8;
  static constexpr int kMinFrequency = 1000;
  static constexpr int kMaxFrequency = 384000;

  int frequency = 44100;  // samples per second and channel
  int channels = 2;
  std::vector<float> samples;  // frames one after the other, channels interleaved

  // Duration in seconds.
  float length() const {
    if (frequency <= 0 || channels <= 0) return 0;
    return float(samples.size() / size_t(channels)) / float(frequency);
  }
  size_t frameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }

  // A clip from samples made in code (tests, generated sounds).
  static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels, std::vector<float> samples);

  // Decoders over a whole file's bytes. False with `error` on malformed or refused
  // input; `out` is left unchanged then.
  static bool DecodeWav(std::string_view bytes, AudioClip& out, std::string& error);
  static bool DecodeOgg(std::string_view bytes, AudioClip& out, std::string& error);

  // Adds the clip loader ("X" -> "X.wav" or "X.ogg") to `resources`.
  static void RegisterLoader(Resources& resources);
};

}  // namespace engine
