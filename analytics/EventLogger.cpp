/*
 * Takes an event through an optional once-only check against the stored preferences, a debug line
 * and a bounded in-memory record, then calls the registered loggers in order. The game-track
 * operations use only the debug line and the logger calls. The ad and play helpers build fixed
 * names and texts on top of LogEvent, and some then queue a milestone. A milestone counts its
 * occurrences in the preferences and, at chosen counts, sends a Facebook app event through an
 * object created by type name on first need.
 */
#include "analytics/EventLogger.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "analytics/IFacebookAppEventLogger.h"
#include "analytics/MainThreadQueue.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"

namespace {

// At this size the oldest tenth is dropped before the next entry goes in: 10000 entries become
// 9000, then 9001. Dropping a batch means the erase does not recur on every later event.
constexpr size_t kMaxLogged = 10000;

// A double as its shortest round-trip text ("2.5", "2").
std::string Number(double v) {
  // The longest shortest-form double takes 24 characters, as in "-2.2250738585072014e-308", so 32
  // are enough. to_chars writes no terminating zero, hence the string is built from the two
  // pointers.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string Join(const EventParams& dict, bool keys) {
  std::string out;
  for (const auto& [key, value] : dict) {
    // The separator depends on the text so far, not on the position: values "a" and "" give "a_",
    // while "" and "b" give "b".
    if (!out.empty()) out += "_";
    out += keys ? key : value;
  }
  return out;
}

// "{0}_{1}_{2}"
std::string Three(const std::string& a, const std::string& b, const std::string& c) { return a + "_" + b + "_" + c; }

}  // namespace

EventLogger& EventLogger::Instance() { return engine::Singleton<EventLogger>::Instance(); }

std::vector<std::string> EventLogger::LoggerNames() const {
  std::vector<std::string> names;
  // The dereference matters: typeid of the object gives the logger's concrete class, whereas
  // typeid of the pointer would give the same name for all of them.
  for (const auto& l : EventLoggers) names.push_back(engine::ShortTypeName(typeid(*l)));
  return names;
}

// Answers whether the event may go out and uses up its key in the same step, so it must be called
// exactly once per event. Without a key, or without an engine to hold the preferences, every event
// passes.
bool EventLogger::PassesLogOnce(const Text& logOnlyOnceKey) {
  if (!logOnlyOnceKey) return true;
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return true;
  engine::PlayerPrefs& prefs = e->prefs();
  if (prefs.GetInt(*logOnlyOnceKey) == 1) return false;
  // The mark is saved before anything is sent, so the event counts as logged even if a logger then
  // fails, and it stays blocked in later runs.
  prefs.SetInt(*logOnlyOnceKey, 1);
  prefs.Save();
  return true;
}

// The entry is made before the loggers are called, so it exists even when one of them throws.
// `number` is empty for plain events and set for counted ones; the time is 0 without an engine.
void EventLogger::Record(const std::string& eventName, EventParams parameters, std::optional<int> number) {
  engine::Engine* e = engine::Engine::TryGet();
  // Bounded: a long session must not grow without limit.
  if (logged_.size() >= kMaxLogged) logged_.erase(logged_.begin(), logged_.begin() + kMaxLogged / 10);
  logged_.push_back({eventName, std::move(parameters), e ? e->time().time : 0.0, number});
}

// Calls the loggers in registration order and stops at the first one that throws. Those before it
// have already received the call, and the exception never reaches the game code. The count is
// taken at the start, so a logger registered during the calls first takes part in the next
// operation.
void EventLogger::FanOut(const char* operation, const std::function<void(IEventLogger&)>& call) {
  // By index: a logger may register another one while it is called.
  for (size_t i = 0, n = EventLoggers.size(); i < n; ++i) {
    // Refers to the logger itself, not to its slot in the list, so it stays valid when a
    // registration makes the list reallocate.
    IEventLogger& logger = *EventLoggers[i];
    try {
      call(logger);
    } catch (const std::exception& ex) {
      engine::Log::Error("EventLogger: " + engine::ShortTypeName(typeid(logger)) + " failed in " + operation + ": " +
                         ex.what() + "; the loggers after it did not get the call");
      return;
    } catch (...) {
      engine::Log::Error("EventLogger: " + engine::ShortTypeName(typeid(logger)) + " failed in " + operation +
                         "; the loggers after it did not get the call");
      return;
    }
  }
}

