#pragma once
// Small PCG32 generator (XSH-RR output). Written out here, rather than taken from
// <random>, so that the same seed gives the same numbers on every compiler and
// standard library: generated assets must be byte-identical everywhere.

#include <cstdint>

class Pcg32 {
 public:
  explicit Pcg32(uint64_t seed, uint64_t stream = 54);

  uint32_t NextU32();
  // Uniform in [0, 1), 24 bits of resolution.
  double NextDouble();
  // Uniform in [lo, hi).
  double Range(double lo, double hi);
  // Uniform integer in [0, n); n > 0. Rejection sampling, so without modulo bias.
  uint32_t Below(uint32_t n);

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};
