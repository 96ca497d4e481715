#pragma once
// The attribution service's callback component, on the scene object
// "AppsFlyerTrackerCallbacks" that MonetizationAppsFlyerManager::Init creates: hands
// the service's conversion report to the manager and logs a failed one. Main thread.

#include "analytics/IAppsFlyerConversionListener.h"
#include "engine/core/Component.h"

class AppsFlyerTrackerCallbacks : public engine::Component, public IAppsFlyerConversionListener {
 public:
  void didReceiveConversionData(const std::string& conversionData) override;
  void didReceiveConversionDataWithError(const std::string& error) override;
};
