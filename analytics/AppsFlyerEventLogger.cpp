/*
 * Turns both event forms into one dictionary and passes it to the service found at the moment of
 * the call. Nothing is kept for later, so an event logged before the service exists never goes
 * out.
 */
#include "analytics/AppsFlyerEventLogger.h"

#include "analytics/IAppsFlyerService.h"
#include "engine/core/Engine.h"

namespace {

void Send(const std::string& eventName, const EventParams& values) {
  engine::Engine* e = engine::Engine::TryGet();
  if (IAppsFlyerService* af = e ? e->Service<IAppsFlyerService>() : nullptr) af->trackRichEvent(eventName, values);
}

}  // namespace

void AppsFlyerEventLogger::LogEvent(const std::string& eventName, const std::optional<std::string>& key,
                                    const std::optional<std::string>& value) {
  EventParams values;
  // A dictionary cannot hold an absent key: such a pair carries no values.
  if (key) values.emplace(*key, value.value_or(""));
  Send(eventName, values);
}

// A null dictionary goes out as an empty one, so the event name is still tracked.
void AppsFlyerEventLogger::LogEvent(const std::string& eventName, const EventParams* dict) {
  Send(eventName, dict ? *dict : EventParams{});
}
