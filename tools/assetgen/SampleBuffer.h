#pragma once
// Mono sound being built, in floating point at sound::kRate. Besides plain access it
// stamps the small events the clips are made of (bubble blips, noise grains) and does
// the finishing steps (DC removal, fades, loop forming, peak normalising).
//
// "wrap" stamps continue past the end at the start, for clips that loop.

#include <cstddef>
#include <vector>

#include "tools/assetgen/Pcg32.h"

class SampleBuffer {
 public:
  // Peak of a finished clip: -1 dBFS.
  static constexpr double kPeak = 0.8912509381337456;

  explicit SampleBuffer(int frames = 0) : s_(size_t(frames > 0 ? frames : 0), 0.0) {}

  // Whole frames in `seconds` (rounded to nearest).
  static int Frames(double seconds);

  int size() const { return int(s_.size()); }
  double& operator[](int i) { return s_[size_t(i)]; }
  double operator[](int i) const { return s_[size_t(i)]; }
  const std::vector<double>& samples() const { return s_; }

  // Adds `v` at frame i; outside the buffer it is dropped, or wrapped when `wrap`.
  void Add(int i, double v, bool wrap);

  // Damped sine starting at phase 0 at `startSec`: amplitude `amp` decaying by 1/e every
  // `tauSec`, pitch rising by `chirp` times `freqHz` per tau (0 = steady).
  // A rising damped sine is the sound of one small bubble.
  void AddBlip(double startSec, double freqHz, double tauSec, double amp, double chirp, bool wrap);
  // Short burst of noise from `rng` (one draw per frame) through a band-pass at
  // `centreHz`: a crackle. `lengthSec` is its whole length.
  void AddGrain(Pcg32& rng, double startSec, double lengthSec, double centreHz, double q, double amp, bool wrap);

  // One-pole high-pass at `hz`. With `periodic` the buffer is treated as one period of
  // a loop, so the filter state at the start is the one the end leaves.
  void DcBlock(double hz, bool periodic);
  // Two-pole low-pass at `hz`; `periodic` as for DcBlock.
  void LowPass(double hz, bool periodic);
  void RemoveMean();
  // Linear ramps from silence over the first `inSec` and to silence over the last `outSec`.
  void FadeEdges(double inSec, double outSec);
  // Soft saturation: x -> tanh(drive x) / tanh(drive) after scaling the peak to 1.
  void Saturate(double drive);

  // One period of `loopFrames` from a buffer at least loopFrames + crossFrames long:
  // the frames past the loop are crossfaded (equal power) into its head, so the last
  // frame runs on into the first as in the source.
  SampleBuffer Loop(int loopFrames, int crossFrames) const;
  // For a loop: turns it so that it starts at the quietest near-zero crossing, where a
  // player starting it cold clicks least. The sound of the loop is unchanged.
  void RotateToQuietStart();

  // Last steps of a clip: DC removal, saturation by `drive`, edge fades (one-shots) or a
  // quiet start (loops), then the peak set to kPeak.
  void FinishOneShot(double drive);
  void FinishLoop(double drive);

  double Peak() const;
  // Scales so the largest |sample| is `peak`. Silence stays silence.
  void Normalize(double peak);

 private:
  std::vector<double> s_;
};
