/*
 * Reads either the system clock or a fixed test time, both selected through one atomic value.
 */
#include "backend/UtcClock.h"

#include <atomic>
#include <chrono>

namespace {

constexpr int64_t kSystemClock = INT64_MIN;
std::atomic<int64_t> g_fixed{kSystemClock};

}  // namespace

int64_t UtcClock::NowMilliseconds() {
  int64_t fixed = g_fixed.load();
  if (fixed != kSystemClock) return fixed;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void UtcClock::SetForTesting(std::optional<int64_t> milliseconds) { g_fixed = milliseconds.value_or(kSystemClock); }

void UtcClock::AdvanceForTesting(int64_t milliseconds) {
  int64_t fixed = g_fixed.load();
  // A failed exchange reloads `fixed`, so concurrent advances add up and a switch to the system
  // clock ends the loop.
  while (fixed != kSystemClock && !g_fixed.compare_exchange_weak(fixed, fixed + milliseconds)) {
  }
}
