/*
 * Answers both time queries through the same chain: a test override if one is set, else the
 * running engine's time record, else a steady clock that both queries share.
 */
#include "ads/OrvaMonetizationAdsClock.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace {

// A function-local static is built on first use, so a clock read during another file's static
// initialization still finds a valid, empty source.
OrvaMonetizationAdsClock::Source& RealtimeOverride() {
  static OrvaMonetizationAdsClock::Source source;
  return source;
}

OrvaMonetizationAdsClock::Source& GameTimeOverride() {
  static OrvaMonetizationAdsClock::Source source;
  return source;
}

double SteadySeconds() {
  // Fixed once by the first call, so the fallback counts up from about zero.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

double OrvaMonetizationAdsClock::Realtime() {
  if (RealtimeOverride()) return RealtimeOverride()();
  if (engine::Engine* e = engine::Engine::TryGet()) return e->time().realtime;
  return SteadySeconds();
}

double OrvaMonetizationAdsClock::GameTime() {
  if (GameTimeOverride()) return GameTimeOverride()();
  if (engine::Engine* e = engine::Engine::TryGet()) return e->time().time;
  return SteadySeconds();
}

void OrvaMonetizationAdsClock::SetRealtimeForTesting(Source source) { RealtimeOverride() = std::move(source); }
void OrvaMonetizationAdsClock::SetGameTimeForTesting(Source source) { GameTimeOverride() = std::move(source); }
