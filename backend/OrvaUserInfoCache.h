#pragma once
// The cached backend user. On creation it is the record saved on the device under
// "unity_local_user_info" or, when none can be read, a fresh record with the device's
// country code and saved user name. ReloadUser makes a reply's record current:
//   1. a positive server time is kept as ServerTimeUponFirstLogin when none is yet;
//   2. a record without user_id changes nothing more;
//   3. the record becomes current and is saved as JSON under "unity_local_user_info";
//   4. the first-loaded observers run when the previous record had no user_id;
//   5. the reloaded observers run;
//   6. the coin observers run when the coin count changed.
// The messages "set_user" (setUser) and "user_card_claimed" (userCardClaimed) reach it
// through OrvaMessageCenter. Process-wide instance, created under a lock; everything
// else (observers included) on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "backend/OrvaUser.h"
#include "engine/core/Singleton.h"

namespace OrvaClient {

class OrvaUserInfoCache {
 public:
  using Observer = std::function<void()>;
  using ObserverId = int64_t;

  static constexpr const char* kLocalUserKey = "unity_local_user_info";
  static constexpr const char* kSetUserMessage = "set_user";
  static constexpr const char* kUserCardClaimedMessage = "user_card_claimed";
  // Saved records and message texts above this size are refused unread.
  static constexpr size_t kMaxUserJsonBytes = 256 * 1024;

  static OrvaUserInfoCache& Instance();

  // The current record; never null. The update-user operations change it in place.
  OrvaUser& CurrentUser() { return currentUser; }
  // Backend time of the first login of this run with a positive time; -1 before.
  int64_t ServerTimeUponFirstLogin() const { return serverTimeUponFirstLogin_; }
  bool is_login() const { return serverTimeUponFirstLogin_ > 0; }

  void ReloadUser(const OrvaUser& user, int64_t serverTime);
  // Copies a record's coins into the current one and runs the coin observers when they
  // differ; nothing is saved. Null does nothing.
  void UpdateCoinsInfo(const OrvaUser* user);
  // Removes the saved record (and writes the preferences), lets the device source forget
  // its user, and starts again from a fresh record.
  void DeleteUserFromDevice();

  // "set_user": logs "Did Set User <json>", reads the record and reloads it with server
  // time -1; returns "complete", or the error text for unusable JSON.
  std::string setUser(const std::string& json);
  // "user_card_claimed": logs "Did Claim card, User <json>", reloads the same way, runs
  // the claim-card observers; returns "complete", or the error text.
  std::string userCardClaimed(const std::string& json);

  ObserverId AddUserFirstLoadedObserver(Observer observer);
  void RemoveUserFirstLoadedObserver(ObserverId id);
  ObserverId AddUserReLoadedObservers(Observer observer);
  void RemoveUserReLoadedObservers(ObserverId id);
  ObserverId AddCoinsChangedObserver(Observer observer);
  void RemoveCoinsChangedObserver(ObserverId id);
  ObserverId AddUserClaimCardObservers(Observer observer);
  void RemoveUserClaimCardObservers(ObserverId id);

  // The saved record, or none (logging "deserilize local user info exception ...").
  static std::optional<OrvaUser> ReadSavedUser();
  // Drops the instance. Tests only.
  static void ResetForTesting();

 private:
  friend class engine::Singleton<OrvaUserInfoCache>;
  using ObserverList = std::map<ObserverId, Observer>;
  OrvaUserInfoCache();

  static OrvaUser FreshUser();
  void SaveUser();
  std::optional<OrvaUser> ReadMessageUser(const std::string& json, std::string& error) const;
  ObserverId Add(ObserverList& list, Observer observer);
  // A snapshot, so that observers may add or remove observers.
  static void Notify(const ObserverList& list);

  OrvaUser currentUser;
  int64_t serverTimeUponFirstLogin_ = -1;
  ObserverList userFirstLoadedObservers;
  ObserverList userReLoadedObservers;
  ObserverList coinsChangedObservers;
  ObserverList userClaimCardObservers;
  ObserverId nextObserverId_ = 1;
};

}  // namespace OrvaClient
