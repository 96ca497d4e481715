#include "analytics/PavoEventClock.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"

namespace PavoEventSystem {
namespace {

std::function<double()>& RealtimeOverride() {
  static std::function<double()> fn;
  return fn;
}

std::function<PavoEventClock::UtcTime()>& UtcOverride() {
  static std::function<PavoEventClock::UtcTime()> fn;
  return fn;
}

bool Digits(std::string_view s, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

double PavoEventClock::RealtimeSinceStartup() {
  if (RealtimeOverride()) return RealtimeOverride()();
  engine::Engine* e = engine::Engine::TryGet();
  return e ? e->time().realtime : 0.0;
}

PavoEventClock::UtcTime PavoEventClock::UtcNow() {
  if (UtcOverride()) return UtcOverride()();
  return std::chrono::system_clock::now();
}

std::string PavoEventClock::Format(UtcTime time) {
  int64_t ms = UnixMilliseconds(time);
  int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  int millis = int(ms - seconds * 1000);
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return text;
}

std::optional<PavoEventClock::UtcTime> PavoEventClock::Parse(std::string_view s) {
  // 2024-01-02T03:04:05.678Z
  if (s.size() != 24 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != '.' ||
      s[23] != 'Z')
    return std::nullopt;
  int year, month, day, hour, minute, second, millis;
  if (!Digits(s, 0, 4, year) || !Digits(s, 5, 2, month) || !Digits(s, 8, 2, day) || !Digits(s, 11, 2, hour) ||
      !Digits(s, 14, 2, minute) || !Digits(s, 17, 2, second) || !Digits(s, 20, 3, millis))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  std::time_t t = timegm(&tm);
  // timegm normalises 31 February into March: such a text is no date.
  std::tm back{};
  gmtime_r(&t, &back);
  if (back.tm_mday != day || back.tm_mon != month - 1) return std::nullopt;
  return UtcTime(std::chrono::milliseconds(int64_t(t) * 1000 + millis));
}

int64_t PavoEventClock::UnixMilliseconds(UtcTime time) {
  return std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

int64_t PavoEventClock::UnixSeconds(UtcTime time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

void PavoEventClock::SetRealtimeForTesting(std::function<double()> realtime) {
  RealtimeOverride() = std::move(realtime);
}

void PavoEventClock::SetUtcNowForTesting(std::function<UtcTime()> utcNow) { UtcOverride() = std::move(utcNow); }

}  // namespace PavoEventSystem
