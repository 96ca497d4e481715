#pragma once
// Wall-clock UTC time for the SDK family's time stamps, card data and countdowns. Tests
// fix and advance it so that time-dependent code runs on simulated time. Thread-safe.

#include <cstdint>
#include <optional>

class UtcClock {
 public:
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  static int64_t NowMilliseconds();
  // Whole seconds since 1970-01-01 00:00:00 UTC.
  static int64_t NowSeconds() { return NowMilliseconds() / 1000; }

  // Fixes the clock at `milliseconds` (it then moves only with AdvanceForTesting);
  // nothing goes back to the system clock. Tests only.
  static void SetForTesting(std::optional<int64_t> milliseconds);
  // Moves a fixed clock on; does nothing on the system clock. Tests only.
  static void AdvanceForTesting(int64_t milliseconds);
};
