/*
 * Turns calls on four analytics interfaces into entries of one ordered list that tests can
 * compare. Fabric, Facebook and AppsFlyer doubles are installed as engine services, while Umeng
 * doubles are made on request by a factory in the type registry. The doubles share the recorder
 * through weak pointers, so whoever calls Install must keep the returned pointer; once it is gone,
 * they do nothing. Apart from Facebook's Init and IsInitialized, the calls end in
 * RecordingAnalytics::Add, which either records or throws.
 */
#include "tests/common/RecordingAnalytics.h"

#include <stdexcept>
#include <variant>

#include "analytics/IAppsFlyerService.h"
#include "analytics/IFabricAnswersService.h"
#include "analytics/IFacebookService.h"
#include "analytics/IUmengEventLoggerInternal.h"
#include "engine/core/TypeRegistry.h"

namespace testing_support {
namespace {

// Starts from an empty object, so an event without attributes is recorded as {} and not as null.
// Each value keeps its own type, and a repeated key keeps the last value.
nlohmann::json ToJson(const EventAttributes& attributes) {
  nlohmann::json out = nlohmann::json::object();
  for (const EventAttributes::Entry& e : attributes.entries())
    std::visit([&](const auto& v) { out[e.key] = v; }, e.value);
  return out;
}

class Fabric : public IFabricAnswersService {
 public:
  explicit Fabric(std::weak_ptr<RecordingAnalytics> r) : r_(std::move(r)) {}
  void LogCustom(const std::string& eventName, const EventAttributes& attributes) override {
    if (auto r = r_.lock()) r->Add({"Fabric", "LogCustom", eventName, ToJson(attributes)});
  }
  std::weak_ptr<RecordingAnalytics> r_;
};

class Facebook : public IFacebookService {
 public:
  explicit Facebook(std::weak_ptr<RecordingAnalytics> r) : r_(std::move(r)) {}
  // Sets the recorder's fields without adding an entry, so initialization does not show up in Of()
  // or Trace().
  void Init(const std::string& appId) override {
    if (auto r = r_.lock()) {
      r->facebookInitialized = true;
      r->facebookAppId = appId;
    }
  }
  // Reads the shared flag, so a test can change it after Install. Without a recorder the answer is
  // false.
  bool IsInitialized() const override {
    auto r = r_.lock();
    return r && r->facebookInitialized;
  }
  // The entry holds the name and the parameters; `valueToSum` is not part of it.
  void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                   const EventAttributes& parameters) override {
    if (auto r = r_.lock()) r->Add({"Facebook", "LogAppEvent", eventName, ToJson(parameters)});
  }
  std::weak_ptr<RecordingAnalytics> r_;
};

class AppsFlyer : public IAppsFlyerService {
 public:
  explicit AppsFlyer(std::weak_ptr<RecordingAnalytics> r) : r_(std::move(r)) {}
  void trackRichEvent(const std::string& eventName, const EventParams& values) override {
    if (auto r = r_.lock()) r->Add({"AppsFlyer", "trackRichEvent", eventName, values});
  }
  std::weak_ptr<RecordingAnalytics> r_;
};

// The registry's factory can make several of these. They keep no record of their own, so their
// calls land in one common order with those of the other services.
class Umeng : public engine::NamedType, public IUmengEventLoggerInternal {
 public:
  explicit Umeng(std::weak_ptr<RecordingAnalytics> r) : r_(std::move(r)) {}
  void ConfigUmeng(const std::string& appKey, const std::string& channelId, bool logEnabled) override {
    // The event name is empty, so Trace() shows the call name instead.
    Add("ConfigUmeng", "", {{"appKey", appKey}, {"channelId", channelId}, {"logEnabled", logEnabled}});
  }
  void LogEvent(const std::string& eventName, const EventParams& dict) override { Add("LogEvent", eventName, dict); }
  // The dictionary is nested under "dict", so a key named "number" inside it cannot collide with
  // the count.
  void CalEvent(const std::string& eventName, const EventParams& dict, int number) override {
    Add("CalEvent", eventName, {{"dict", dict}, {"number", number}});
  }
  void SetUserLevel(int level) override { Add("SetUserLevel", "", {{"level", level}}); }
  void OnStartGameLevel(int level) override { Add("OnStartGameLevel", "", {{"level", level}}); }
  void OnFinishGameLevel(int level) override { Add("OnFinishGameLevel", "", {{"level", level}}); }
  void OnFailGameLevel(int level) override { Add("OnFailGameLevel", "", {{"level", level}}); }
  void OnGameBuy(const std::string& item, int number, double price) override {
    Add("OnGameBuy", "", {{"item", item}, {"number", number}, {"price", price}});
  }
  void OnGameUse(const std::string& item, int number, double price) override {
    Add("OnGameUse", "", {{"item", item}, {"number", number}, {"price", price}});
  }
  void OnGamePay(double money, double coin, int source) override {
    Add("OnGamePay", "", {{"money", money}, {"coin", coin}, {"source", source}});
  }
  void OnGameBonus(double price, int trigger, int num, const std::string& item) override {
    Add("OnGameBonus", "", {{"price", price}, {"trigger", trigger}, {"num", num}, {"item", item}});
  }
  void Add(const char* call, const std::string& event, nlohmann::json parameters) {
    if (auto r = r_.lock()) r->Add({"Umeng", call, event, std::move(parameters)});
  }
  std::weak_ptr<RecordingAnalytics> r_;
};

}  // namespace

// The recorder has to be owned by a shared_ptr before RegisterUmeng runs, because weak_from_this
// gives an empty pointer otherwise.
std::shared_ptr<RecordingAnalytics> RecordingAnalytics::Install(engine::Engine& engine, bool facebookInitialized) {
  auto r = std::make_shared<RecordingAnalytics>();
  r->facebookInitialized = facebookInitialized;
  engine.InstallService<IFabricAnswersService>(std::make_shared<Fabric>(r));
  engine.InstallService<IFacebookService>(std::make_shared<Facebook>(r));
  engine.InstallService<IAppsFlyerService>(std::make_shared<AppsFlyer>(r));
  r->RegisterUmeng();
  return r;
}

void RecordingAnalytics::RegisterUmeng() {
  // The registry is a singleton that can outlive the test. A strong pointer in its factory would
  // keep the recorder alive; with a weak one, a double made later still works as an object but
  // records nothing.
  std::weak_ptr<RecordingAnalytics> weak = weak_from_this();
  engine::TypeRegistry::Instance().Register("UmengEventLoggerInternal",
                                            [weak] { return std::make_unique<Umeng>(weak); });
}

void RecordingAnalytics::Add(AnalyticsCall call) {
  if (!throwIn.empty() && throwIn == call.service) {
    // Cleared before the throw, so the failure happens once. With "Umeng" set, the next Umeng call
    // throws and is not recorded, and the one after it is recorded as usual; other services are
    // unaffected.
    throwIn.clear();
    throw std::runtime_error(call.service + " is down");
  }
  calls.push_back(std::move(call));
}

// Returns copies, so the result does not change when more calls arrive.
std::vector<AnalyticsCall> RecordingAnalytics::Of(const std::string& service) const {
  std::vector<AnalyticsCall> out;
  for (const AnalyticsCall& c : calls)
    if (c.service == service) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingAnalytics::Trace() const {
  std::vector<std::string> out;
  // A call with an event gives text such as "Fabric:level_up"; one without gives
  // "Umeng:SetUserLevel".
  for (const AnalyticsCall& c : calls) out.push_back(c.service + ":" + (c.event.empty() ? c.call : c.event));
  return out;
}

}  // namespace testing_support
