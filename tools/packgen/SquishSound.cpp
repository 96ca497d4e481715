/*
 * Synthesizes a clip sample by sample and wraps it in a WAV header. One random sequence, seeded
 * from the sound name and variant, first picks length, cutoffs and pops and then supplies the
 * noise, so the same arguments give the same clip. The order of the draws is therefore part of the
 * result.
 */
#include "tools/packgen/SquishSound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/packgen/PackTexture.h"

namespace {

// WAV numbers are little-endian; writing byte by byte gives that on any machine.
void Put16(std::string& out, uint16_t v) {
  out += char(v & 0xff);
  out += char(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
}

}  // namespace

std::string SquishSound::Wav(std::string_view sound, int variant) {
  uint32_t state = PackTexture::Hash(sound) ^ (uint32_t(variant) * 0x9e3779b9U);
  auto rand01 = [&] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state & 0xffffff) / double(0x1000000);
  };
  // This draw is discarded. Dropping the line would shift every later one and change every clip.
  rand01();
  // 0.16 to 0.28 s, so 3528 samples or more at this rate.
  const double seconds = 0.16 + 0.12 * rand01();
  const double startCutoff = 1800 + 1800 * rand01();
  const double endCutoff = 250 + 250 * rand01();
  const int pops = 2 + int(rand01() * 3);
  const int count = int(seconds * kSampleRate);

  std::vector<double> popAt(pops), popLen(pops);
  for (int i = 0; i < pops; ++i) {
    // Pops start between 15 % and 85 % of the clip and last 8 to 20 ms, so even the latest one
    // ends inside it.
    popAt[i] = (0.15 + 0.7 * rand01()) * seconds;
    popLen[i] = 0.008 + 0.012 * rand01();
  }

  std::vector<int16_t> pcm(static_cast<size_t>(count));
  double low1 = 0, low2 = 0;
  for (int i = 0; i < count; ++i) {
    double t = double(i) / kSampleRate;
    double progress = t / seconds;
    // Two cascaded one-pole low-passes, cutoff sliding down: a wet, closing squish.
    double cutoff = startCutoff * std::pow(endCutoff / startCutoff, progress);
    // Turns the cutoff in Hz into the share of the gap closed per sample: 2400 Hz gives about 0.5,
    // lower cutoffs less.
    double a = 1 - std::exp(-6.283185307179586 * cutoff / kSampleRate);
    double noise = rand01() * 2 - 1;
    low1 += a * (noise - low1);
    low2 += a * (low1 - low2);
    // A 6 ms ramp avoids a click at the start, and the decay leaves about 1 % at the end.
    double envelope = std::min(1.0, t / 0.006) * std::exp(-4.5 * progress);
    double sample = low2 * envelope * 2.2;
    for (int p = 0; p < pops; ++p) {
      double d = t - popAt[p];
      if (d >= 0 && d < popLen[p]) sample += (rand01() * 2 - 1) * 0.25 * std::exp(-d / (popLen[p] * 0.3));
    }
    // Clamping comes first, so the result stays within 30000 and cannot overflow 16 bits.
    pcm[static_cast<size_t>(i)] = int16_t(std::lround(std::clamp(sample, -1.0, 1.0) * 30000));
  }

  std::string out;
  uint32_t dataBytes = uint32_t(pcm.size() * 2);
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  // Bytes per second: one channel of 2 bytes per sample.
  Put32(out, kSampleRate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int16_t s : pcm) Put16(out, uint16_t(s));
  return out;
}
