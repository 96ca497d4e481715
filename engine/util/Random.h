#pragma once
// Randomness. FreshGenerator() seeds a new generator from 32 bits of the system's
// cryptographic random source (getrandom) every call, for choices that must differ
// per call. Tests may replace the seed source.

#include <cstdint>
#include <functional>
#include <random>

namespace engine {

class Random {
 public:
  using SeedSource = std::function<uint32_t()>;

  // 32 bits from getrandom(2) (or the installed override).
  static uint32_t SystemSeed();
  static std::mt19937 FreshGenerator();
  // Uniform integer in [minInclusive, maxExclusive) from a fresh generator; returns
  // minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive] from a fresh generator.
  static float Range(float minInclusive, float maxInclusive);

  // Replaces the seed source (null restores getrandom). For tests.
  static void SetSeedSourceForTesting(SeedSource source);
};

}  // namespace engine