void EventLogger::DictionaryDebugLine(const std::string& eventName, const EventParams& dict) {
  engine::Log::Debug("EventLogger: " + eventName + ", keys:" + Join(dict, true) + ", values:" + Join(dict, false));
}

void EventLogger::LogEvent(const std::string& eventName, const Text& key, const Text& value,
                           const Text& logOnlyOnceKey) {
  if (!PassesLogOnce(logOnlyOnceKey)) return;
  engine::Log::Debug("EventLogger: " + eventName + ", key:" + key.value_or("") + ", value:" + value.value_or(""));
  EventParams parameters;
  // An absent key leaves the recorded parameters empty even when a value was given; the loggers
  // still get the original key and value and decide for themselves.
  if (key) parameters.emplace(*key, value.value_or(""));
  Record(eventName, std::move(parameters), std::nullopt);
  FanOut("LogEvent", [&](IEventLogger& l) { l.LogEvent(eventName, key, value); });
}

void EventLogger::LogEvent(const std::string& eventName, const EventParams& dict, const Text& logOnlyOnceKey) {
  if (!PassesLogOnce(logOnlyOnceKey)) return;
  DictionaryDebugLine(eventName, dict);
  Record(eventName, dict, std::nullopt);
  FanOut("LogEvent", [&](IEventLogger& l) { l.LogEvent(eventName, &dict); });
}

void EventLogger::LogEvent(const std::string& eventName, const EventParams* dict, const Text& logOnlyOnceKey) {
  // Must come before the once-only check: the other overload makes that check itself, and a second
  // one would find the key just used and drop the event.
  if (dict) return LogEvent(eventName, *dict, logOnlyOnceKey);
  if (!PassesLogOnce(logOnlyOnceKey)) return;
  Record(eventName, {}, std::nullopt);
  // The loggers receive null rather than an empty dictionary, so they can tell the two apart; the
  // record shows both as empty parameters.
  FanOut("LogEvent", [&](IEventLogger& l) { l.LogEvent(eventName, nullptr); });
}

void EventLogger::calEvent(const std::string& eventName, const Text& key, const Text& value, int number,
                           const Text& logOnlyOnceKey) {
  if (!PassesLogOnce(logOnlyOnceKey)) return;
  engine::Log::Debug("EventLogger: " + eventName + ", key:" + key.value_or("") + ", value:" + value.value_or("") +
                     ", number:" + std::to_string(number));
  EventParams parameters;
  if (key) parameters.emplace(*key, value.value_or(""));
  // The number travels beside the parameters, not inside them, both in the record and in the
  // logger calls.
  Record(eventName, std::move(parameters), number);
  FanOut("calEvent", [&](IEventLogger& l) { l.calEvent(eventName, key, value, number); });
}

void EventLogger::calEvent(const std::string& eventName, const EventParams& dict, int number,
                           const Text& logOnlyOnceKey) {
  if (!PassesLogOnce(logOnlyOnceKey)) return;
  DictionaryDebugLine(eventName, dict);
  Record(eventName, dict, number);
  FanOut("calEvent", [&](IEventLogger& l) { l.calEvent(eventName, &dict, number); });
}

void EventLogger::calEvent(const std::string& eventName, const EventParams* dict, int number,
                           const Text& logOnlyOnceKey) {
  // As in LogEvent, a present dictionary is handed over before the key is checked, so the key is
  // used up only once.
  if (dict) return calEvent(eventName, *dict, number, logOnlyOnceKey);
  if (!PassesLogOnce(logOnlyOnceKey)) return;
  Record(eventName, {}, number);
  FanOut("calEvent", [&](IEventLogger& l) { l.calEvent(eventName, nullptr, number); });
}

