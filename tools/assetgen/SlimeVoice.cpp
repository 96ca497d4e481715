/*
 * Synthesises the press, release and slide sounds of a slime from a SoundCharacter, a set of
 * numbers looked up by sound name in a table. Each clip starts as a bed of filtered noise shaped
 * sample by sample, gets short events (bubbles and, where enabled, crackles and tinkles) scattered
 * over it, and ends with an optional low-pass and a finishing step. Press and Release are
 * one-shots, while Slide is built to repeat without a seam. The clips of one voice share its
 * random generator, so the result of a call depends on the calls made before it.
 */
#include "tools/assetgen/SlimeVoice.h"

#include <cmath>

#include "tools/assetgen/SoundMath.h"
#include "tools/assetgen/SvFilter.h"

using sound::Exp;
using sound::Exp2;
using sound::kRate;
using sound::SinTurns;

namespace {

// Also the base of starbox, mixdiamond and mixsequin, which copy it and override a few fields, so
// a change here is heard in those too.
SoundCharacter Jelly() {
  SoundCharacter c;
  c.pressSec = 0.45;
  c.releaseSec = 0.5;
  c.slideSec = 1.6;
  c.formant1Hz = 480;
  c.formant2Hz = 1150;
  c.q1 = 8;
  c.q2 = 6;
  c.formant2Level = 0.45;
  c.glideOctaves = 1.0;
  c.glideSec = 0.06;
  c.attackSec = 0.004;
  c.decaySec = 0.16;
  c.bodyHz = 140;
  c.bodyLevel = 0.6;
  c.bodySec = 0.06;
  c.airHz = 4000;
  c.airLevel = 0.02;
  c.bubbleRate = 90;
  c.bubbleLoHz = 500;
  c.bubbleHiHz = 1500;
  c.bubbleTauLoSec = 0.004;
  c.bubbleTauHiSec = 0.012;
  c.bubbleLevel = 0.8;
  c.bubbleChirp = 0.2;
  c.wobbleHz = 9;
  c.wobbleOctaves = 0.35;
  c.wobbleAmp = 0.45;
  c.popSec = 0.055;
  c.popQ = 9;
  c.popOctaves = 1.3;
  c.popLevel = 1.0;
  c.clickLevel = 0.4;
  c.releaseDecaySec = 0.16;
  c.smearOctaves = 0.3;
  c.drive = 1.3;
  return c;
}

// Fields that a character does not assign keep the values SoundCharacter starts with, so changing
// a default there changes the characters that leave it out.
std::map<std::string, SoundCharacter> MakeCharacters() {
  std::map<std::string, SoundCharacter> m;

  // Gentle squish: mid resonances, moderate bubbles.
  SoundCharacter soft;
  soft.pressSec = 0.38;
  soft.releaseSec = 0.45;
  soft.slideSec = 1.5;
  soft.formant1Hz = 650;
  soft.formant2Hz = 1450;
  soft.q1 = 4;
  soft.q2 = 2.5;
  soft.formant2Level = 0.5;
  soft.glideOctaves = 0.9;
  soft.glideSec = 0.07;
  soft.attackSec = 0.006;
  soft.decaySec = 0.11;
  soft.bodyHz = 170;
  soft.bodyLevel = 0.5;
  soft.bodySec = 0.05;
  soft.airHz = 4500;
  soft.airLevel = 0.04;
  soft.bubbleRate = 70;
  soft.bubbleLoHz = 600;
  soft.bubbleHiHz = 1800;
  soft.bubbleTauLoSec = 0.003;
  soft.bubbleTauHiSec = 0.009;
  soft.bubbleLevel = 1.0;
  soft.bubbleChirp = 0.15;
  soft.popSec = 0.06;
  soft.popQ = 5;
  soft.popOctaves = 1.0;
  soft.popLevel = 0.7;
  soft.clickLevel = 0.35;
  soft.releaseDecaySec = 0.12;
  soft.smearOctaves = 0.35;
  soft.drive = 1.2;
  m["squish_soft"] = soft;

  // Glossy: brighter, tighter resonances and many short wet clicks.
  SoundCharacter glossy;
  glossy.pressSec = 0.32;
  glossy.releaseSec = 0.4;
  glossy.slideSec = 1.3;
  glossy.formant1Hz = 950;
  glossy.formant2Hz = 2300;
  glossy.q1 = 6;
  glossy.q2 = 4;
  glossy.formant2Level = 0.7;
  glossy.glideOctaves = 1.1;
  glossy.glideSec = 0.05;
  glossy.attackSec = 0.003;
  glossy.decaySec = 0.09;
  glossy.bodyHz = 220;
  glossy.bodyLevel = 0.3;
  glossy.bodySec = 0.04;
  glossy.airHz = 5500;
  glossy.airLevel = 0.08;
  glossy.bubbleRate = 240;
  glossy.bubbleLoHz = 1000;
  glossy.bubbleHiHz = 3000;
  glossy.bubbleTauLoSec = 0.0015;
  glossy.bubbleTauHiSec = 0.005;
  glossy.bubbleLevel = 1.3;
  glossy.bubbleChirp = 0.25;
  glossy.popSec = 0.05;
  glossy.popQ = 7;
  glossy.popOctaves = 1.3;
  glossy.popLevel = 0.9;
  glossy.clickLevel = 0.7;
  glossy.releaseDecaySec = 0.1;
  glossy.smearOctaves = 0.45;
  glossy.drive = 1.5;
  m["squish_glossy"] = glossy;

  // Crunchy: a thin squish under dense granular crackles.
  SoundCharacter crunchy;
  crunchy.pressSec = 0.4;
  crunchy.releaseSec = 0.42;
  crunchy.slideSec = 1.6;
  crunchy.formant1Hz = 1200;
  crunchy.formant2Hz = 2700;
  crunchy.q1 = 2;
  crunchy.q2 = 1.8;
  crunchy.formant2Level = 0.6;
  crunchy.glideOctaves = 0.5;
  crunchy.glideSec = 0.08;
  // Scales just the resonances and hiss; thump, bubbles and crackles have levels of their own.
  crunchy.bedLevel = 0.3;
  crunchy.attackSec = 0.002;
  crunchy.decaySec = 0.13;
  crunchy.bodyHz = 150;
  crunchy.bodyLevel = 0.35;
  crunchy.bodySec = 0.04;
  crunchy.airHz = 5000;
  crunchy.airLevel = 0.15;
  crunchy.bubbleRate = 30;
  crunchy.bubbleLoHz = 800;
  crunchy.bubbleHiHz = 2500;
  crunchy.bubbleTauLoSec = 0.002;
  crunchy.bubbleTauHiSec = 0.005;
  crunchy.bubbleLevel = 0.6;
  crunchy.bubbleChirp = 0.1;
  // At full envelope this is a chance of 350 * 0.00025 = 0.0875 per slot in Press.
  crunchy.crackleRate = 350;
  crunchy.crackleLoHz = 1500;
  crunchy.crackleHiHz = 7000;
  crunchy.crackleLevel = 2.0;
  crunchy.popSec = 0.07;
  crunchy.popQ = 3;
  crunchy.popOctaves = 0.6;
  crunchy.popLevel = 0.4;
  crunchy.clickLevel = 0.8;
  crunchy.releaseDecaySec = 0.11;
  crunchy.smearOctaves = 0.25;
  crunchy.drive = 1.0;
  m["crunchy"] = crunchy;

  m["jelly"] = Jelly();

  // Fluffy: airy, wide and soft, a slow rise and hardly any bubbles.
  SoundCharacter fluffy;
  fluffy.pressSec = 0.4;
  fluffy.releaseSec = 0.45;
  fluffy.slideSec = 1.8;
  fluffy.formant1Hz = 1500;
  fluffy.formant2Hz = 3400;
  fluffy.q1 = 1;
  fluffy.q2 = 0.8;
  fluffy.formant2Level = 0.8;
  fluffy.glideOctaves = 0.4;
  fluffy.glideSec = 0.1;
  fluffy.attackSec = 0.022;
  fluffy.decaySec = 0.14;
  fluffy.bodyHz = 300;
  fluffy.bodyLevel = 0.25;
  fluffy.bodySec = 0.06;
  fluffy.airHz = 5000;
  fluffy.airLevel = 0.35;
  fluffy.bubbleRate = 15;
  fluffy.bubbleLoHz = 1200;
  fluffy.bubbleHiHz = 2800;
  fluffy.bubbleTauLoSec = 0.002;
  fluffy.bubbleTauHiSec = 0.005;
  fluffy.bubbleLevel = 0.35;
  fluffy.bubbleChirp = 0.1;
  fluffy.popSec = 0.07;
  fluffy.popQ = 1.5;
  fluffy.popOctaves = 0.6;
  fluffy.popLevel = 0.35;
  fluffy.clickLevel = 0.1;
  fluffy.releaseDecaySec = 0.14;
  fluffy.smearOctaves = 0.3;
  fluffy.muffleHz = 9000;
  fluffy.drive = 0.8;
  m["fluffy"] = fluffy;

  // Butter: low, soft and muffled, slow bubbles.
  SoundCharacter butter;
  butter.pressSec = 0.42;
  butter.releaseSec = 0.5;
  butter.slideSec = 1.7;
  butter.formant1Hz = 320;
  butter.formant2Hz = 760;
  butter.q1 = 2.2;
  butter.q2 = 1.8;
  butter.formant2Level = 0.4;
  butter.glideOctaves = 0.6;
  butter.glideSec = 0.09;
  butter.attackSec = 0.012;
  butter.decaySec = 0.15;
  butter.bodyHz = 110;
  butter.bodyLevel = 0.8;
  butter.bodySec = 0.07;
  butter.airHz = 3000;
  butter.airLevel = 0;
  butter.bubbleRate = 35;
  butter.bubbleLoHz = 500;
  butter.bubbleHiHz = 900;
  butter.bubbleTauLoSec = 0.006;
  butter.bubbleTauHiSec = 0.014;
  butter.bubbleLevel = 0.6;
  butter.bubbleChirp = 0.1;
  butter.popSec = 0.075;
  butter.popQ = 3;
  butter.popOctaves = 0.8;
  butter.popLevel = 0.6;
  butter.clickLevel = 0.15;
  butter.releaseDecaySec = 0.16;
  butter.smearOctaves = 0.25;
  // Applied to the whole mix, so it dulls the bubbles and the pop as well as the noise.
  butter.muffleHz = 1400;
  butter.drive = 1.1;
  m["butter"] = butter;

  // The mixture slimes: jelly with things in it.
  SoundCharacter star = Jelly();
  star.formant1Hz = 540;
  star.formant2Hz = 1300;
  star.tinkle.rate = 40;
  star.tinkle.loHz = 2600;
  star.tinkle.hiHz = 5000;
  star.tinkle.tauLoSec = 0.025;
  star.tinkle.tauHiSec = 0.05;
  star.tinkle.partialRatio = 2.76;
  star.tinkle.partialLevel = 0.35;
  star.tinkle.level = 0.8;
  // The key is starbox, not the mixstar of the mixture slime, so a lookup by that metaId does not
  // find it.
  m["starbox"] = star;

  SoundCharacter diamond = Jelly();
  diamond.formant1Hz = 500;
  diamond.q1 = 10;
  diamond.tinkle.rate = 18;
  diamond.tinkle.loHz = 4500;
  diamond.tinkle.hiHz = 8000;
  diamond.tinkle.tauLoSec = 0.05;
  diamond.tinkle.tauHiSec = 0.11;
  // Tinkle leaves out a partial that would reach 18000 Hz, so with this ratio tones above about
  // 7759 Hz sound without one.
  diamond.tinkle.partialRatio = 2.32;
  diamond.tinkle.partialLevel = 0.2;
  diamond.tinkle.level = 0.55;
  m["mixdiamond"] = diamond;

  SoundCharacter sequin = Jelly();
  sequin.formant1Hz = 460;
  sequin.formant2Hz = 1100;
  sequin.tinkle.rate = 140;
  sequin.tinkle.loHz = 3000;
  sequin.tinkle.hiHz = 7000;
  sequin.tinkle.tauLoSec = 0.003;
  sequin.tinkle.tauHiSec = 0.008;
  sequin.tinkle.partialRatio = 1.6;
  sequin.tinkle.partialLevel = 0.5;
  sequin.tinkle.level = 0.7;
  m["mixsequin"] = sequin;
  return m;
}

// Periodic swing in [-1, 1] from three sines of whole cycles per loop (phase u in
// loop periods), so it repeats exactly with the loop.
double Swing(double u, int c1, int c2, int c3, const double* phases) {
  // The weights add up to 1, which keeps the sum in range. phases must point to at least three
  // values.
  return 0.55 * SinTurns(c1 * u + phases[0]) + 0.3 * SinTurns(c2 * u + phases[1]) +
         0.15 * SinTurns(c3 * u + phases[2]);
}

// The wet noise under every clip: one noise through the two squelch resonances and
// above airHz (hiss), a second one through the body's low-pass (the thump).
class SquelchBed {
 public:
  struct Sample {
    double wet;         // both resonances plus airLevel of hiss
    double thump;       // the low-passed second noise
    double thumpNoise;  // that noise unfiltered, for more filters on the same burst
  };

