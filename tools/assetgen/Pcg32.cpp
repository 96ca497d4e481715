/*
 * Advances a 64-bit linear congruential state and scrambles its old value into 32 bits, from which
 * the doubles and bounded integers are derived.
 */
#include "tools/assetgen/Pcg32.h"

Pcg32::Pcg32(uint64_t seed, uint64_t stream) : inc_((stream << 1u) | 1u) {
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Pcg32::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = uint32_t(old >> 59u);
  // The mask turns a left shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Pcg32::NextDouble() { return double(NextU32() >> 8) * (1.0 / 16777216.0); }

double Pcg32::Range(double lo, double hi) { return lo + (hi - lo) * NextDouble(); }

uint32_t Pcg32::Below(uint32_t n) {
  // This equals 2^32 mod n. For n = 10 it is 6, and the 4294967290 values kept divide evenly by
  // 10.
  uint32_t threshold = (0u - n) % n;
  for (;;) {
    uint32_t r = NextU32();
    if (r >= threshold) return r % n;
  }
}
