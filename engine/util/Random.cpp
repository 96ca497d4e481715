#include "engine/util/Random.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/util/Log.h"

namespace engine {
namespace {

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}

Random::SeedSource& SourceOverride() {
  static Random::SeedSource source;
  return source;
}

uint32_t GetRandom32() {
  uint32_t v = 0;
  auto* p = reinterpret_cast<unsigned char*>(&v);
  size_t got = 0;
  while (got < sizeof v) {
    ssize_t n = getrandom(p + got, sizeof v - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // No getrandom (very old kernel or sandbox); the library device is the next best source.
      static std::once_flag warned;
      int err = errno;
      std::call_once(warned, [err] { Log::Warning(std::string("getrandom failed: ") + std::strerror(err)); });
      std::random_device device;
      return uint32_t(device());
    }
    got += size_t(n);
  }
  return v;
}

}  // namespace

uint32_t Random::SystemSeed() {
  SeedSource source;
  {
    std::lock_guard lock(SourceMutex());
    source = SourceOverride();
  }
  // Called outside the lock so a source may itself use Random.
  if (source) return source();
  return GetRandom32();
}

std::mt19937 Random::FreshGenerator() { return std::mt19937(SystemSeed()); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::mt19937 gen = FreshGenerator();
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  std::mt19937 gen = FreshGenerator();
  // Dividing by 2^32-1 reaches both ends; double keeps huge spans from overflowing.
  double t = double(gen()) / double(std::mt19937::max());
  double v = double(minInclusive) + (double(maxInclusive) - double(minInclusive)) * t;
  return std::clamp(float(v), minInclusive, maxInclusive);
}

void Random::SetSeedSourceForTesting(SeedSource source) {
  std::lock_guard lock(SourceMutex());
  SourceOverride() = std::move(source);
}

}  // namespace engine