  // Keeps a reference to c, so the character must outlive the bed. The hiss and thump filters have
  // fixed frequencies and are tuned once here; the two resonances move and are retuned in Next.
  explicit SquelchBed(const SoundCharacter& c) : c_(c) {
    air_.Tune(c.airHz, 0.7071);
    body_.Tune(c.bodyHz, 0.8);
    airGain_ = SvFilter::HighNoiseGain(c.airHz);
    bodyGain_ = SvFilter::LowNoiseGain(c.bodyHz);
  }

  // The next sample with the resonances `shift` octaves off rest, the second one by
  // 0.8 of that. Draws two values from `rng`.
  Sample Next(double shift, Pcg32& rng) {
    // A shift of 1 doubles the first resonance and multiplies the second by 2^0.8 = 1.74: jelly
    // goes from 480 and 1150 Hz to 960 and about 2002 Hz.
    double fa = c_.formant1Hz * Exp2(shift), fb = c_.formant2Hz * Exp2(0.8 * shift);
    double noise = rng.Range(-1, 1);
    double thumpNoise = rng.Range(-1, 1);
    f1_.Tune(fa, c_.q1);
    f2_.Tune(fb, c_.q2);
    double squelch = f1_.Process(noise).band * SvFilter::BandNoiseGain(fa, c_.q1) +
                     c_.formant2Level * f2_.Process(noise).band * SvFilter::BandNoiseGain(fb, c_.q2);
    double hiss = air_.Process(noise).high * airGain_;
    double thump = body_.Process(thumpNoise).low * bodyGain_;
    return {squelch + c_.airLevel * hiss, thump, thumpNoise};
  }