// This and the other game-track operations below leave no entry in the record and take no
// once-only key, so repeated calls all reach the loggers.
void EventLogger::SetUserLevel(int level) {
  engine::Log::Debug("[EventLogger_GameTrack]-SetUserLevel: level->" + std::to_string(level));
  FanOut("SetUserLevel", [&](IEventLogger& l) { l.SetUserLevel(level); });
}

void EventLogger::OnStartGameLevel(int level) {
  engine::Log::Debug("[EventLogger_GameTrack]-OnStartGameLevel: level->" + std::to_string(level));
  FanOut("OnStartGameLevel", [&](IEventLogger& l) { l.OnStartGameLevel(level); });
}

void EventLogger::OnFinishGameLevel(int level) {
  engine::Log::Debug("[EventLogger_GameTrack]-OnFinishGameLevel: level->" + std::to_string(level));
  FanOut("OnFinishGameLevel", [&](IEventLogger& l) { l.OnFinishGameLevel(level); });
}

void EventLogger::OnFailGameLevel(int level) {
  engine::Log::Debug("[EventLogger_GameTrack]-OnFailGameLevel: level->" + std::to_string(level));
  FanOut("OnFailGameLevel", [&](IEventLogger& l) { l.OnFailGameLevel(level); });
}

void EventLogger::OnGameBuy(const std::string& item, int number, double price) {
  engine::Log::Debug("[EventLogger_GameTrack]-OnGameBuy: item->" + item + ", number->" + std::to_string(number) +
                     ", price->" + Number(price));
  FanOut("OnGameBuy", [&](IEventLogger& l) { l.OnGameBuy(item, number, price); });
}

void EventLogger::OnGameUse(const std::string& item, int number, double price) {
  engine::Log::Debug("[EventLogger_GameTrack]-OnGameUse: item->" + item + ", number->" + std::to_string(number) +
                     ", price->" + Number(price));
  FanOut("OnGameUse", [&](IEventLogger& l) { l.OnGameUse(item, number, price); });
}

void EventLogger::OnGamePay(double money, double coin, int source) {
  engine::Log::Debug("[EventLogger_GameTrack]-OnGamePay: money->" + Number(money) + ", coin->" + Number(coin) +
                     ", source->" + std::to_string(source));
  FanOut("OnGamePay", [&](IEventLogger& l) { l.OnGamePay(money, coin, source); });
}

void EventLogger::OnGameBonus(double price, int trigger, int num, const std::string& item) {
  engine::Log::Debug("[EventLogger_GameTrack]-OnGameBonus: price->" + Number(price) + ", trigger->" +
                     std::to_string(trigger) + ", num->" + std::to_string(num) + ", item->" + item);
  FanOut("OnGameBonus", [&](IEventLogger& l) { l.OnGameBonus(price, trigger, num, item); });
}

// Maps the current user type code to its text. With no source set, the empty code is looked up
// like any other; a code missing from the map gives "unknown", so event keys always have a prefix.
std::string EventLogger::UTString() const {
  std::string code = userTypeSource_ ? userTypeSource_() : std::string();
  auto it = utMap.find(code);
  return it == utMap.end() ? "unknown" : it->second;
}

// Runs the milestone at once when there is no engine, otherwise through the main thread queue. A
// queued milestone can run after the caller has returned, so it must own its data; the logger is
// passed in when it runs rather than captured.
void EventLogger::QueueMilestone(std::function<void(EventLogger&)> milestone) {
  if (!engine::Engine::TryGet()) {
    // No frame loop to wait for.
    milestone(Instance());
    return;
  }
  MainThreadQueue::Enqueue([milestone = std::move(milestone)] { milestone(Instance()); });
}

void EventLogger::LogPlayGame(const Text& game) {
  // An absent game logs nothing and does not advance the play count either.
  if (!game) return;
  LogEvent("play_game", "gameinfo", *game);
  QueueMilestone([game](EventLogger& l) { l.LogAdCampaignSupportEventPlayGame(game); });
}

