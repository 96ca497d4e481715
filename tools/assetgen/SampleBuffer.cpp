/*
 * Builds a mono clip by summing decaying sines and filtered noise bursts into one array of
 * doubles, then conditions that array in place. Both kinds of event go through Add, which decides
 * whether a frame outside the buffer is dropped or wrapped. The finishing chains depend on their
 * order: the earlier steps change the level, so the peak is set last. A loop gets no edge fades,
 * as they would leave a dip at its seam.
 */
#include "tools/assetgen/SampleBuffer.h"

#include <cmath>

#include "tools/assetgen/SoundMath.h"
#include "tools/assetgen/SvFilter.h"

using sound::kRate;

int SampleBuffer::Frames(double seconds) { return int(std::floor(seconds * kRate + 0.5)); }

void SampleBuffer::Add(int i, double v, bool wrap) {
  int n = size();
  if (n == 0) return;
  if (i < 0 || i >= n) {
    if (!wrap) return;
    // The remainder keeps the sign of i: with n = 100, i = -130 gives -30 here and 70 after the
    // correction.
    i %= n;
    if (i < 0) i += n;
  }
  s_[size_t(i)] += v;
}

void SampleBuffer::AddBlip(double startSec, double freqHz, double tauSec, double amp, double chirp, bool wrap) {
  int start = Frames(startSec);
  // After seven time constants the envelope is down to e^-7, about 0.0009 of amp; the taper over
  // the last seventh brings the rest to zero.
  int len = int(tauSec * 7 * kRate) + 1;
  int attack = Frames(0.0002) + 1;
  int taper = len / 7 + 1;
  double decay = sound::Exp(-1 / (tauSec * kRate));
  double env = amp, phase = 0;
  for (int k = 0; k < len; ++k) {
    double ramp = k < attack ? double(k) / attack : 1;
    if (k > len - taper) ramp *= double(len - k) / taper;
    Add(start + k, env * ramp * sound::SinTurns(phase), wrap);
    // The pitch stops rising after four time constants: 1000 Hz with chirp 0.1 levels off at 1400
    // Hz.
    double taus = double(k) / kRate / tauSec;
    double f = freqHz * (1 + chirp * (taus < 4 ? taus : 4));
    // Past half the sample rate the sine would alias, so the blip ends a little below that.
    if (f > 0.45 * kRate) break;
    phase += f / kRate;
    phase -= std::floor(phase);
    env *= decay;
  }
}

void SampleBuffer::AddGrain(Pcg32& rng, double startSec, double lengthSec, double centreHz, double q, double amp,
                            bool wrap) {
  int start = Frames(startSec);
  int len = Frames(lengthSec);
  if (len < 4) len = 4;
  int attack = len / 10 + 1;
  // The envelope falls to e^-4, about 0.018, over the grain, and the linear tail takes it on
  // towards zero.
  double decay = sound::Exp(-4.0 / len);
  SvFilter f;
  f.Tune(centreHz, q);
  double gain = amp * SvFilter::BandNoiseGain(centreHz, q);
  double env = 1;
  for (int k = 0; k < len; ++k) {
    double n = rng.Range(-1, 1);
    double y = f.Process(n).band;
    double ramp = k < attack ? double(k + 1) / attack : 1;
    double tail = double(len - k) / len;
    Add(start + k, gain * env * ramp * tail * y, wrap);
    env *= decay;
  }
}

void SampleBuffer::DcBlock(double hz, bool periodic) {
  if (s_.empty()) return;
  double r = sound::Exp(-2 * 3.14159265358979323846 * hz / kRate);
  double x1 = 0, y1 = 0;
  if (periodic) {
    // This pass writes nothing back; it only runs the filter over the loop once to find the state
    // for the real pass.
    for (double x : s_) {
      y1 = x - x1 + r * y1;
      x1 = x;
    }
  }
  for (double& x : s_) {
    double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    x = y;
  }
}

void SampleBuffer::LowPass(double hz, bool periodic) {
  SvFilter f;
  f.Tune(hz, 0.7071);
  if (periodic)
    for (double x : s_) f.Process(x);
  for (double& x : s_) x = f.Process(x).low;
}

