#pragma once
// The analytics facade every screen logs through. It fans each call out, in
// registration order, to the service loggers (IEventLogger: Fabric, AppsFlyer,
// Facebook, Umeng), writes a debug line per call, offers the ad convenience events and
// the "ad campaign support" milestone events sent as Facebook app events, and keeps the
// events of this run in order (the automation dump lists them). Process-wide; main
// thread only.
//
// Log-once keys: a call given a logOnlyOnceKey is dropped (no debug line, no logger)
// when the engine store holds the int 1 under that key; otherwise 1 is stored, the
// store is saved, and the call proceeds. No key, no check.
//
// A logger that fails (throws) ends the fan-out of that call: the later loggers do not
// get it, and an error line names the logger. Nothing is thrown to the caller.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "analytics/IEventLogger.h"
#include "engine/core/TypeRegistry.h"

class IFacebookAppEventLogger;

class EventLogger {
 public:
  using Text = std::optional<std::string>;

  // An event as it passed the facade (after the log-once check).
  struct LoggedEvent {
    std::string name;
    EventParams parameters;       // the key and value (when the key is given) or the dictionary
    double time;                  // engine game time when logged, 0 without an engine
    std::optional<int> number{};  // the count of a calEvent
  };

  // Prefix of the stored milestone counters: "AdCampaignEventTimesKey_<supportEvent>".
  static constexpr const char* AdCampaignEventTimesKey = "AdCampaignEventTimesKey";
  // The type name of the Facebook start-up object looked up for milestone events.
  static constexpr const char* kFacebookInitTypeName = "FacebookInit";

  static EventLogger& Instance();

  // Registration: creates one logger of type T and appends it. A type registered twice
  // receives every call twice. Loggers are never removed.
  template <class T>
  T& AddEventLogger() {
    auto logger = std::make_unique<T>();
    T& ref = *logger;
    EventLoggers.push_back(std::move(logger));
    return ref;
  }
  template <class T>
  bool HasEventLogger() const {
    for (const auto& l : EventLoggers)
      if (typeid(*l) == typeid(T)) return true;
    return false;
  }
  // The loggers' type names ("FabricEventLogger", ...) in registration order.
  std::vector<std::string> LoggerNames() const;

  // Debug line "EventLogger: {name}, key:{key}, value:{value}", then every logger's
  // LogEvent(name, key, value).
  void LogEvent(const std::string& eventName, const Text& key = std::nullopt, const Text& value = std::nullopt,
                const Text& logOnlyOnceKey = std::nullopt);
  // Debug line "EventLogger: {name}, keys:{k1_k2}, values:{v1_v2}", then every logger's
  // LogEvent(name, dict).
  void LogEvent(const std::string& eventName, const EventParams& dict, const Text& logOnlyOnceKey = std::nullopt);
  // The same with a dictionary that may be absent (null: no debug line; the loggers
  // still get the call).
  void LogEvent(const std::string& eventName, const EventParams* dict, const Text& logOnlyOnceKey);
  // Debug line "EventLogger: {name}, key:{key}, value:{value}, number:{number}", then
  // every logger's calEvent.
  void calEvent(const std::string& eventName, const Text& key, const Text& value, int number,
                const Text& logOnlyOnceKey = std::nullopt);
  // As the dictionary LogEvent, then every logger's calEvent(name, dict, number).
  void calEvent(const std::string& eventName, const EventParams& dict, int number,
                const Text& logOnlyOnceKey = std::nullopt);
  void calEvent(const std::string& eventName, const EventParams* dict, int number, const Text& logOnlyOnceKey);

  // Game tracking: debug line "[EventLogger_GameTrack]-<operation>: <arg>-><value>, ...",
  // then the same operation on every logger.
  void SetUserLevel(int level);
  void OnStartGameLevel(int level);
  void OnFinishGameLevel(int level);
  void OnFailGameLevel(int level);
  void OnGameBuy(const std::string& item, int number, double price);
  void OnGameUse(const std::string& item, int number, double price);
  void OnGamePay(double money, double coin, int source);
  void OnGameBonus(double price, int trigger, int num, const std::string& item);

  // The current backend user's type code mapped through utMap ("g" good_user, "m" and
  // "m2" money_user, "l" lady_user); "unknown" for an empty or unmapped code.
  std::string UTString() const;
  // Where UTString reads the user's type code (the backend's user cache installs it);
  // without a source the code is empty.
  void SetUserTypeSource(std::function<std::string()> source) { userTypeSource_ = std::move(source); }