void EventLogger::LogClickNativeAd(const std::string& platform, const std::string& place,
                                   const std::string& placementKey, const std::string& placementId) {
  // Read once so that both events carry the same user type. For type "unknown", place "home", key
  // "k1", id "77" and platform "p", the pairs are "unknown_keyinfo" = "click_home_k1_p" and
  // "unknown_idinfo" = "click_home_77_p".
  const std::string ut = UTString();
  LogEvent("native_ad_action", ut + "_keyinfo", "click_" + Three(place, placementKey, platform));
  LogEvent("native_ad_action", ut + "_idinfo", "click_" + Three(place, placementId, platform));
  // Queued once per click, not once per event, so the two events above advance the count by one.
  QueueMilestone([platform](EventLogger& l) { l.LogAdCampaignSupportEventNativeAdClick(platform); });
}

void EventLogger::LogCloseNativeAd(const std::string& platform, const std::string& place,
                                   const std::string& placementKey, const std::string& placementId) {
  const std::string ut = UTString();
  LogEvent("native_ad_action", ut + "_keyinfo", "close_" + Three(place, placementKey, platform));
  LogEvent("native_ad_action", ut + "_idinfo", "close_" + Three(place, placementId, platform));
}

void EventLogger::LogRegisterNativeAd(const std::string& platform, const std::string& place,
                                      const std::string& placementKey, const std::string& placementId) {
  const std::string ut = UTString();
  LogEvent("native_ad_register", ut + "_keyinfo", Three(place, placementKey, platform));
  LogEvent("native_ad_register", ut + "_idinfo", Three(place, placementId, platform));
}

void EventLogger::LogClickStandardBanner(const std::string& platform, const std::string& place,
                                         const std::string& placementKey, const std::string& placementId) {
  const std::string ut = UTString();
  LogEvent("banner_action", ut + "_keyinfo", "click_" + Three(place, placementKey, platform));
  LogEvent("banner_action", ut + "_idinfo", "click_" + Three(place, placementId, platform));
}

void EventLogger::LogRegisterStandardBanner(const std::string& platform, const std::string& place,
                                            const std::string& placementKey, const std::string& placementId) {
  const std::string ut = UTString();
  LogEvent("banner_register", ut + "_keyinfo", Three(place, placementKey, platform));
  LogEvent("banner_register", ut + "_idinfo", Three(place, placementId, platform));
}

void EventLogger::LogVideoDidLoad(const std::string& placementId, const std::string& platform,
                                  const std::string& result) {
  LogEvent("video_load_result", "idinfo", Three(placementId, platform, result));
}

void EventLogger::LogVideoStatus(const std::string& place, bool ready) {
  // The readiness becomes a digit at the end: "home_1" when ready, "home_0" when not.
  LogEvent("video_states", "resultinfo", place + "_" + (ready ? "1" : "0"));
}

void EventLogger::LogWatchVideo(const std::string& platform, const std::string& placementId, const std::string& where) {
  // The key is joined with a hyphen here, not the underscore of the native and banner events, and
  // the value starts with the place: "shop_p_77" for place "shop", platform "p" and id "77".
  LogEvent("watch_video", UTString() + "-keyinfo", Three(where, platform, placementId));
  QueueMilestone([](EventLogger& l) { l.LogAdCampaignSupportEventWatchVideo(); });
}

void EventLogger::LogInterstitialStatus(const std::string& place, bool ready) {
  LogEvent("interstitial_imp_result", "resultinfo", place + "_" + (ready ? "1" : "0"));
}

void EventLogger::LogInterstitialDidImpression(const std::string& where, const std::string& placementKey,
                                               const std::string& placementId, const std::string& platform) {
  LogEvent("interstitial_register", UTString() + "-idinfo", Three(where, placementId, platform));
  QueueMilestone([](EventLogger& l) { l.LogAdCampaignSupportEventInterstitialRegister(); });
}

