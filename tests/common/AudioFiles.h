#pragma once
// Sound files made in memory for tests, benchmarks and fuzz seeds: Ogg streams through
// libavcodec's encoders and plain PCM WAV files.

#include <string>
#include <vector>

namespace testing_support {

// `interleaved` (frames one after the other) encoded with the libavcodec encoder
// `encoder` ("libvorbis", "flac", "libopus") into an Ogg stream; empty (with `error`
// set) on failure.
std::string OggFile(const std::string& encoder, int channels, int rate, const std::vector<float>& interleaved,
                    std::string* error = nullptr);

// A RIFF/WAVE file of integer PCM with `bits` 8 or 16 per sample.
std::string WavFile(int channels, int rate, int bits, const std::vector<float>& interleaved);

// `frames` frames of silence, `channels` wide.
inline std::vector<float> Silence(int channels, size_t frames) { return std::vector<float>(frames * size_t(channels)); }

}  // namespace testing_support
