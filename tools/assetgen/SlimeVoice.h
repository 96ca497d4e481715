#pragma once
// The press, slide and release sounds of a slime, made from filtered noise, bubble
// blips and crackles. What a slime sounds like is a SoundCharacter; one voice makes the
// three clips of one character from one seed.

#include <cstdint>
#include <map>
#include <string>

#include "tools/assetgen/Pcg32.h"
#include "tools/assetgen/SampleBuffer.h"

// Small bright rings mixed into a sound: stars, crystals or sequins in the slime.
struct TinkleParams {
  double rate = 0;  // per second at full strength; 0 none
  double loHz = 3000, hiHz = 6000;
  double tauLoSec = 0.01, tauHiSec = 0.03;
  double partialRatio = 0;  // second partial at this multiple of the pitch; 0 none
  double partialLevel = 0;
  double level = 0;
};

struct SoundCharacter {
  // Clip lengths, seconds. The slide is one period of its loop.
  double pressSec = 0.4, releaseSec = 0.45, slideSec = 1.5;

  // The two squelch resonances at rest (band-passes over noise), Hz.
  double formant1Hz = 700, formant2Hz = 1500;
  double q1 = 3, q2 = 2.5;
  double formant2Level = 0.5;
  // How far the resonances glide during a press or release (octaves) and how fast (s).
  double glideOctaves = 0.8, glideSec = 0.07;
  double bedLevel = 1;  // level of the squelch noise against the events

  double attackSec = 0.005, decaySec = 0.12;  // press envelope: rise, then 1/e time

  double bodyHz = 180, bodyLevel = 0.4, bodySec = 0.05;  // low thump of the mass
  double airHz = 4000, airLevel = 0.05;                  // hiss above airHz

  // Bubble blips: per second at full strength, pitch range, 1/e time range, level, and
  // how much their pitch rises per 1/e time.
  double bubbleRate = 60, bubbleLoHz = 600, bubbleHiHz = 1800;
  double bubbleTauLoSec = 0.003, bubbleTauHiSec = 0.009;
  double bubbleLevel = 1, bubbleChirp = 0.15;

  // Crackle grains (noise bursts): per second at full strength, pitch range, level.
  double crackleRate = 0, crackleLoHz = 1500, crackleHiHz = 6000, crackleLevel = 0;

  // Bouncing: resonances and loudness swing at wobbleHz after a touch and along a slide.
  double wobbleHz = 0, wobbleOctaves = 0, wobbleAmp = 0;

  // Release: the suction pop at popSec, a resonance sweeping up popOctaves with popQ.
  double popSec = 0.06, popQ = 6, popOctaves = 1.0, popLevel = 0.8, clickLevel = 0.5;
  double releaseDecaySec = 0.12;

  double smearOctaves = 0.35;  // slide: how far the resonances wander
  double muffleHz = 0;         // low-pass over the whole clip; 0 none
  double drive = 1.2;          // saturation, 0.5 clean .. 2 dense

  TinkleParams tinkle;
};

class SlimeVoice {
 public:
  SlimeVoice(const SoundCharacter& character, uint64_t seed);

  // Compressing squelch: a noise burst through resonances gliding down, a thump, bubbles.
  SampleBuffer Press();
  // Sticky stretch, the unsticking pop with an upward suction sweep, a settling squish.
  SampleBuffer Release();
  // Continuous wet smear, seamless as a loop.
  SampleBuffer Slide();

  // The characters by sound base name ("jelly", "butter", "starbox", ...).
  static const std::map<std::string, SoundCharacter>& Characters();

 private:
  // Scatters events over [0, lengthSec): per slot of slotSec, one event with
  // probability rate(t) * slotSec, at a random time inside the slot.
  template <class Rate, class Stamp>
  void Scatter(double lengthSec, double slotSec, Rate&& rate, Stamp&& stamp);
  // A bubble, crackle or tinkle at t with strength s in [0, 1].
  void Bubble(SampleBuffer& out, double t, double s, double tauScale, double pitchScale, bool wrap);
  void Crackle(SampleBuffer& out, double t, double s, bool wrap);
  void Tinkle(SampleBuffer& out, double t, double s, bool wrap);
  // Uniform on a log scale between lo and hi.
  double LogRange(double lo, double hi);

  SoundCharacter c_;
  Pcg32 rng_;
};
