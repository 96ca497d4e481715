#pragma once
// Log lines of the mediation. Strategy lines read "【OrvaAdLog:{0}Strategy】:{1}" (format
// name, message), adapter lines "【OrvaAdLog:{0}: {1}SDK】:{2}" (format name, platform
// name, message). Warnings and errors always go to the engine log; debug lines only
// while the engine store holds 1 under "orva_unity_ads_debug_log_enable". Any thread.

#include <string>
#include <string_view>

#include "ads/OrvaMonetizationAdsEnums.h"

namespace OrvaMonetizationAdsLog {

inline constexpr const char* kDebugLogEnableKey = "orva_unity_ads_debug_log_enable";

std::string StrategyLine(OrvaMonetizationAdsFormat format, std::string_view message);
std::string TurkLine(OrvaMonetizationAdsFormat format, OrvaMonetizationAdsPlatform platform, std::string_view message);

void Warning(OrvaMonetizationAdsFormat format, std::string_view message);
void Error(OrvaMonetizationAdsFormat format, std::string_view message);
// Written only while the debug switch is on.
void Debug(OrvaMonetizationAdsFormat format, std::string_view message);

// The stored switch (false without an engine). Main thread only.
bool DebugLogEnabled();
// Stores the switch (1 or 0) in the engine store. Main thread only.
void SetDebugLogEnabled(bool enabled);

}  // namespace OrvaMonetizationAdsLog
