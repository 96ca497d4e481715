/*
 * Keeps the current user in memory, mirrors it in the preferences and tells observers when it
 * changes. The constructor loads the saved record or builds a fresh one from device data. Later
 * records, from a backend reply or a JSON message, replace it through ReloadUser, which stores the
 * record before notifying, so observers already see the new state.
 */
#include "backend/OrvaUserInfoCache.h"

#include <vector>

#include "backend/OrvaDeviceCommonInfoFetcher.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"

namespace OrvaClient {
namespace {

using OrvaDeviceInfo::OrvaDeviceCommonInfoFetcher;

std::optional<OrvaUser> ParseUser(const std::string& text, std::string& error) {
  if (text.size() > OrvaUserInfoCache::kMaxUserJsonBytes) {
    error = "the record of " + std::to_string(text.size()) + " bytes is too large";
    return std::nullopt;
  }
  std::optional<nlohmann::json> parsed = engine::ParseJson(text, &error);
  if (!parsed) return std::nullopt;
  return OrvaUser::FromJson(*parsed, &error);
}

// Null while no engine exists, so callers must check the result.
engine::PlayerPrefs* Prefs() {
  engine::Engine* e = engine::Engine::TryGet();
  return e ? &e->prefs() : nullptr;
}

}  // namespace

OrvaUserInfoCache& OrvaUserInfoCache::Instance() { return engine::Singleton<OrvaUserInfoCache>::Instance(); }

void OrvaUserInfoCache::ResetForTesting() { engine::Singleton<OrvaUserInfoCache>::ResetForTesting(); }

// Runs once, at the first Instance() call. If no engine exists by then, the saved record cannot be
// read and the cache starts with a fresh user.
OrvaUserInfoCache::OrvaUserInfoCache() {
  std::optional<OrvaUser> saved = ReadSavedUser();
  currentUser = saved ? *saved : FreshUser();
}

// Leaves `user_id` empty, which is how ReloadUser recognises the first real record.
OrvaUser OrvaUserInfoCache::FreshUser() {
  OrvaUser user;
  user.country_code = OrvaDeviceCommonInfoFetcher::CountryCode();
  user.name = OrvaDeviceCommonInfoFetcher::DeviceSavedUserName();
  return user;
}

std::optional<OrvaUser> OrvaUserInfoCache::ReadSavedUser() {
  engine::PlayerPrefs* prefs = Prefs();
  if (!prefs || !prefs->HasKey(kLocalUserKey)) return std::nullopt;
  std::string error;
  std::optional<OrvaUser> user = ParseUser(prefs->GetString(kLocalUserKey), error);
  // An unreadable record is logged and treated as none; it stays in the preferences until a later
  // save or delete.
  if (!user) engine::Log::Error("deserilize local user info exception " + error);
  return user;
}

void OrvaUserInfoCache::SaveUser() {
  engine::PlayerPrefs* prefs = Prefs();
  if (!prefs) {
    engine::Log::Error("serilize local user info exception: no preference store");
    return;
  }
  // The `replace` handler writes U+FFFD for invalid UTF-8; with the default handler, dump would
  // throw on such a name.
  prefs->SetString(kLocalUserKey,
                   currentUser.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  if (!prefs->Save()) engine::Log::Error("serilize local user info exception: the preferences could not be written");
}

void OrvaUserInfoCache::ReloadUser(const OrvaUser& user, int64_t serverTime) {
  // Keeps the first positive server time and ignores later ones. Message records pass -1, so they
  // never set it. This comes before the id check, so a reply whose user has no id still supplies
  // the time.
  if (serverTime > 0 && serverTimeUponFirstLogin_ < 0) serverTimeUponFirstLogin_ = serverTime;
  if (user.user_id.empty()) return;
  // Both old values must be taken before the assignment below overwrites them.
  const bool hadId = !currentUser.user_id.empty();
  const int previousCoins = currentUser.coins;
  currentUser = user;
  SaveUser();
  // Going from no id and 0 coins to id "42" and 50 coins notifies all three lists, in this order;
  // loading the same record again notifies only the reload list.
  if (!hadId) Notify(userFirstLoadedObservers);
  Notify(userReLoadedObservers);
  if (currentUser.coins != previousCoins) Notify(coinsChangedObservers);
}

// Takes only the coin count from `user` and changes only memory; the saved copy is not rewritten
// here. Null or an unchanged count notifies nobody.
void OrvaUserInfoCache::UpdateCoinsInfo(const OrvaUser* user) {
  if (!user || user->coins == currentUser.coins) return;
  currentUser.coins = user->coins;
  Notify(coinsChangedObservers);
}

void OrvaUserInfoCache::DeleteUserFromDevice() {
  if (engine::PlayerPrefs* prefs = Prefs()) {
    prefs->DeleteKey(kLocalUserKey);
    prefs->Save();
  }
  // Must come before FreshUser, which asks the same fetcher for the user name. Observers are not
  // notified of the deletion.
  OrvaDeviceCommonInfoFetcher::DeleteUserFromDevice();
  currentUser = FreshUser();
}

std::optional<OrvaUser> OrvaUserInfoCache::ReadMessageUser(const std::string& json, std::string& error) const {
  std::string why;
  std::optional<OrvaUser> user = ParseUser(json, why);
  if (!user) {
    error = "user record: " + why;
    engine::Log::Error(error);
  }
  return user;
}

std::string OrvaUserInfoCache::setUser(const std::string& json) {
  engine::Log::Info("Did Set User " + json);
  std::string error;
  std::optional<OrvaUser> user = ReadMessageUser(json, error);
  if (!user) return error;
  ReloadUser(*user, -1);
  return "complete";
}

std::string OrvaUserInfoCache::userCardClaimed(const std::string& json) {
  engine::Log::Info("Did Claim card, User " + json);
  std::string error;
  std::optional<OrvaUser> user = ReadMessageUser(json, error);
  if (!user) return error;
  ReloadUser(*user, -1);
  // Runs after ReloadUser's own notifications, so claim observers find the new record and coin
  // count in place.
  Notify(userClaimCardObservers);
  return "complete";
}

// All four lists draw ids from one counter, so an id is unique across them, and removing it from
// the wrong list does nothing.
OrvaUserInfoCache::ObserverId OrvaUserInfoCache::Add(ObserverList& list, Observer observer) {
  ObserverId id = nextObserverId_++;
  list.emplace(id, std::move(observer));
  return id;
}

// Calls copies, so an observer may add or remove observers while it runs. One removed during the
// round is still called in it; one added waits for the next. Empty functions are skipped, since
// calling one would throw.
void OrvaUserInfoCache::Notify(const ObserverList& list) {
  std::vector<Observer> snapshot;
  for (const auto& [id, fn] : list) snapshot.push_back(fn);
  for (const Observer& fn : snapshot)
    if (fn) fn();
}

OrvaUserInfoCache::ObserverId OrvaUserInfoCache::AddUserFirstLoadedObserver(Observer o) {
  return Add(userFirstLoadedObservers, std::move(o));
}
void OrvaUserInfoCache::RemoveUserFirstLoadedObserver(ObserverId id) { userFirstLoadedObservers.erase(id); }
OrvaUserInfoCache::ObserverId OrvaUserInfoCache::AddUserReLoadedObservers(Observer o) {
  return Add(userReLoadedObservers, std::move(o));
}
void OrvaUserInfoCache::RemoveUserReLoadedObservers(ObserverId id) { userReLoadedObservers.erase(id); }
OrvaUserInfoCache::ObserverId OrvaUserInfoCache::AddCoinsChangedObserver(Observer o) {
  return Add(coinsChangedObservers, std::move(o));
}
void OrvaUserInfoCache::RemoveCoinsChangedObserver(ObserverId id) { coinsChangedObservers.erase(id); }
OrvaUserInfoCache::ObserverId OrvaUserInfoCache::AddUserClaimCardObservers(Observer o) {
  return Add(userClaimCardObservers, std::move(o));
}
void OrvaUserInfoCache::RemoveUserClaimCardObservers(ObserverId id) { userClaimCardObservers.erase(id); }

}  // namespace OrvaClient
