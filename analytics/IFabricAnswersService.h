#pragma once
// The Fabric Answers analytics service (outside the system). The app installs an
// implementation as an engine service (engine::Engine::Service<IFabricAnswersService>);
// without one, Fabric events are dropped. Main thread.

#include <string>

#include "analytics/EventAttributes.h"

class IFabricAnswersService {
 public:
  virtual ~IFabricAnswersService() = default;
  // A custom event with its attributes.
  virtual void LogCustom(const std::string& eventName, const EventAttributes& attributes) = 0;
};
