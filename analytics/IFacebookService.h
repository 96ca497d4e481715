#pragma once
// The Facebook SDK's app events (outside the system). The app installs an
// implementation as an engine service (engine::Engine::Service<IFacebookService>);
// without one, Facebook events are dropped. Main thread.

#include <optional>
#include <string>

#include "analytics/EventAttributes.h"

class IFacebookService {
 public:
  virtual ~IFacebookService() = default;
  // Starts the SDK for the Facebook app `appId`.
  virtual void Init(const std::string& appId) = 0;
  virtual bool IsInitialized() const = 0;
  // An app event; `valueToSum` none for an event without a value to sum.
  virtual void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                           const EventAttributes& parameters) = 0;
};
