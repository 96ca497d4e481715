#pragma once
// The two clocks of the mediation, in seconds as doubles: real time since start (not
// slowed by time scaling; request retries and cap resets) and game time (scaled; the
// play guard). They follow the running engine, or a steady clock from the first call
// when there is none. Tests replace them. Main thread only.

#include <functional>

class OrvaMonetizationAdsClock {
 public:
  using Source = std::function<double()>;

  static double Realtime();
  static double GameTime();

  // Null restores the default. For tests.
  static void SetRealtimeForTesting(Source source);
  static void SetGameTimeForTesting(Source source);
};
