#pragma once
// The AppsFlyer service's in-app events (outside the system). The app installs an
// implementation as an engine service (engine::Engine::Service<IAppsFlyerService>);
// without one, AppsFlyer events are dropped. Main thread.

#include <string>

#include "analytics/IEventLogger.h"

class IAppsFlyerService {
 public:
  virtual ~IAppsFlyerService() = default;
  // A rich event with its values (empty for an event without values).
  virtual void trackRichEvent(const std::string& eventName, const EventParams& values) = 0;
};
