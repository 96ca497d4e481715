/*
 * Logs the outcome of a conversion request, then passes it on to the manager singleton, which does
 * the real work.
 */
#include "analytics/AppsFlyerTrackerCallbacks.h"

#include "analytics/MonetizationAppsFlyerManager.h"
#include "engine/util/Log.h"

void AppsFlyerTrackerCallbacks::didReceiveConversionData(const std::string& conversionData) {
  // Only the log line is cut, at 1024 bytes; the manager gets the whole text.
  engine::Log::Info("AppsFlyerTrackerCallbacks: got conversion data " + conversionData.substr(0, 1024));
  MonetizationAppsFlyerManager::Instance().didReceiveConversionData(conversionData);
}

void AppsFlyerTrackerCallbacks::didReceiveConversionDataWithError(const std::string& error) {
  engine::Log::Warning("AppsFlyerTrackerCallbacks: no conversion data: " + error);
  MonetizationAppsFlyerManager::Instance().didFailConversionData(error);
}
