/*
 * Each LogEvent overload gathers its parameters in a local set, and Send passes them to whichever
 * Facebook service the engine holds at that moment.
 */
#include "analytics/FacebookEventLogger.h"

#include "analytics/EventAttributes.h"
#include "analytics/IFacebookService.h"
#include "engine/core/Engine.h"

namespace {

// Does not ask IsInitialized, unlike FacebookInit::LogAppEvent. The value to sum stays empty, so a
// numeric value such as "3" travels as an ordinary parameter.
void Send(const std::string& eventName, const EventAttributes& parameters) {
  engine::Engine* e = engine::Engine::TryGet();
  if (IFacebookService* fb = e ? e->Service<IFacebookService>() : nullptr)
    fb->LogAppEvent(eventName, std::nullopt, parameters);
}

}  // namespace

void FacebookEventLogger::LogEvent(const std::string& eventName, const std::optional<std::string>& key,
                                   const std::optional<std::string>& value) {
  EventAttributes parameters = EventAttributes::BaseParams();
  if (key && value) parameters.SetNumberOrText(*key, *value);
  Send(eventName, parameters);
}

void FacebookEventLogger::LogEvent(const std::string& eventName, const EventParams* dict) {
  EventAttributes parameters = EventAttributes::BaseParams();
  if (dict)
    for (const auto& [key, value] : *dict) parameters.SetNumberOrText(key, value);
  Send(eventName, parameters);
}