 private:
  const SoundCharacter& c_;
  // Filter state carries over between samples, so each clip makes its own bed and calls Next once
  // per frame, in order.
  SvFilter f1_, f2_, air_, body_;
  double airGain_ = 0, bodyGain_ = 0;
};

}  // namespace

SlimeVoice::SlimeVoice(const SoundCharacter& character, uint64_t seed) : c_(character), rng_(seed, 7) {}

// The table is built on the first call, and the reference stays valid until static objects are
// destroyed at exit.
const std::map<std::string, SoundCharacter>& SlimeVoice::Characters() {
  static const std::map<std::string, SoundCharacter> characters = MakeCharacters();
  return characters;
}

// Spreads values evenly in pitch rather than in hertz: 500 to 1500 with u = 0.5 gives about 866,
// the geometric mean. Both bounds must be above zero.
double SlimeVoice::LogRange(double lo, double hi) {
  double u = rng_.NextDouble();
  return lo * Exp(sound::Log(hi / lo) * u);
}

// Walks the clip in slots and gives each at most one event, with chance rate * slotSec: a rate of
// 90 with 1 ms slots makes 9 percent. Slots must be short against 1 / rate, because beyond that
// the rate saturates at one event per slot. rate is read at the start of the slot, while stamp
// gets a random time inside it.
template <class Rate, class Stamp>
void SlimeVoice::Scatter(double lengthSec, double slotSec, Rate&& rate, Stamp&& stamp) {
  int slots = int(lengthSec / slotSec);
  for (int k = 0; k < slots; ++k) {
    double t = k * slotSec;
    double r = rate(t);
    // A slot with no rate uses no draw, a miss uses one, and a hit uses two plus those made by
    // stamp. Changing a rate therefore reshuffles the events that follow.
    if (r <= 0) continue;
    double u = rng_.NextDouble();
    if (u >= r * slotSec) continue;
    double jitter = rng_.NextDouble();
    stamp(t + jitter * slotSec);
  }
}