void EventLogger::LogDidClickInterstitial(const std::string& where, const std::string& placementKey,
                                          const std::string& placementId, const std::string& platform) {
  LogEvent("interstitial_action", UTString() + "-keyinfo", "click_" + where + "_" + platform);
  QueueMilestone([](EventLogger& l) { l.LogAdCampaignSupportEventInterstitialClick(); });
}

void EventLogger::LogDidCloseInterstitial(const std::string& where, const std::string& placementKey,
                                          const std::string& placementId, const std::string& platform) {
  LogEvent("interstitial_action", UTString() + "-keyinfo", "close_" + where + "_" + platform);
}

// Finds the Facebook object on first use and caches the result either way. Success keeps the
// object for later calls; failure clears mFBEventUsable, so the lookup and its warning happen once
// per run.
IFacebookAppEventLogger* EventLogger::FacebookEntry() {
  if (mFBEventMethod || !mFBEventUsable) return mFBEventMethod;
  std::unique_ptr<engine::NamedType> object = engine::TypeRegistry::Instance().Create(kFacebookInitTypeName);
  auto* method = dynamic_cast<IFacebookAppEventLogger*>(object.get());
  // Covers two cases: no object was created, or it lacks the interface. In the second, the object
  // is destroyed on return.
  if (!method) {
    mFBEventUsable = false;
    engine::Log::Warning(std::string("EventLogger: no ") + kFacebookInitTypeName +
                         " with LogAppEvent; ad campaign events are off for this run");
    return nullptr;
  }
  // The object owns the memory and the method pointer is only a view into it, so the two must be
  // set and dropped together.
  mFBEventObject = std::move(object);
  mFBEventMethod = method;
  return method;
}

// Counts an occurrence of the event and sends it only when the new count is in `times`; a null
// list sends every time. With {1, 3}, the first and third occurrences are sent, the second and all
// after the third are only counted.
void EventLogger::LogAdCampaignSupportEvent(const Text& supportEvent, const std::vector<int>* times) {
  if (!supportEvent || supportEvent->empty()) return;
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return;
  engine::PlayerPrefs& prefs = e->prefs();
  const std::string key = std::string(AdCampaignEventTimesKey) + "_" + *supportEvent;
  // Stored before the list is consulted, so occurrences that send nothing still move the count on.
  // Each event name has its own counter, which continues from the stored value in the next run.
  const int count = prefs.GetInt(key, 0) + 1;
  prefs.SetInt(key, count);
  if (times && std::find(times->begin(), times->end(), count) == times->end()) return;
  const std::string appEvent = *supportEvent + "_";
  // Reached with the flag down only after an earlier lookup failed; the call that discovers the
  // failure gets the warning from FacebookEntry instead.
  if (!mFBEventUsable) {
    engine::Log::Debug("EventLogger: Facebook app events are off; " + appEvent + " not sent");
    return;
  }
  if (IFacebookAppEventLogger* fb = FacebookEntry()) fb->LogAppEvent(appEvent);
}

void EventLogger::LogAdCampaignSupportEventPlayGame(const Text& game) {
  LogAdCampaignSupportEvent("play_game", &mPlayGameTimesConfig);
}

void EventLogger::LogAdCampaignSupportEventWatchVideo() {
  // An empty list, unlike a null one, sends nothing, though the count still advances.
  LogAdCampaignSupportEvent("watch_video", &mWatchVideoTimesConfig);
}

void EventLogger::LogAdCampaignSupportEventInterstitialRegister() {
  // The counted name differs from the logged one: "interstitial_register" events advance the
  // counter of "interstitial_imp".
  LogAdCampaignSupportEvent("interstitial_imp", &mInterstitialImpressionConfig);
}

void EventLogger::LogAdCampaignSupportEventInterstitialClick() {
  // Only clicks arrive here: closing an interstitial logs "interstitial_action" too but queues no
  // milestone.
  LogAdCampaignSupportEvent("click_interstitial", &mInterstitialClickConfig);
}

void EventLogger::LogAdCampaignSupportEventNativeAdClick(const Text& platform) {
  LogAdCampaignSupportEvent("click_ad", &mInterstitialClickConfig);
}
