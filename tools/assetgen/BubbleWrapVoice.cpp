#include "tools/assetgen/BubbleWrapVoice.h"

#include <cmath>

#include "tools/assetgen/SoundMath.h"
#include "tools/assetgen/SvFilter.h"

using sound::Exp;
using sound::kRate;

BubbleWrapVoice::BubbleWrapVoice(uint64_t seed) : rng_(seed, 11) {}

SampleBuffer BubbleWrapVoice::Pop(int variant) {
  const bool big = variant == 2;
  const double lengthSec = big ? 0.15 : 0.12;
  const double bodyHz = big ? 820 : 1150;
  const double t0 = 0.0015;
  SampleBuffer out(SampleBuffer::Frames(lengthSec));

  // The air cavity rings through a tight resonance that drops as the film tears open,
  // excited by a very short noise burst; escaping air hisses above it.
  SvFilter cavity, air;
  air.Tune(3000, 0.7071);
  double airGain = SvFilter::HighNoiseGain(3000);
  for (int i = 0; i < out.size(); ++i) {
    double t = i / kRate - t0;
    double noise = rng_.Range(-1, 1);
    double burst = t >= 0 ? sound::EaseOut(t / 0.0004) * Exp(-t / 0.004) : 0;
    double hz = bodyHz * (1 + 0.25 * Exp(-(t > 0 ? t : 0) / 0.008));
    cavity.Tune(hz, 12);
    double ring = cavity.Process(noise * burst).band * SvFilter::BandNoiseGain(hz, 12);
    double puff = t >= 0 ? sound::EaseOut(t / 0.001) * Exp(-t / 0.012) : 0;
    out[i] = 0.3 * ring + 0.06 * puff * air.Process(noise).high * airGain;
  }
  // The crack: two very short bright grains.
  out.AddGrain(rng_, t0, 0.0012, big ? 3800 : 4600, 0.7, 1.0, false);
  out.AddGrain(rng_, t0 + 0.0002, 0.0006, 8000, 0.7, 0.6, false);
  // Film modes and the thump of the flattened bubble.
  out.AddBlip(t0, bodyHz, big ? 0.022 : 0.018, 0.45, -0.05, false);
  out.AddBlip(t0, bodyHz * 2.3, 0.007, 0.22, -0.05, false);
  out.AddBlip(t0, big ? 140 : 170, 0.012, 0.35, -0.05, false);
  out.FinishOneShot(1.4);
  return out;
}