// s is the loudness at that moment and must not be negative because of the square root, which lets
// a level of 0.25 still give half the amplitude.
void SlimeVoice::Bubble(SampleBuffer& out, double t, double s, double tauScale, double pitchScale, bool wrap) {
  double freq = LogRange(c_.bubbleLoHz, c_.bubbleHiHz) * pitchScale;
  // The cap comes after pitchScale: a 3000 Hz bubble of squish_glossy raised by 1.4 would be 4200
  // Hz and comes out at 3000.
  if (freq > 3000) freq = 3000;
  double tau = rng_.Range(c_.bubbleTauLoSec, c_.bubbleTauHiSec) * tauScale;
  double size = rng_.NextDouble();
  double chirp = rng_.Range(0.5, 1.5);
  // Most bubbles are faint; a few stand out.
  double amp = c_.bubbleLevel * 0.5 * (0.15 + 0.85 * size * size * size) * std::sqrt(s);
  out.AddBlip(t, freq, tau, amp, c_.bubbleChirp * chirp, wrap);
}

void SlimeVoice::Crackle(SampleBuffer& out, double t, double s, bool wrap) {
  double length = rng_.Range(0.0002, 0.0018);
  double centre = LogRange(c_.crackleLoHz, c_.crackleHiHz);
  double size = rng_.NextDouble();
  // At size = 0.5 the bracket is about 0.18, so a few loud grains stand out from a quiet crackle.
  double amp = c_.crackleLevel * 0.14 * (0.06 + 0.94 * size * size * size) * std::sqrt(s);
  out.AddGrain(rng_, t, length, centre, 1.2, amp, wrap);
}

