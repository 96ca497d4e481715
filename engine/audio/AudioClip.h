#pragma once
// Decoded sound: interleaved float samples in [-1, 1].
//
// Built-in clips are resources "X" stored as "X.wav" (PCM 8/16/24/32-bit integer or
// 32/64-bit float) or "X.ogg" (Vorbis, Opus or FLAC); the .wav file wins when both
// exist. Both are read by libavformat and decoded by libavcodec, straight from memory.
// Files over kMaxFileBytes, streams over kMaxSeconds or decoding to more than
// kMaxDecodedBytes, more than kMaxChannels channels or a rate outside
// [kMinFrequency, kMaxFrequency] are refused with an error text; decoding stops as
// soon as a cap is passed, so a refused clip never holds more than the cap. The loader
// is added to a Resources with RegisterLoader (the audio system does this when it is
// installed). The decoders touch nothing shared and may run on any thread; the loader
// is main thread only, like Resources.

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
  static constexpr size_t kMaxFileBytes = 16u << 20;
  // Decoded samples of one clip, in bytes: 24 MiB is over a minute of 48 kHz stereo,
  // far more than any slime sound.
  static constexpr size_t kMaxDecodedBytes = 24u << 20;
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

  // Decoders over a whole file's bytes, in time linear in the decoded length. False
  // with `error` on malformed or refused input, or when the samples would take more
  // than `maxDecodedBytes` (at most kMaxDecodedBytes; callers with a smaller budget
  // pass it); `out` is left unchanged then.
  static bool DecodeWav(std::string_view bytes, AudioClip& out, std::string& error,
                        size_t maxDecodedBytes = kMaxDecodedBytes);
  static bool DecodeOgg(std::string_view bytes, AudioClip& out, std::string& error,
                        size_t maxDecodedBytes = kMaxDecodedBytes);
  // Start of the error text of a clip refused for decoding to more than its budget.
  static constexpr std::string_view kTooLargeError = "decodes to more than ";
  // Bytes the samples take.
  size_t decodedBytes() const { return samples.size() * sizeof(float); }

  // Adds the clip loader ("X" -> "X.wav" or "X.ogg") to `resources`.
  static void RegisterLoader(Resources& resources);
};

}  // namespace engine
