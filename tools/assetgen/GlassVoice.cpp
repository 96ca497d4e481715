#include "tools/assetgen/GlassVoice.h"

#include <cmath>

#include "tools/assetgen/SoundMath.h"
#include "tools/assetgen/SvFilter.h"

using sound::Exp;
using sound::kRate;
using sound::SinTurns;

namespace {

// Stick-slip squeak of skin on glass at `phase` turns of its fundamental: a few
// harmonics falling off as h^-1.5.
double SqueakWave(double phase) {
  double sum = 0;
  for (int h = 1; h <= 7; ++h) {
    double p = h * phase;
    sum += SinTurns(p - std::floor(p)) / (h * std::sqrt(double(h)));
  }
  return sum;
}

// Modes of a small pane (Hz, 1/e time, level), the ring heard under a touch.
struct Mode {
  double hz, tauSec, level;
};
constexpr Mode kPane[] = {{1870, 0.09, 0.25}, {3130, 0.06, 0.18}, {4690, 0.04, 0.12}, {6950, 0.03, 0.07}};

}  // namespace

GlassVoice::GlassVoice(uint64_t seed) : rng_(seed, 13) {}

SampleBuffer GlassVoice::Touch() {
  SampleBuffer out(SampleBuffer::Frames(0.35));
  const double t0 = 0.002;
  SvFilter thud, rub;
  thud.Tune(260, 0.9);
  rub.Tune(1500, 0.9);
  double thudGain = SvFilter::LowNoiseGain(260), rubGain = SvFilter::BandNoiseGain(1500, 0.9);
  double squeakPhase = 0;
  for (int i = 0; i < out.size(); ++i) {
    double t = i / kRate - t0;
    double noise = rng_.Range(-1, 1);
    double hit = t >= 0 ? sound::EaseOut(t / 0.002) * Exp(-t / 0.03) : 0;
    double skin = t >= 0 ? sound::EaseOut(t / 0.004) * Exp(-t / 0.08) : 0;
    // The first instant of skin grabbing the glass.
    double grab = t >= 0 && t < 0.04 ? sound::SinTurns(t / 0.08) : 0;
    out[i] = 0.3 * hit * thud.Process(noise).low * thudGain + 0.05 * skin * rub.Process(noise).band * rubGain +
             0.08 * grab * grab * SqueakWave(squeakPhase);
    squeakPhase += 900 / kRate;
    squeakPhase -= std::floor(squeakPhase);
  }
  for (const Mode& m : kPane) out.AddBlip(t0, m.hz, m.tauSec, 0.5 * m.level, 0, false);
  out.FinishOneShot(1.0);
  return out;
}

SampleBuffer GlassVoice::Wipe() {
  const int loop = SampleBuffer::Frames(1.6);
  const int warm = SampleBuffer::Frames(0.1), cross = SampleBuffer::Frames(0.12);
  const double loopSec = double(loop) / kRate;
  double strokePhase = rng_.NextDouble();
  double gatePhase = rng_.NextDouble();
  // Two strokes per loop; the squeak sings in two stretches of it.
  auto pressure = [&](double t) { return 0.6 + 0.4 * SinTurns(2 * t / loopSec + strokePhase); };
  auto squeakGate = [&](double t) {
    double s = SinTurns(2 * t / loopSec + gatePhase);
    return s > 0 ? s * s * s : 0.0;
  };

  SampleBuffer bed(warm + loop + cross);
  SvFilter wipe, hiss;
  wipe.Tune(1700, 0.8);
  hiss.Tune(5000, 0.7071);
  double wipeGain = SvFilter::BandNoiseGain(1700, 0.8), hissGain = SvFilter::HighNoiseGain(5000);
  for (int i = 0; i < bed.size(); ++i) {
    double t = double(i - warm) / kRate;
    double noise = rng_.Range(-1, 1);
    bed[i] = 0.12 * pressure(t) * (wipe.Process(noise).band * wipeGain + 0.3 * hiss.Process(noise).high * hissGain);
  }
  SampleBuffer head(loop + cross);
  for (int i = 0; i < head.size(); ++i) head[i] = bed[warm + i];
  SampleBuffer out = head.Loop(loop, cross);

  // The squeak's phase is written out so that it comes back to where it started:
  // a whole number of fundamental cycles per loop, and a vibrato of whole cycles that
  // adds nothing over one loop.
  const double f0 = std::floor(820 * loopSec + 0.5) / loopSec;
  const int vibratoCycles = 5;
  const double vibratoHz = 45;
  const double vibratoTurns = vibratoHz * loopSec / (2 * 3.14159265358979323846 * vibratoCycles);
  SampleBuffer squeak(loop);
  for (int i = 0; i < loop; ++i) {
    double t = i / kRate;
    double phase = f0 * t + vibratoTurns * (1 - sound::CosTurns(vibratoCycles * t / loopSec));
    squeak[i] = 0.35 * squeakGate(t) * SqueakWave(phase - std::floor(phase));
  }
  // The pane's resonance colours the squeak; filtered as a loop so the state at the
  // start matches the end.
  SvFilter pane;
  pane.Tune(2500, 2);
  for (int i = 0; i < loop; ++i) pane.Process(squeak[i]);
  for (int i = 0; i < loop; ++i) out[i] += 0.5 * squeak[i] + 0.5 * pane.Process(squeak[i]).band;
  out.FinishLoop(1.0);
  return out;
}

SampleBuffer GlassVoice::Lift() {
  SampleBuffer out(SampleBuffer::Frames(0.35));
  const double tick = 0.055;
  SvFilter rub;
  rub.Tune(1500, 0.9);
  double rubGain = SvFilter::BandNoiseGain(1500, 0.9);
  double phase = 0;
  for (int i = 0; i < out.size(); ++i) {
    double t = i / kRate;
    double noise = rng_.Range(-1, 1);
    // The skin peels off: the squeak rises in pitch and dies as contact ends.
    double hz = 700 + 600 * sound::EaseOut(t / 0.06);
    double squeak = sound::EaseOut(t / 0.005) * (t < 0.04 ? 1 : Exp(-(t - 0.04) / 0.02));
    double skin = sound::EaseOut(t / 0.01) * Exp(-t / 0.1);
    out[i] = 0.12 * squeak * SqueakWave(phase) + 0.05 * skin * rub.Process(noise).band * rubGain;
    phase += hz / kRate;
    phase -= std::floor(phase);
  }
  out.AddGrain(rng_, tick, 0.0008, 3000, 0.8, 0.2, false);
  for (const Mode& m : kPane) out.AddBlip(tick, m.hz, m.tauSec, 0.25 * m.level, 0, false);
  out.FinishOneShot(1.0);
  return out;
}