void SlimeVoice::Tinkle(SampleBuffer& out, double t, double s, bool wrap) {
  const TinkleParams& k = c_.tinkle;
  double freq = LogRange(k.loHz, k.hiHz);
  double tau = rng_.Range(k.tauLoSec, k.tauHiSec);
  double size = rng_.NextDouble();
  // Linear in size, so tinkles lie closer together in loudness than bubbles or crackles.
  double amp = k.level * 0.3 * (0.3 + 0.7 * size) * std::sqrt(s);
  out.AddBlip(t, freq, tau, amp, 0, wrap);
  // A ratio of 0 turns the partial off. Nothing is drawn here, so leaving it out does not disturb
  // later events.
  if (k.partialRatio > 0 && freq * k.partialRatio < 18000)
    out.AddBlip(t, freq * k.partialRatio, tau * 0.6, amp * k.partialLevel, 0, wrap);
}

SampleBuffer SlimeVoice::Press() {
  const SoundCharacter& c = c_;
  SampleBuffer out(SampleBuffer::Frames(c.pressSec));
  // The decay counts from the end of the attack, not from zero, so it does not eat into the rise.
  // For jelly the level is down to about 37 percent at 0.004 + 0.16 = 0.164 s.
  auto env = [&](double t) {
    double after = t > c.attackSec ? t - c.attackSec : 0;
    return sound::EaseOut(t / c.attackSec) * Exp(-after / c.decaySec);
  };
  // A sine starts at zero, so the wobble sets in without a jump. It moves both the pitch and the
  // loudness below.
  auto wobble = [&](double t) { return c.wobbleHz > 0 ? SinTurns(c.wobbleHz * t) * Exp(-t / 0.22) : 0.0; };

  SquelchBed squelch(c);
  for (int i = 0; i < out.size(); ++i) {
    double t = i / kRate;
    double e = env(t);
    double w = wobble(t);
    // Compression: the resonances start high and fall a little below rest.
    double glide = 1.25 * Exp(-t / c.glideSec) - 0.25;
    // glide is 1 at the start, crosses rest after about 1.61 * glideSec (97 ms for jelly) and
    // settles at -0.25.
    SquelchBed::Sample s = squelch.Next(c.glideOctaves * glide + c.wobbleOctaves * w, rng_);
    double bodyEnv = sound::EaseOut(t / 0.003) * Exp(-t / c.bodySec);
    out[i] = 0.15 * (c.bedLevel * e * (1 + c.wobbleAmp * w) * s.wet + c.bodyLevel * bodyEnv * s.thump);
  }

  // Air pressed out: a ring that falls in pitch.
  out.AddBlip(0.002, 1.6 * c.formant1Hz, 0.016, 0.15 * c.popLevel, -0.12, false);

  // The root keeps bubbles coming while the sound fades: at an envelope of 0.25 they still arrive
  // at half the full rate. Crackles follow the envelope directly.
  Scatter(c.pressSec, 0.001, [&](double t) { return c.bubbleRate * std::sqrt(env(t)); },
          [&](double t) { Bubble(out, t, env(t), 1, 1, false); });
  if (c.crackleRate > 0)
    Scatter(c.pressSec, 0.00025, [&](double t) { return c.crackleRate * env(t); },
            [&](double t) { Crackle(out, t, env(t), false); });
  if (c.tinkle.rate > 0)
    Scatter(c.pressSec, 0.001, [&](double t) { return c.tinkle.rate * std::sqrt(env(t)); },
            [&](double t) { Tinkle(out, t, env(t), false); });

  // Has to follow the events, or bubbles and crackles would escape the muffling.
  if (c.muffleHz > 0) out.LowPass(c.muffleHz, false);
  out.FinishOneShot(c.drive);
  return out;
}

