#include "sandbox/SandboxAnalytics.h"

#include <charconv>
#include <cstdlib>
#include <variant>

#include "analytics/IAppsFlyerService.h"
#include "analytics/IFabricAnswersService.h"
#include "analytics/IFacebookService.h"
#include "analytics/IUmengEventLoggerInternal.h"
#include "analytics/UmengEventLogger.h"
#include "engine/core/TypeRegistry.h"

using nlohmann::ordered_json;

namespace {

// Goes through the shortest decimal text because a plain widening would show the float's rounding:
// 0.1f would be logged as 0.10000000149011612, but by way of "0.1" it becomes the double 0.1. The
// plain widening remains as the fallback if the text does not fit.
ordered_json FloatJson(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return double(f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}

// Keeps the order of the entries. If a key comes twice, the later value replaces the earlier one
// in the earlier one's place.
ordered_json Attributes(const EventAttributes& attributes) {
  ordered_json out = ordered_json::object();
  for (const EventAttributes::Entry& e : attributes.entries()) {
    if (const float* f = std::get_if<float>(&e.value))
      out[e.key] = FloatJson(*f);
    else
      out[e.key] = std::get<std::string>(e.value);
  }
  return out;
}

ordered_json Params(const EventParams& dict) {
  ordered_json out = ordered_json::object();
  for (const auto& [key, value] : dict) out[key] = value;
  return out;
}

// The three keys are present in every line, in this order; callers add extras such as "call"
// afterwards, so those come last. Passing nullptr as the event writes a JSON null.
ordered_json Line(const char* service, const ordered_json& event, ordered_json parameters) {
  return {{"service", service}, {"event", event}, {"parameters", std::move(parameters)}};
}

class Recorder {
 public:
  explicit Recorder(std::weak_ptr<AnalyticsCallLog> log) : log_(std::move(log)) {}
  void Record(ordered_json line) const {
    if (auto log = log_.lock()) log->Append(std::move(line));
  }

 private:
  std::weak_ptr<AnalyticsCallLog> log_;
};

class FabricAnswersStandIn : public IFabricAnswersService, Recorder {
 public:
  using Recorder::Recorder;
  void LogCustom(const std::string& eventName, const EventAttributes& attributes) override {
    Record(Line("Fabric", eventName, Attributes(attributes)));
  }
};

class FacebookStandIn : public IFacebookService, Recorder {
 public:
  using Recorder::Recorder;
  void Init(const std::string& appId) override {
    // Set by Init alone and never cleared. LogAppEvent does not look at it, so events sent before
    // Init are recorded too.
    initialized_ = true;
    ordered_json line = Line("Facebook", nullptr, {{"appId", appId}});
    line["call"] = "Init";
    Record(std::move(line));
  }
  bool IsInitialized() const override { return initialized_; }
  void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                   const EventAttributes& parameters) override {
    ordered_json line = Line("Facebook", eventName, Attributes(parameters));
    // The key is left out when no value was given, which keeps "no value" apart from a value of 0.
    if (valueToSum) line["valueToSum"] = FloatJson(*valueToSum);
    Record(std::move(line));
  }

 private:
  bool initialized_ = false;
};

class AppsFlyerStandIn : public IAppsFlyerService, Recorder {
 public:
  using Recorder::Recorder;
  void trackRichEvent(const std::string& eventName, const EventParams& values) override {
    Record(Line("AppsFlyer", eventName, Params(values)));
  }
};

// Plain events go through Line with their name, and the other operations through Call with a null
// event. CalEvent is the mixed case, with both an event name and a "call".
class UmengStandIn : public engine::NamedType, public IUmengEventLoggerInternal, Recorder {
 public:
  using Recorder::Recorder;
  void ConfigUmeng(const std::string& appKey, const std::string& channelId, bool logEnabled) override {
    // The app key is a credential: only whether one was given is recorded.
    Call("ConfigUmeng", {{"appKeySet", !appKey.empty()}, {"channelId", channelId}, {"logEnabled", logEnabled}});
  }
  void LogEvent(const std::string& eventName, const EventParams& dict) override {
    Record(Line("Umeng", eventName, Params(dict)));
  }
  void CalEvent(const std::string& eventName, const EventParams& dict, int number) override {
    ordered_json line = Line("Umeng", eventName, Params(dict));
    line["call"] = "CalEvent";
    // Stored beside "parameters" and not inside it, so it cannot collide with a key of the event's
    // own.
    line["number"] = number;
    Record(std::move(line));
  }
  void SetUserLevel(int level) override { Call("SetUserLevel", {{"level", level}}); }
  void OnStartGameLevel(int level) override { Call("OnStartGameLevel", {{"level", level}}); }
  void OnFinishGameLevel(int level) override { Call("OnFinishGameLevel", {{"level", level}}); }
  void OnFailGameLevel(int level) override { Call("OnFailGameLevel", {{"level", level}}); }
  void OnGameBuy(const std::string& item, int number, double price) override {
    Call("OnGameBuy", {{"item", item}, {"number", number}, {"price", price}});
  }
  void OnGameUse(const std::string& item, int number, double price) override {
    Call("OnGameUse", {{"item", item}, {"number", number}, {"price", price}});
  }
  void OnGamePay(double money, double coin, int source) override {
    Call("OnGamePay", {{"money", money}, {"coin", coin}, {"source", source}});
  }
  void OnGameBonus(double price, int trigger, int num, const std::string& item) override {
    Call("OnGameBonus", {{"price", price}, {"trigger", trigger}, {"num", num}, {"item", item}});
  }

 private:
  // The operation's arguments become the line's "parameters", and its name goes under "call".
  void Call(const char* call, ordered_json parameters) const {
    ordered_json line = Line("Umeng", nullptr, std::move(parameters));
    line["call"] = call;
    Record(std::move(line));
  }
};

}  // namespace

namespace SandboxAnalytics {

std::shared_ptr<AnalyticsCallLog> Install(engine::Engine& engine) {
  auto log = std::make_shared<AnalyticsCallLog>(engine.persistentDataPath());
  engine.InstallService<AnalyticsCallLog>(log);
  engine.InstallService<IFabricAnswersService>(std::make_shared<FabricAnswersStandIn>(log));
  engine.InstallService<IFacebookService>(std::make_shared<FacebookStandIn>(log));
  engine.InstallService<IAppsFlyerService>(std::make_shared<AppsFlyerStandIn>(log));
  std::weak_ptr<AnalyticsCallLog> weak = log;
  engine::TypeRegistry::Instance().Register(UmengEventLogger::kInternalTypeName,
                                            [weak] { return std::make_unique<UmengStandIn>(weak); });
  return log;
}

}  // namespace SandboxAnalytics
