// The built-in sound clips in assets/Audio: every sound the catalog, the mixture slimes
// and the two mini games play is there as a 44.1 kHz 16-bit mono WAV with a sensible
// length and level, and the looped slide clips join end to start without a jump.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/util/Paths.h"

namespace {

const std::string kAssets = SLIMETOY_ASSETS_DIR;

enum class Kind { Press, Slide, Release, Pop };

struct ClipEntry {
  std::string path;  // under assets/
  Kind kind;
};

struct Wav {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<double> samples;  // in [-1, 1)
};

uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// Reads a PCM WAV: walks the RIFF chunks, takes "fmt " and "data". Fails the test on
// anything malformed.
void ReadWav(const std::string& path, Wav& wav) {
  std::string b;
  ASSERT_TRUE(engine::ReadFileLimited(path, 8u << 20, b)) << "cannot read " << path;
  ASSERT_GE(b.size(), 12u);
  ASSERT_EQ(b.compare(0, 4, "RIFF"), 0);
  ASSERT_EQ(b.compare(8, 4, "WAVE"), 0);
  ASSERT_EQ(U32(b, 4), b.size() - 8) << "RIFF size";
  bool haveFmt = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    size_t size = U32(b, at + 4);
    size_t body = at + 8;
    ASSERT_LE(body + size, b.size()) << "chunk " << id << " runs past the end";
    if (id == "fmt ") {
      ASSERT_GE(size, 16u);
      EXPECT_EQ(U16(b, body), 1) << "not integer PCM";
      wav.channels = U16(b, body + 2);
      wav.rate = int(U32(b, body + 4));
      wav.bits = U16(b, body + 14);
      EXPECT_EQ(U32(b, body + 8), uint32_t(wav.rate * wav.channels * wav.bits / 8)) << "byte rate";
      EXPECT_EQ(U16(b, body + 12), wav.channels * wav.bits / 8) << "block align";
      haveFmt = true;
    } else if (id == "data") {
      ASSERT_TRUE(haveFmt) << "data before fmt";
      ASSERT_EQ(wav.bits, 16);
      ASSERT_EQ(size % 2, 0u);
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = int16_t(U16(b, body + 2 * i)) / 32768.0;
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  ASSERT_TRUE(haveFmt && haveData) << path << " lacks fmt or data";
}

// The sound base names of the built-in catalog, and those of the mixture slimes.
std::set<std::string> SlimeSounds() {
  std::string text;
  EXPECT_TRUE(engine::ReadFileLimited(kAssets + "/Android_resource_v2.json", 1u << 20, text));
  nlohmann::json catalog = nlohmann::json::parse(text, nullptr, false);
  EXPECT_TRUE(catalog.is_object());
  std::set<std::string> names = {"starbox", "mixdiamond", "mixsequin"};
  if (catalog.is_object())
    for (const auto& entry : catalog["slime"]) names.insert(entry.at("sound").get<std::string>());
  return names;
}

std::vector<ClipEntry> AllClips() {
  std::vector<ClipEntry> clips;
  for (const std::string& b : SlimeSounds()) {
    std::string dir = "Audio/" + b + "/" + b;
    clips.push_back({dir + "_1.wav", Kind::Press});
    clips.push_back({dir + "_2.wav", Kind::Slide});
    clips.push_back({dir + "_3.wav", Kind::Release});
  }
  for (const char* v : {"_1", "_2"}) {
    clips.push_back({std::string("Audio/bubble/bubble_1") + v + ".wav", Kind::Pop});
    clips.push_back({std::string("Audio/bubble/bubble_2") + v + ".wav", Kind::Slide});
    clips.push_back({std::string("Audio/bubble/bubble_3") + v + ".wav", Kind::Release});
  }
  clips.push_back({"Audio/glass/glass_1.wav", Kind::Press});
  clips.push_back({"Audio/glass/glass_2.wav", Kind::Slide});
  clips.push_back({"Audio/glass/glass_3.wav", Kind::Release});
  return clips;
}

struct Seconds {
  double lo, hi;
};

Seconds LengthOf(Kind kind) {
  switch (kind) {
    case Kind::Press:
      return {0.25, 0.5};
    case Kind::Release:
      return {0.3, 0.6};
    case Kind::Slide:
      return {1.0, 2.0};
    case Kind::Pop:
      break;
  }
  return {0.08, 0.2};
}

double Peak(const std::vector<double>& s) {
  double p = 0;
  for (double x : s) p = std::fabs(x) > p ? std::fabs(x) : p;
  return p;
}

TEST(SoundAssetsTest, EveryClipIsAValidMonoClipOfItsLengthAndLevel) {
  // The catalog must have been read, or only the game clips would be looked at.
  ASSERT_GT(SlimeSounds().size(), 3u);
  for (const ClipEntry& clip : AllClips()) {
    SCOPED_TRACE(clip.path);
    Wav wav;
    ReadWav(kAssets + "/" + clip.path, wav);
    if (HasFatalFailure()) return;
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.bits, 16);
    ASSERT_FALSE(wav.samples.empty());

    double seconds = double(wav.samples.size()) / 44100;
    Seconds length = LengthOf(clip.kind);
    EXPECT_GE(seconds, length.lo);
    EXPECT_LE(seconds, length.hi);

    double peak = Peak(wav.samples);
    double peakDb = 20 * std::log10(peak > 0 ? peak : 1e-9);
    EXPECT_GE(peakDb, -3.0);
    EXPECT_LE(peakDb, -0.5);

    double sum = 0;
    for (double x : wav.samples) sum += x;
    EXPECT_LT(std::fabs(sum / double(wav.samples.size())), 0.01 * peak) << "DC offset";

    // No dead stretch in the body of the clip (one-shots may fade out at the end).
    const size_t window = 882;  // 20 ms
    size_t bodyEnd = clip.kind == Kind::Slide ? wav.samples.size() : wav.samples.size() * 6 / 10;
    for (size_t start = 0; start + window <= bodyEnd; start += window) {
      double e = 0;
      for (size_t i = start; i < start + window; ++i) e += wav.samples[i] * wav.samples[i];
      double rms = std::sqrt(e / double(window));
      EXPECT_GT(rms, peak * 0.003) << "near silence at " << start / 44.1 << " ms";
    }

    if (clip.kind == Kind::Slide) {
      // Played in a loop: the last sample runs on into the first.
      const std::vector<double>& s = wav.samples;
      double seam = std::fabs(s.back() - s.front());
      EXPECT_LT(seam, 0.05 * peak) << "seam jump " << s.back() << " -> " << s.front();
    }
  }
}

TEST(SoundAssetsTest, EveryClipHasItsOwnSound) {
  // Copies of one clip under several names would make the slimes sound alike.
  std::set<std::string> seen;
  for (const ClipEntry& clip : AllClips()) {
    std::string bytes;
    ASSERT_TRUE(engine::ReadFileLimited(kAssets + "/" + clip.path, 8u << 20, bytes)) << clip.path;
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_TRUE(seen.insert(bytes.substr(44)).second) << clip.path << " repeats another clip";
  }
}

}  // namespace