SampleBuffer SlimeVoice::Release() {
  const SoundCharacter& c = c_;
  SampleBuffer out(SampleBuffer::Frames(c.releaseSec));
  // The pop splits the clip in two, and the envelopes below switch at tp. If popSec is 0, no t
  // lies before it and the divisions by tp are not reached.
  const double tp = c.popSec;
  // Before the pop the slime stretches: a quiet sticky rise.
  auto stick = [&](double t) {
    if (t >= tp) return 0.0;
    double x = t / tp;
    return sound::EaseOut(t / 0.004) * (0.12 + 0.35 * x * x);
  };
  // Rises again from zero at the pop, just where stick cuts out from its peak of 0.47.
  auto tail = [&](double t) {
    if (t < tp) return 0.0;
    return sound::EaseOut((t - tp) / 0.004) * Exp(-(t - tp) / c.releaseDecaySec);
  };
  auto wobble = [&](double t) {
    return c.wobbleHz > 0 && t >= tp ? SinTurns(c.wobbleHz * (t - tp)) * Exp(-(t - tp) / 0.25) : 0.0;
  };

  SquelchBed squelch(c);
  SvFilter suction;
  for (int i = 0; i < out.size(); ++i) {
    double t = i / kRate;
    double since = t - tp;
    double w = wobble(t);
    // Stretching pulls the resonances down; once free they glide back up to rest.
    double shift = since < 0 ? -0.3 * c.glideOctaves * t / tp
                             : -0.6 * c.glideOctaves * Exp(-since / (2 * c.glideSec)) + c.wobbleOctaves * w;
    // Up to the pop the shift sinks to -0.3 * glideOctaves, drops to twice that as the slime lets
    // go, then recovers with a time constant of 2 * glideSec.
    SquelchBed::Sample s = squelch.Next(shift, rng_);
    // The suction pocket collapsing: a ringing resonance sweeping up fast, over the
    // thump's noise.
    double popHz = c.formant1Hz * 0.7 * Exp2(c.popOctaves * (since > 0 ? 1 - Exp(-since / 0.04) : 0));
    // For jelly, popHz waits at 336 Hz and then sweeps up 1.3 octaves toward about 827 Hz. The
    // filter also runs before the pop, while popEnv is zero, so it is already excited when the
    // envelope opens.
    suction.Tune(popHz, c.popQ);
    double sucked = suction.Process(s.thumpNoise).band * SvFilter::BandNoiseGain(popHz, c.popQ);
    double popEnv = since >= 0 ? sound::EaseOut(since / 0.0015) * Exp(-since / 0.04) : 0;
    double bodyEnv = since >= 0 ? sound::EaseOut(since / 0.003) * Exp(-since / c.bodySec) : 0;
    double bed = (stick(t) + tail(t) * (1 + c.wobbleAmp * w)) * s.wet;
    out[i] = 0.15 * (c.bedLevel * bed + c.popLevel * popEnv * sucked + 0.6 * c.bodyLevel * bodyEnv * s.thump);
  }

  // The moment it lets go, and the pocket's ring sweeping up as it closes.
  out.AddGrain(rng_, tp, 0.0009, 3200, 0.8, 0.25 * c.clickLevel, false);
  out.AddBlip(tp, 0.6 * c.formant1Hz, 0.014, 0.3 * c.popLevel, 0.3, false);

  auto strength = [&](double t) { return t < tp ? 0.6 * t / tp : tail(t); };
  Scatter(c.releaseSec, 0.001, [&](double t) { return t < tp ? 0.6 * c.bubbleRate * t / tp : 1.5 * c.bubbleRate * tail(t); },
          [&](double t) {
            // Sticky ticks before the pop are short and high; after it, ordinary bubbles.
            if (t < tp)
              Bubble(out, t, strength(t), 0.5, 1.4, false);
            else
              Bubble(out, t, strength(t), 1, 1, false);
          });
  // The level is floored at 0.2, so grains at the weak start and end keep some loudness while
  // their number still follows the envelope.
  if (c.crackleRate > 0)
    Scatter(c.releaseSec, 0.00025, [&](double t) { return c.crackleRate * (t < tp ? 0.8 * t / tp : tail(t)); },
            [&](double t) { Crackle(out, t, strength(t) > 0.2 ? strength(t) : 0.2, false); });
  // The zero rate before tp keeps tinkles out of the stretch.
  if (c.tinkle.rate > 0)
    Scatter(c.releaseSec, 0.001, [&](double t) { return t < tp ? 0.0 : c.tinkle.rate * std::sqrt(tail(t)); },
            [&](double t) { Tinkle(out, t, tail(t), false); });

  if (c.muffleHz > 0) out.LowPass(c.muffleHz, false);
  out.FinishOneShot(c.drive);
  return out;
}

