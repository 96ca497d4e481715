#pragma once
// Colour and shaping helpers for the texture painters. Only +, -, *, / and sqrt are
// used (all exactly rounded by IEEE 754), never the platform's sin/exp/pow, whose last
// bits differ between C libraries: the same code must give the same bytes everywhere.

#include <cmath>
#include <cstdint>

namespace shade {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// 0xRRGGBB to a colour with channels in [0, 1].
inline Rgb Hex(uint32_t rgb) {
  return {double((rgb >> 16) & 255u) / 255.0, double((rgb >> 8) & 255u) / 255.0, double(rgb & 255u) / 255.0};
}

inline double Clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return a + (b - a) * t; }
inline double Fract(double x) { return x - std::floor(x); }

inline double Smoothstep(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// sin(2 pi t) from a polynomial, good to about 1e-9.
inline double SinTurns(double t) {
  constexpr double kPi = 3.14159265358979323846;
  t -= std::floor(t + 0.5);  // [-0.5, 0.5)
  if (t > 0.25) t = 0.5 - t;
  if (t < -0.25) t = -0.5 - t;  // now [-0.25, 0.25], same sine
  double x = t * 2 * kPi;
  double x2 = x * x;
  return x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 +
         x2 * (-1.0 / 39916800 + x2 * (1.0 / 6227020800.0)))))));
}

// Screen blend of `top` over `base` with strength t.
inline Rgb Screen(Rgb base, Rgb top, double t) {
  Rgb s{1 - (1 - base.r) * (1 - top.r), 1 - (1 - base.g) * (1 - top.g), 1 - (1 - base.b) * (1 - top.b)};
  return Mix(base, s, t);
}

// Luminance-preserving saturation change: s = 0 grey, 1 unchanged, above 1 stronger.
inline Rgb Saturate(Rgb c, double s) {
  double l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
  return Rgb{l, l, l} + (c - Rgb{l, l, l}) * s;
}

// Shortest signed difference on a torus of size 1, for wrap-around distances.
inline double WrapDelta(double d) { return d - std::floor(d + 0.5); }

// Smooth bump of radius 1: 1 at the centre, 0 from distance 1, zero slope at both ends.
inline double Bump(double distanceSquared) {
  if (distanceSquared >= 1) return 0;
  double k = 1 - distanceSquared;
  return k * k;
}

}  // namespace shade
