#pragma once
// The app-event operation of the Facebook start-up object (FacebookInit), which the
// event facade looks up by type name for its milestone events. Main thread.

#include <string>

class IFacebookAppEventLogger {
 public:
  virtual ~IFacebookAppEventLogger() = default;
  // An app event named `eventName` without parameters.
  virtual void LogAppEvent(const std::string& eventName) = 0;
};