SampleBuffer SlimeVoice::Slide() {
  const SoundCharacter& c = c_;
  const int loop = SampleBuffer::Frames(c.slideSec);
  // warm is a run-in for the filters that is cut off later; cross is extra length past the loop
  // for blending the seam.
  const int warm = SampleBuffer::Frames(0.1), cross = SampleBuffer::Frames(0.12);
  // Taken from the whole frame count, so the cycles below fit the actual loop even where slideSec
  // is not a whole number of frames.
  const double loopSec = double(loop) / kRate;
  double phases[6];
  // The first three phases drive the pitch smear, the last three the pressure.
  for (double& p : phases) p = rng_.NextDouble();
  // Whole cycles per loop for everything that moves, so the loop repeats exactly.
  const int wobbleCycles = int(std::floor(c.wobbleHz * loopSec + 0.5));
  auto pressure = [&](double t) {
    double u = t / loopSec;
    // Swing stays within -1 to 1, so the pressure lies between 0.36 and 1 and is valid for the
    // square roots in the events.
    return 0.68 + 0.32 * Swing(u, 3, 4, 7, phases + 3);
  };

  SampleBuffer bed(warm + loop + cross);
  SquelchBed squelch(c);
  for (int i = 0; i < bed.size(); ++i) {
    double t = double(i - warm) / kRate;
    double u = t / loopSec;
    // The cycle count is rounded: jelly's 9 Hz over 1.6 s is 14.4 cycles and becomes 14, or 8.75
    // Hz.
    double w = wobbleCycles > 0 ? SinTurns(wobbleCycles * u) : 0;
    SquelchBed::Sample s = squelch.Next(c.smearOctaves * Swing(u, 2, 3, 5, phases) + 0.6 * c.wobbleOctaves * w, rng_);
    double p = pressure(t);
    bed[i] = 0.08 * (c.bedLevel * p * (1 + 0.6 * c.wobbleAmp * w) * s.wet + 0.35 * c.bodyLevel * p * s.thump);
  }
  SampleBuffer head(loop + cross);
  for (int i = 0; i < head.size(); ++i) head[i] = bed[warm + i];
  // The movements repeat with the loop but the noise does not, so the frames past the loop are
  // handed over as well for the crossfade.
  SampleBuffer out = head.Loop(loop, cross);

  // Stamped once the loop has its final length and with wrap on, so a ring that begins near the
  // end can carry over to the start.
  Scatter(loopSec, 0.001, [&](double t) { return c.bubbleRate * pressure(t); },
          [&](double t) { Bubble(out, t, pressure(t), 1, 1, true); });
  if (c.crackleRate > 0)
    Scatter(loopSec, 0.00025, [&](double t) { return 0.6 * c.crackleRate * pressure(t); },
            [&](double t) { Crackle(out, t, pressure(t), true); });
  if (c.tinkle.rate > 0)
    Scatter(loopSec, 0.001, [&](double t) { return 0.7 * c.tinkle.rate * pressure(t); },
            [&](double t) { Tinkle(out, t, pressure(t), true); });

  // Wraps as well, unlike in the one-shots, so that filtering does not open a seam at the loop
  // point.
  if (c.muffleHz > 0) out.LowPass(c.muffleHz, true);
  out.FinishLoop(c.drive);
  return out;
}
