/*
 * Both LogEvent overloads build a fresh attribute set and pass it to Send, which looks the service
 * up again on each call, so nothing is cached between events.
 */
#include "analytics/FabricEventLogger.h"

#include "analytics/EventAttributes.h"
#include "analytics/IFabricAnswersService.h"
#include "engine/core/Engine.h"

namespace {

void Send(const std::string& eventName, const EventAttributes& attributes) {
  // With no engine or no service the event is lost, not queued for later.
  engine::Engine* e = engine::Engine::TryGet();
  if (IFabricAnswersService* answers = e ? e->Service<IFabricAnswersService>() : nullptr)
    answers->LogCustom(eventName, attributes);
}

}  // namespace

void FabricEventLogger::LogEvent(const std::string& eventName, const std::optional<std::string>& key,
                                 const std::optional<std::string>& value) {
  EventAttributes attributes = EventAttributes::BaseParams();
  if (key && value) attributes.SetNumberOrText(*key, *value);
  Send(eventName, attributes);
}

void FabricEventLogger::LogEvent(const std::string& eventName, const EventParams* dict) {
  EventAttributes attributes = EventAttributes::BaseParams();
  // A null or empty dictionary still sends the event, with the base parameters alone.
  if (dict)
    for (const auto& [key, value] : *dict) attributes.SetNumberOrText(key, value);
  Send(eventName, attributes);
}
