/*
 * Builds tagged log lines for the mediation and passes them to the engine's log. Warnings and
 * errors are always passed on, while debug lines depend on a switch kept in the player
 * preferences.
 */
#include "ads/OrvaMonetizationAdsLog.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"

namespace OrvaMonetizationAdsLog {

// For video the line starts with "【OrvaAdLog:videoStrategy】:".
std::string StrategyLine(OrvaMonetizationAdsFormat format, std::string_view message) {
  std::string line = "【OrvaAdLog:";
  line += OrvaMonetizationAdsNames::ToName(format);
  line += "Strategy】:";
  line += message;
  return line;
}

// For video and ironsource the line starts with "【OrvaAdLog:video: ironsourceSDK】:".
std::string TurkLine(OrvaMonetizationAdsFormat format, OrvaMonetizationAdsPlatform platform, std::string_view message) {
  std::string line = "【OrvaAdLog:";
  line += OrvaMonetizationAdsNames::ToName(format);
  line += ": ";
  line += OrvaMonetizationAdsNames::ToName(platform);
  line += "SDK】:";
  line += message;
  return line;
}

void Warning(OrvaMonetizationAdsFormat format, std::string_view message) {
  engine::Log::Warning(StrategyLine(format, message));
}

void Error(OrvaMonetizationAdsFormat format, std::string_view message) {
  engine::Log::Error(StrategyLine(format, message));
}

void Debug(OrvaMonetizationAdsFormat format, std::string_view message) {
  // The switch is read on each call, so a change applies at once, and the line is built only when
  // it is on.
  if (DebugLogEnabled()) engine::Log::Debug(StrategyLine(format, message));
}

bool DebugLogEnabled() {
  engine::Engine* e = engine::Engine::TryGet();
  // Without an engine, or with any stored value but 1, debug logging is off.
  return e && e->prefs().GetInt(kDebugLogEnableKey, 0) == 1;
}

void SetDebugLogEnabled(bool enabled) {
  // Without an engine there are no preferences to write to, so the call does nothing.
  if (engine::Engine* e = engine::Engine::TryGet()) e->prefs().SetInt(kDebugLogEnableKey, enabled ? 1 : 0);
}

}  // namespace OrvaMonetizationAdsLog
