#pragma once
// Two-pole state-variable filter (trapezoidal integration), giving low-pass, band-pass
// and high-pass from one state. It stays stable while its cutoff moves every sample,
// which the squelch glides need.

class SvFilter {
 public:
  struct Out {
    double low = 0;
    double band = 0;  // peak gain 1 at the cutoff, whatever the Q
    double high = 0;
  };

  // cutoffHz is clamped to [10 Hz, 0.45 of the sample rate]; q > 0 (0.5 dull, 10 ringing).
  // May be called before every sample.
  void Tune(double cutoffHz, double q);
  Out Process(double x);

  // Gains that bring white noise in [-1, 1] through this filter to about unit RMS: for
  // the band output at (hz, q), the low output and the high output at hz.
  static double BandNoiseGain(double hz, double q);
  static double LowNoiseGain(double hz);
  static double HighNoiseGain(double hz);

 private:
  double k_ = 1.4142135623730951;
  double a1_ = 1, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};
