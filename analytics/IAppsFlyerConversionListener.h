#pragma once
// What the attribution service (IAppsFlyerTracker) calls on its callback object's
// components. Main thread.

#include <string>

class IAppsFlyerConversionListener {
 public:
  virtual ~IAppsFlyerConversionListener() = default;
  // The conversion data: a JSON object as text ("af_status", "media_source", ...).
  virtual void didReceiveConversionData(const std::string& conversionData) = 0;
  // The data could not be had; `error` says why.
  virtual void didReceiveConversionDataWithError(const std::string& error) = 0;
};
