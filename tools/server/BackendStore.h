#pragma once
// The backend stand-in's records in one SQLite file: users, coin changes already
// applied, uploaded user data, game event scores and wallet cards. Every statement is
// prepared with bound parameters. Thread-safe: one connection, one lock.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

struct BackendUser {
  std::string user_id;
  std::string device_id;
  std::string name;
  std::string user_name;
  int64_t coins = 0;
  std::string country_code;
  std::string email;
  std::string device_token;
  std::string ut;
  int first_signup_user = 0;
  std::string custom_group;
  int timezone = 0;

  // The record as the client reads it (coins clamped to 32 bits).
  nlohmann::json ToJson() const;
};

// What a "sign_in" brings.
struct BackendSignIn {
  std::string routeId;  // the id at the end of the route ("no_user_id" for none)
  std::string deviceId;
  std::string name;
  std::string countryCode;
  std::string customGroup;
  std::string userType;  // from the attribution category
  int timezone = 0;
};

struct BackendScore {
  double number = 0;
  int unit = 0;
  // Units count first (a score of 2 units beats any of 1 unit), then the number.
  bool Beats(const BackendScore& other) const { return unit != other.unit ? unit > other.unit : number > other.number; }
};

struct BackendBoardEntry {
  std::string user_id;
  std::string user_name;
  std::string country_code;
  BackendScore score;
  int rank = 0;  // 1 is the top
};

struct BackendWalletCard {
  std::string currency;
  std::string worth;
  std::string card_type;
  int64_t card_timestamp = 0;  // seconds since 1970 UTC, unique per user
  int64_t ready_at = 0;        // seconds since 1970 UTC when the code may be fetched
  std::string claim_code;      // empty until fetched
};

class BackendStore {
 public:
  BackendStore() = default;
  ~BackendStore();
  BackendStore(const BackendStore&) = delete;
  BackendStore& operator=(const BackendStore&) = delete;

  // Opens (creating when missing) the file and its tables. False with `error`.
  bool Open(const std::filesystem::path& file, std::string& error);

  // Loads the user of the route id, else the one of the device id, else creates one
  // (first_signup_user 1, `startCoins` coins); then records the sign-in's facts. The
  // user type follows the sign-in's unless it was set with SetUserType.
  std::optional<BackendUser> SignIn(const BackendSignIn& signIn, int64_t startCoins, std::string& error);
  std::optional<BackendUser> FindUser(const std::string& userId);
  // Sets and keeps the user type.
  bool SetUserType(const std::string& userId, const std::string& userType);
  // Takes user_name, email, custom_group, device_token and name from `user` where given.
  bool UpdateProfile(const std::string& userId, const nlohmann::json& user);
  // Applies a coin change once: the same (timestamp, reason, change) again is skipped.
  // The balance never goes below 0.
  bool ApplyCoinChange(const std::string& userId, int64_t change, const std::string& reason, int64_t timestamp);
  // Takes `amount` coins when the balance has them; false otherwise.
  bool DeductCoins(const std::string& userId, int64_t amount);
  bool AddCoins(const std::string& userId, int64_t amount);
  bool SaveUserData(const std::string& userId, const std::string& json, int64_t now);
  std::optional<std::string> UserData(const std::string& userId);

  std::optional<BackendScore> BestScore(const std::string& eventId, const std::string& subEventId,
                                        const std::string& userId);
  bool SaveScore(const std::string& eventId, const std::string& subEventId, const BackendUser& user,
                 const BackendScore& score, int64_t now);
  // Every entry of the board, best first, ranked.
  std::vector<BackendBoardEntry> Board(const std::string& eventId, const std::string& subEventId);
  // Adds entries for players that are not users (a leaderboard to look at); existing
  // entries of the same ids stay.
  bool SeedBoard(const std::string& eventId, const std::vector<BackendBoardEntry>& entries);

  std::vector<BackendWalletCard> Wallet(const std::string& userId);
  // Takes `price` coins and adds the card, in one transaction; nothing when the balance
  // is short (false, `shortOfCoins` set).
  std::optional<BackendWalletCard> BuyCard(const std::string& userId, BackendWalletCard card, int64_t price,
                                           bool& shortOfCoins);
  std::optional<BackendWalletCard> WalletCard(const std::string& userId, int64_t cardTimestamp);
  bool SetClaimCode(const std::string& userId, int64_t cardTimestamp, const std::string& code);

 private:
  class Statement;
  bool Exec(const char* sql);
  std::optional<BackendUser> FindUserLocked(const std::string& userId);
  std::optional<BackendUser> FindUserByDevice(const std::string& deviceId);
  std::vector<BackendWalletCard> WalletLocked(const std::string& userId);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};