void SampleBuffer::RemoveMean() {
  if (s_.empty()) return;
  double sum = 0;
  for (double x : s_) sum += x;
  double mean = sum / double(s_.size());
  for (double& x : s_) x -= mean;
}

void SampleBuffer::FadeEdges(double inSec, double outSec) {
  int n = size();
  int in = Frames(inSec), out = Frames(outSec);
  for (int i = 0; i < in && i < n; ++i) s_[size_t(i)] *= double(i) / in;
  for (int i = 0; i < out && i < n; ++i) s_[size_t(n - 1 - i)] *= double(i) / out;
}

void SampleBuffer::Saturate(double drive) {
  // With the peak at 1 first, drive bends the wave equally whatever level the events added up to,
  // and dividing by norm maps 1 back to 1.
  Normalize(1);
  double norm = sound::Tanh(drive);
  for (double& x : s_) x = sound::Tanh(drive * x) / norm;
}

SampleBuffer SampleBuffer::Loop(int loopFrames, int crossFrames) const {
  SampleBuffer out(loopFrames);
  if (loopFrames + crossFrames > size() || crossFrames <= 0) {
    // Too short a source, or no crossfade, gives a plain copy; frames past the end of the source
    // stay zero.
    for (int i = 0; i < loopFrames && i < size(); ++i) out.s_[size_t(i)] = s_[size_t(i)];
    return out;
  }
  for (int i = 0; i < loopFrames; ++i) out.s_[size_t(i)] = s_[size_t(i)];
  for (int i = 0; i < crossFrames; ++i) {
    // Quarter turns: sin/cos of (pi/2)t, constant power for the unrelated noise.
    double t = double(i) / crossFrames * 0.25;
    double head = sound::SinTurns(t), tail = sound::CosTurns(t);
    // At i = 0 head is 0 and tail is 1, so the first output frame is the source frame that follows
    // the loop's last one.
    out.s_[size_t(i)] = s_[size_t(i)] * head + s_[size_t(loopFrames + i)] * tail;
  }
  return out;
}

void SampleBuffer::RotateToQuietStart() {
  int n = size();
  if (n < 8) return;
  auto at = [&](int i) { return s_[size_t(((i % n) + n) % n)]; };
  int half = Frames(0.005);
  double energy = 0;
  for (int i = -half; i <= half; ++i) energy += at(i) * at(i);
  double best = energy;
  int quietest = 0;
  for (int i = 1; i < n; ++i) {
    double leaving = at(i - 1 - half), entering = at(i + half);
    // The window of 2 * half + 1 frames slides by one: add the square that enters, drop the one
    // that leaves. Summing afresh for each i would cost far more.
    energy += entering * entering - leaving * leaving;
    if (energy < best) {
      best = energy;
      quietest = i;
    }
  }
  int reach = Frames(0.004);
  int start = quietest;
  // Frame start - 1 becomes the last frame and start the first, so the score measures both sides
  // of the new seam.
  double score = std::fabs(at(start - 1)) + std::fabs(at(start));
  for (int i = quietest - reach; i <= quietest + reach; ++i) {
    double s = std::fabs(at(i - 1)) + std::fabs(at(i));
    if (s < score) {
      score = s;
      start = i;
    }
  }
  std::vector<double> turned(s_.size());
  for (int k = 0; k < n; ++k) turned[size_t(k)] = at(start + k);
  s_.swap(turned);
}

void SampleBuffer::FinishOneShot(double drive) {
  DcBlock(20, false);
  Saturate(drive);
  FadeEdges(0.0005, 0.012);
  Normalize(kPeak);
}

void SampleBuffer::FinishLoop(double drive) {
  DcBlock(20, true);
  Saturate(drive);
  // Saturating a lopsided wave can bring back an offset that DcBlock had removed.
  RemoveMean();
  RotateToQuietStart();
  Normalize(kPeak);
}

double SampleBuffer::Peak() const {
  double p = 0;
  for (double x : s_) p = std::fabs(x) > p ? std::fabs(x) : p;
  return p;
}

void SampleBuffer::Normalize(double peak) {
  double p = Peak();
  if (p <= 0) return;
  double scale = peak / p;
  for (double& x : s_) x *= scale;
}
