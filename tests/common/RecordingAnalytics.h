#pragma once
// Test doubles of the outside analytics services: Fabric Answers, Facebook app events
// and AppsFlyer as engine services, and the Umeng implementation as the type
// "UmengEventLoggerInternal". Every call is kept in order, with its parameters as JSON
// (texts as strings, floats as numbers). A double can be told to throw on an event.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace testing_support {

struct AnalyticsCall {
  std::string service;  // "Fabric", "Facebook", "AppsFlyer", "Umeng"
  std::string call;     // "LogCustom", "LogAppEvent", "trackRichEvent", "LogEvent", "CalEvent", "OnGameBuy", ...
  std::string event;    // the event name, "" for calls without one
  nlohmann::json parameters = nlohmann::json::object();
};

class RecordingAnalytics : public std::enable_shared_from_this<RecordingAnalytics> {
 public:
  // Installs the Fabric, Facebook and AppsFlyer doubles on `engine` and registers the
  // Umeng double by type name. The Facebook double starts initialized unless told not to.
  static std::shared_ptr<RecordingAnalytics> Install(engine::Engine& engine, bool facebookInitialized = true);
  // (Re-)registers the Umeng double as "UmengEventLoggerInternal".
  void RegisterUmeng();

  std::vector<AnalyticsCall> calls;
  // Calls of one service, in order.
  std::vector<AnalyticsCall> Of(const std::string& service) const;
  // "<service>:<event>" of every call, in order.
  std::vector<std::string> Trace() const;

  bool facebookInitialized = true;
  std::string facebookAppId;
  // A service whose double throws std::runtime_error on its next event call.
  std::string throwIn;

  void Add(AnalyticsCall call);
};

}  // namespace testing_support
