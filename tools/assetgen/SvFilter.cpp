#include "tools/assetgen/SvFilter.h"

#include <cmath>

#include "tools/assetgen/SoundMath.h"

void SvFilter::Tune(double cutoffHz, double q) {
  double f = cutoffHz < 10 ? 10 : cutoffHz;
  if (f > 0.45 * sound::kRate) f = 0.45 * sound::kRate;
  // g = tan(pi f / rate); pi f / rate radians is f / (2 rate) turns.
  double turns = f / (2 * sound::kRate);
  double g = sound::SinTurns(turns) / sound::CosTurns(turns);
  k_ = 1 / (q > 0.05 ? q : 0.05);
  a1_ = 1 / (1 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

SvFilter::Out SvFilter::Process(double x) {
  double v3 = x - ic2_;
  double v1 = a1_ * ic1_ + a2_ * v3;
  double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  Out o;
  o.low = v2;
  o.band = k_ * v1;
  o.high = x - k_ * v1 - v2;
  return o;
}

namespace {

// RMS of uniform noise in [-1, 1] over the whole band, and that band in Hz.
constexpr double kNoiseRms = 0.57735026918962576;
constexpr double kNyquist = 0.5 * sound::kRate;

double GainForBandwidth(double hz) {
  if (hz < 1) hz = 1;
  return 1 / (kNoiseRms * std::sqrt(hz / kNyquist));
}

}  // namespace

// Equivalent noise bandwidths: pi/2 f/q for the band-pass, about 1.11 f for the
// low-pass and what is left above f for the high-pass.
double SvFilter::BandNoiseGain(double hz, double q) { return GainForBandwidth(1.5707963267948966 * hz / q); }
double SvFilter::LowNoiseGain(double hz) { return GainForBandwidth(1.11 * hz); }
double SvFilter::HighNoiseGain(double hz) { return GainForBandwidth(hz < kNyquist ? kNyquist - hz : 1); }