  // Ad convenience events (each one or two LogEvent calls; "ut" is UTString()). The
  // milestone events they trigger are queued to the next frame (MainThreadQueue).
  void LogPlayGame(const Text& game);
  void LogClickNativeAd(const std::string& platform, const std::string& place, const std::string& placementKey,
                        const std::string& placementId);
  void LogCloseNativeAd(const std::string& platform, const std::string& place, const std::string& placementKey,
                        const std::string& placementId);
  void LogRegisterNativeAd(const std::string& platform, const std::string& place, const std::string& placementKey,
                           const std::string& placementId);
  void LogClickStandardBanner(const std::string& platform, const std::string& place, const std::string& placementKey,
                              const std::string& placementId);
  void LogRegisterStandardBanner(const std::string& platform, const std::string& place, const std::string& placementKey,
                                 const std::string& placementId);
  void LogVideoDidLoad(const std::string& placementId, const std::string& platform, const std::string& result);
  void LogVideoStatus(const std::string& place, bool ready);
  void LogWatchVideo(const std::string& platform, const std::string& placementId, const std::string& where);
  void LogInterstitialStatus(const std::string& place, bool ready);
  void LogInterstitialDidImpression(const std::string& where, const std::string& placementKey,
                                    const std::string& placementId, const std::string& platform);
  void LogDidClickInterstitial(const std::string& where, const std::string& placementKey,
                               const std::string& placementId, const std::string& platform);
  void LogDidCloseInterstitial(const std::string& where, const std::string& placementKey,
                               const std::string& placementId, const std::string& platform);

  // Milestone event: counts `supportEvent` in the engine store (not saved here) and,
  // when `times` is null or holds the new count, sends the Facebook app event
  // "<supportEvent>_" through the start-up object found by kFacebookInitTypeName. When
  // that object is missing once, milestone events stay off for the process (a debug
  // line each). Nothing for an empty or absent support event. Runs at once.
  void LogAdCampaignSupportEvent(const Text& supportEvent, const std::vector<int>* times);
  void LogAdCampaignSupportEventPlayGame(const Text& game);
  void LogAdCampaignSupportEventWatchVideo();
  void LogAdCampaignSupportEventInterstitialRegister();
  void LogAdCampaignSupportEventInterstitialClick();
  void LogAdCampaignSupportEventNativeAdClick(const Text& platform);

  // False once the Facebook start-up object was looked up and not found.
  bool facebookUsable() const { return mFBEventUsable; }

  // Events of this run, oldest first (the last 10000).
  const std::vector<LoggedEvent>& logged() const { return logged_; }
  void ClearLogged() { logged_.clear(); }

  const std::vector<int> mPlayGameTimesConfig{5, 10, 20, 30};
  const std::vector<int> mWatchVideoTimesConfig{1, 2, 3, 5};
  const std::vector<int> mInterstitialImpressionConfig{5, 8, 10, 15};
  const std::vector<int> mInterstitialClickConfig{1, 2, 3};

 private:
  // False when the call is dropped by its log-once key.
  bool PassesLogOnce(const Text& logOnlyOnceKey);
  void Record(const std::string& eventName, EventParams parameters, std::optional<int> number);
  // Calls `call` on every logger in order, stopping at the first that throws.
  void FanOut(const char* operation, const std::function<void(IEventLogger&)>& call);
  void DictionaryDebugLine(const std::string& eventName, const EventParams& dict);
  // Queues `milestone` (run on the facade) to the next frame.
  static void QueueMilestone(std::function<void(EventLogger&)> milestone);
  IFacebookAppEventLogger* FacebookEntry();

  std::vector<std::unique_ptr<IEventLogger>> EventLoggers;
  const std::map<std::string, std::string> utMap{
      {"g", "good_user"}, {"m", "money_user"}, {"m2", "money_user"}, {"l", "lady_user"}};
  std::function<std::string()> userTypeSource_;
  std::unique_ptr<engine::NamedType> mFBEventObject;
  IFacebookAppEventLogger* mFBEventMethod = nullptr;
  bool mFBEventUsable = true;
  std::vector<LoggedEvent> logged_;
};