SampleBuffer BubbleWrapVoice::Rub(int variant) {
  const double loopSecWanted = variant == 2 ? 1.5 : 1.2;
  const int bumps = variant == 2 ? 11 : 9;  // bubbles passed per loop
  const int loop = SampleBuffer::Frames(loopSecWanted);
  const int warm = SampleBuffer::Frames(0.1), cross = SampleBuffer::Frames(0.1);
  const double loopSec = double(loop) / kRate;
  const double rustleHz = variant == 2 ? 2500 : 2900;
  double phase = rng_.NextDouble();
  // Where the finger passes over a bubble (in loop periods): about evenly spaced, but
  // not like clockwork.
  double at[16];
  for (int b = 0; b < bumps; ++b) {
    double jitter = rng_.Range(-0.2, 0.2);
    at[b] = (b + jitter) / bumps;
  }
  // Loudest over a bubble, quieter between; distances wrap around the loop.
  auto overBubble = [&](double t) {
    double u = t / loopSec, best = 0;
    for (int b = 0; b < bumps; ++b) {
      double d = shade::WrapDelta(u - at[b]) * bumps * 2;  // +-1 at half the spacing
      if (d > -1 && d < 1) {
        double c = 0.5 + 0.5 * sound::CosTurns(0.5 * d);
        if (c * c * c > best) best = c * c * c;
      }
    }
    return best;
  };
  auto pressure = [&](double t) { return 0.7 + 0.3 * sound::SinTurns(2 * t / loopSec + phase); };

  SampleBuffer bed(warm + loop + cross);
  SvFilter rustle, hiss;
  hiss.Tune(6000, 0.7071);
  double rustleGain = SvFilter::BandNoiseGain(rustleHz, 1.2), hissGain = SvFilter::HighNoiseGain(6000);
  rustle.Tune(rustleHz, 1.2);
  for (int i = 0; i < bed.size(); ++i) {
    double t = double(i - warm) / kRate;
    double noise = rng_.Range(-1, 1);
    double level = pressure(t) * (0.35 + 0.65 * overBubble(t));
    bed[i] = 0.15 * level * (rustle.Process(noise).band * rustleGain + 0.3 * hiss.Process(noise).high * hissGain);
  }
  SampleBuffer head(loop + cross);
  for (int i = 0; i < head.size(); ++i) head[i] = bed[warm + i];
  SampleBuffer out = head.Loop(loop, cross);

  // A rubbery squeak as the finger rides over each bubble.
  for (int b = 0; b < bumps; ++b) {
    double hz = rng_.Range(700, 1100);
    double amp = rng_.Range(0.15, 0.45);
    double t = at[b] * loopSec;
    out.AddBlip(t, hz, 0.012, amp * pressure(t), 0.2, true);
  }
  // Crinkle ticks of the film.
  const double slot = 0.0005;
  for (int k = 0; k < int(loopSec / slot); ++k) {
    double t = k * slot;
    double u = rng_.NextDouble();
    if (u >= 120 * slot * (0.3 + 0.7 * overBubble(t))) continue;
    double length = rng_.Range(0.0002, 0.001);
    double hz = rng_.Range(3000, 8000);
    double size = rng_.NextDouble();
    out.AddGrain(rng_, t, length, hz, 1.5, 0.12 * (0.1 + 0.9 * size * size), true);
  }
  out.FinishLoop(1.2);
  return out;
}

SampleBuffer BubbleWrapVoice::Lift(int variant) {
  const double lengthSec = variant == 2 ? 0.38 : 0.32;
  const double springAt = variant == 2 ? 0.035 : 0.028;
  SampleBuffer out(SampleBuffer::Frames(lengthSec));

  SvFilter low, air;
  low.Tune(variant == 2 ? 420 : 520, 0.9);
  air.Tune(2500, 0.7071);
  double lowGain = SvFilter::LowNoiseGain(variant == 2 ? 420 : 520), airGain = SvFilter::HighNoiseGain(2500);
  for (int i = 0; i < out.size(); ++i) {
    double t = i / kRate;
    double since = t - springAt;
    double noise = rng_.Range(-1, 1);
    double spring = since >= 0 ? sound::EaseOut(since / 0.005) * Exp(-since / 0.06) : 0;
    // Air moving under the film, fading over the whole clip.
    double breath = sound::EaseOut(t / 0.01) * Exp(-t / 0.13);
    out[i] = 0.3 * spring * low.Process(noise).low * lowGain + 0.05 * breath * air.Process(noise).high * airGain;
  }
  // Crinkle as the film unsticks: dense at first, thinning out.
  const double slot = 0.00025;
  for (int k = 0; k < int(0.06 / slot); ++k) {
    double t = k * slot;
    double u = rng_.NextDouble();
    if (u >= 500 * slot * Exp(-t / 0.02)) continue;
    double length = rng_.Range(0.0002, 0.0012);
    double hz = rng_.Range(2000, 7000);
    double size = rng_.NextDouble();
    out.AddGrain(rng_, t, length, hz, 1.3, 0.2 * (0.15 + 0.85 * size * size), false);
  }
  out.AddBlip(springAt, variant == 2 ? 210 : 250, 0.03, 0.3, 0.05, false);
  out.AddBlip(springAt + 0.03, variant == 2 ? 1300 : 1600, 0.006, 0.12, 0.1, false);
  out.FinishOneShot(1.0);
  return out;
}
