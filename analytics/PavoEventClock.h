#pragma once
// The clocks of the event SDK: real time since app start (seconds, the engine's
// unscaled real time) and the UTC wall clock, with the SDK's time text
// "yyyy-MM-ddTHH:mm:ss.fffZ" (2024-01-02T03:04:05.678Z). Tests replace either clock to
// run the SDK in simulated time. Main thread only.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace PavoEventSystem {

class PavoEventClock {
 public:
  using UtcTime = std::chrono::system_clock::time_point;

  // The custom date-time pattern of every time text the SDK writes.
  static constexpr const char* pavo_event_date_time_format = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fff'Z'";

  // Real seconds since app start (0 without an engine).
  static double RealtimeSinceStartup();
  static UtcTime UtcNow();

  // UTC time text with milliseconds (truncated to the millisecond).
  static std::string Format(UtcTime time);
  static std::string NowText() { return Format(UtcNow()); }
  // The time of a text in exactly that format; nothing for any other text.
  static std::optional<UtcTime> Parse(std::string_view text);
  // Milliseconds (truncated) and whole seconds (truncated) since 1970-01-01 UTC.
  static int64_t UnixMilliseconds(UtcTime time);
  static int64_t UnixSeconds(UtcTime time);

  // Replaces the clocks; null restores the real one. Tests only.
  static void SetRealtimeForTesting(std::function<double()> realtime);
  static void SetUtcNowForTesting(std::function<UtcTime()> utcNow);
};

}  // namespace PavoEventSystem
