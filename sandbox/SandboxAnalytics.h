#pragma once
// Stand-ins for the outside analytics services: Fabric Answers, Facebook app events,
// AppsFlyer events and the Umeng implementation. Each records every call it gets, with
// its exact attributes, in one AnalyticsCallLog: {"service": "Fabric" | "Facebook" |
// "AppsFlyer" | "Umeng", "event": name, "parameters": {...}}; texts stay strings and
// float attributes are JSON numbers (the shortest decimal that reads back as the same
// 32-bit float). Calls that are not a plain event add "call" (the operation's name) and
// their own arguments ("event" is null when the call has no event name).

#include <memory>

#include "engine/core/Engine.h"
#include "sandbox/AnalyticsCallLog.h"

namespace SandboxAnalytics {

// Installs the Fabric, Facebook and AppsFlyer stand-ins as the engine's services and the
// call log (engine::Engine::Service<AnalyticsCallLog>) writing to `engine`'s data
// folder, and registers the Umeng stand-in as the type "UmengEventLoggerInternal".
// Returns the log.
std::shared_ptr<AnalyticsCallLog> Install(engine::Engine& engine);

}  // namespace SandboxAnalytics
