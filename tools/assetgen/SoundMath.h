#pragma once
// Math for the sound synthesiser. Like ShadeMath, only +, -, *, /, sqrt and floor are
// used, never the platform's sin/exp/tanh/pow: their last bits differ between C
// libraries, and the generated clips must be the same bytes everywhere.

#include <cmath>

#include "tools/assetgen/ShadeMath.h"

namespace sound {

constexpr double kRate = 44100;  // samples per second
constexpr double kLn2 = 0.69314718055994530942;

// e^x, relative error about 1e-16 over the whole double range. 0 below -700.
inline double Exp(double x) {
  if (x < -700) return 0;
  if (x > 700) x = 700;
  double k = std::floor(x / kLn2 + 0.5);
  double r = x - k * kLn2;  // |r| <= 0.35
  double p = 1.0 / 6227020800.0;
  const double inv[] = {1.0 / 479001600, 1.0 / 39916800, 1.0 / 3628800, 1.0 / 362880, 1.0 / 40320, 1.0 / 5040,
                        1.0 / 720,       1.0 / 120,      1.0 / 24,      1.0 / 6,      1.0 / 2,     1,
                        1};
  for (double c : inv) p = p * r + c;
  // Times 2^k, by squaring: products of powers of two are exact.
  int n = int(k);
  double base = n < 0 ? 0.5 : 2.0;
  if (n < 0) n = -n;
  double scale = 1;
  while (n > 0) {
    if (n & 1) scale *= base;
    base *= base;
    n >>= 1;
  }
  return p * scale;
}

// 2^x.
inline double Exp2(double x) { return Exp(x * kLn2); }

// Natural logarithm for x > 0 (a very negative number for x <= 0), error about 1e-16.
inline double Log(double x) {
  if (x <= 0) return -745;
  int e = 0;
  while (x > 1.4142135623730951) {
    x *= 0.5;
    ++e;
  }
  while (x < 0.7071067811865476) {
    x *= 2;
    --e;
  }
  // ln x = 2 atanh(z), |z| <= 0.172 here.
  double z = (x - 1) / (x + 1), z2 = z * z;
  double p = 1.0 / 21;
  for (int k = 19; k >= 1; k -= 2) p = p * z2 + 1.0 / k;
  return e * kLn2 + 2 * z * p;
}

inline double Log2(double x) { return Log(x) / kLn2; }

inline double Tanh(double x) {
  if (x > 20) return 1;
  if (x < -20) return -1;
  if (x > -1e-4 && x < 1e-4) return x - x * x * x / 3;
  double e = Exp(2 * x);
  return (e - 1) / (e + 1);
}

// sin and cos of 2 pi t: the argument is in turns.
inline double SinTurns(double t) { return shade::SinTurns(t); }
inline double CosTurns(double t) { return shade::SinTurns(t + 0.25); }

// 0 -> 1 over [0, 1] (clamped), fast at first and flat at 1: an attack curve.
inline double EaseOut(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t * (2 - t);
}

// Smooth 0 -> 1 ease over [0, 1] (clamped), zero slope at both ends.
inline double Ease(double t) { return shade::Smoothstep(0, 1, t); }

}  // namespace sound
