/*
 * Keeps the test server's users, coin history, saved user data, scores and wallet cards in one
 * SQLite database, reached through a single connection. The public methods take mutex_ for their
 * whole run, so that sqlite3_changes and sqlite3_errmsg, which belong to the connection, still
 * describe the caller's own statement when they are read. Helpers that take no lock, such as
 * FindUserLocked, FindUserByDevice and WalletLocked, must run under the caller's. Open has to
 * succeed before anything else is called. Work that touches two tables, a coin change or a card
 * purchase, is wrapped in a transaction; the rest relies on single statements being atomic.
 */
#include "tools/server/BackendStore.h"

#include <algorithm>
#include <limits>
#include <random>

namespace {

// Run on every Open, so each statement must be harmless when its table exists. IF NOT EXISTS
// leaves an existing table as it is: a column added here does not reach a database file created
// earlier. The UNIQUE rule of coin_changes is what lets ApplyCoinChange recognise a repeated
// change.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  user_id TEXT PRIMARY KEY,
  device_id TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  user_name TEXT NOT NULL DEFAULT '',
  coins INTEGER NOT NULL DEFAULT 0,
  country_code TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  device_token TEXT NOT NULL DEFAULT '',
  ut TEXT NOT NULL DEFAULT '',
  ut_fixed INTEGER NOT NULL DEFAULT 0,
  first_signup_user INTEGER NOT NULL DEFAULT 0,
  custom_group TEXT NOT NULL DEFAULT '',
  timezone INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS users_by_device ON users(device_id);
CREATE TABLE IF NOT EXISTS coin_changes (
  user_id TEXT NOT NULL,
  timestamp INTEGER NOT NULL,
  reason TEXT NOT NULL,
  change INTEGER NOT NULL,
  UNIQUE(user_id, timestamp, reason, change)
);
CREATE TABLE IF NOT EXISTS user_data (
  user_id TEXT PRIMARY KEY,
  data TEXT NOT NULL,
  updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS scores (
  event_id TEXT NOT NULL,
  sub_event_id TEXT NOT NULL,
  user_id TEXT NOT NULL,
  user_name TEXT NOT NULL,
  country_code TEXT NOT NULL,
  number REAL NOT NULL,
  unit INTEGER NOT NULL,
  updated INTEGER NOT NULL,
  PRIMARY KEY(event_id, sub_event_id, user_id)
);
CREATE TABLE IF NOT EXISTS wallet (
  user_id TEXT NOT NULL,
  card_timestamp INTEGER NOT NULL,
  currency TEXT NOT NULL,
  worth TEXT NOT NULL,
  card_type TEXT NOT NULL,
  ready_at INTEGER NOT NULL,
  claim_code TEXT NOT NULL DEFAULT '',
  PRIMARY KEY(user_id, card_timestamp)
);
)sql";

// FindUserLocked reads these columns by position, 0 to 11; a column added or moved here has to be
// added or moved there too.
constexpr const char* kUserColumns =
    "user_id, device_id, name, user_name, coins, country_code, email, device_token, ut, first_signup_user, "
    "custom_group, timezone";

// Draws 24 hex digits, each from the low four bits of one random number. Uniqueness is not checked
// here; the primary key of users would reject a duplicate.
std::string NewUserId() {
  std::random_device random;
  static const char* kHex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 24; ++i) id += kHex[random() & 15];
  return id;
}

// A missing key and a value that is not a string both give an empty text, so callers cannot tell
// them from an empty string that was sent.
std::string TextOf(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// One prepared statement; parameters are bound by position from 1.
class BackendStore::Statement {
 public:
  // A failed prepare leaves ok_ false. Bind and Step then do nothing, so a whole chain of calls
  // can be written without checks and tested once at its end.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries may be bound although they are
    // gone before Step runs.
    if (ok_) ok_ = sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    if (ok_) ok_ = sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int i, double v) {
    if (ok_) ok_ = sqlite3_bind_double(stmt_, i, v) == SQLITE_OK;
    return *this;
  }
  // True while a row is there.
  bool Step() {
    if (!ok_) return false;
    int rc = sqlite3_step(stmt_);
    // False from Step means either the end of the rows or a failure; only ok_ tells them apart.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ok_ = false;
    return rc == SQLITE_ROW;
  }
  // Runs a statement without rows; false on failure.
  bool Run() {
    // The result of Step is ignored because a statement without rows ends with SQLITE_DONE, for
    // which Step returns false even on success.
    Step();
    return ok_;
  }
  std::string Text(int col) {
    // SQL NULL arrives as a null pointer and becomes an empty string. The byte count is asked for
    // after the text, so that it is the length of the UTF-8 form just fetched.
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt_, col))) : "";
  }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  double Real(int col) { return sqlite3_column_double(stmt_, col); }
  bool ok() const { return ok_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

nlohmann::json BackendUser::ToJson() const {
  // Keeps the number sent within a signed 32-bit integer: 3,000,000,000 stored coins are shown as
  // 2,147,483,647. The stored balance stays unchanged.
  int64_t shown = std::clamp<int64_t>(coins, 0, std::numeric_limits<int32_t>::max());
  return {{"user_id", user_id},
          {"name", name},
          {"user_name", user_name},
          {"coins", shown},
          {"country_code", country_code},
          {"email", email},
          {"device_token", device_token},
          {"ut", ut},
          {"first_signup_user", first_signup_user},
          {"custom_group", custom_group},
          {"timezone", timezone}};
}

BackendStore::~BackendStore() {
  if (db_) sqlite3_close(db_);
}

bool BackendStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool BackendStore::Open(const std::filesystem::path& file, std::string& error) {
  std::lock_guard lock(mutex_);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite normally hands out a handle even when opening fails, and the message is read from it;
    // the handle is null only when memory ran out. The destructor closes it in the failure case
    // too.
    error = "cannot open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
  }
  // Waits up to two seconds for a lock held by another connection to the file before a statement
  // fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  if (!Exec("PRAGMA journal_mode=WAL;") || !Exec(kSchema)) {
    error = "cannot set up " + file.string() + ": " + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

std::optional<BackendUser> BackendStore::FindUserLocked(const std::string& userId) {
  Statement s(db_, (std::string("SELECT ") + kUserColumns + " FROM users WHERE user_id = ?1").c_str());
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  BackendUser u;
  u.user_id = s.Text(0);
  u.device_id = s.Text(1);
  u.name = s.Text(2);
  u.user_name = s.Text(3);
  u.coins = s.Int(4);
  u.country_code = s.Text(5);
  u.email = s.Text(6);
  u.device_token = s.Text(7);
  u.ut = s.Text(8);
  u.first_signup_user = int(s.Int(9));
  u.custom_group = s.Text(10);
  u.timezone = int(s.Int(11));
  return u;
}

std::optional<BackendUser> BackendStore::FindUserByDevice(const std::string& deviceId) {
  // Users stored without a device id share the empty value, so looking it up would sign the caller
  // in as one of them.
  if (deviceId.empty()) return std::nullopt;
  // Several users may carry the same device id; ordering by rowid makes the choice stable, taking
  // the lowest.
  Statement s(db_, "SELECT user_id FROM users WHERE device_id = ?1 ORDER BY rowid LIMIT 1");
  s.Bind(1, deviceId);
  if (!s.Step()) return std::nullopt;
  return FindUserLocked(s.Text(0));
}

std::optional<BackendUser> BackendStore::FindUser(const std::string& userId) {
  std::lock_guard lock(mutex_);
  return FindUserLocked(userId);
}

// Looks for the user by the id of the route, then by device, and creates one if both fail. A new
// user gets a generated id, not the one from the route, so the caller has to go on with the
// user_id of the returned user.
std::optional<BackendUser> BackendStore::SignIn(const BackendSignIn& in, int64_t startCoins, std::string& error) {
  std::lock_guard lock(mutex_);
  std::optional<BackendUser> user = FindUserLocked(in.routeId);
  if (!user) user = FindUserByDevice(in.deviceId);
  bool created = false;
  if (!user) {
    Statement add(db_, "INSERT INTO users (user_id, device_id, name, coins) VALUES (?1, ?2, ?3, ?4)");
    std::string id = NewUserId();
    if (!add.Bind(1, id).Bind(2, in.deviceId).Bind(3, in.name).Bind(4, startCoins).Run()) {
      error = std::string("cannot add the user: ") + sqlite3_errmsg(db_);
      return std::nullopt;
    }
    created = true;
    user = FindUserLocked(id);
  }
  // Empty device id, name and custom group keep what is stored, while country code and timezone
  // are overwritten at each sign-in. The user type is kept once SetUserType has fixed it.
  // first_signup_user is 1 only after the sign-in that created the user; the next one sets it back
  // to 0.
  Statement update(db_,
                   "UPDATE users SET device_id = CASE WHEN ?2 = '' THEN device_id ELSE ?2 END, "
                   "name = CASE WHEN ?3 = '' THEN name ELSE ?3 END, country_code = ?4, timezone = ?5, "
                   "custom_group = CASE WHEN ?6 = '' THEN custom_group ELSE ?6 END, "
                   "ut = CASE WHEN ut_fixed = 1 THEN ut ELSE ?7 END, first_signup_user = ?8 WHERE user_id = ?1");
  update.Bind(1, user->user_id)
      .Bind(2, in.deviceId)
      .Bind(3, in.name)
      .Bind(4, in.countryCode)
      .Bind(5, int64_t(in.timezone))
      .Bind(6, in.customGroup)
      .Bind(7, in.userType)
      .Bind(8, int64_t(created ? 1 : 0));
  if (!update.Run()) {
    error = std::string("cannot update the user: ") + sqlite3_errmsg(db_);
    return std::nullopt;
  }
  // Read again because `user` still holds the values from before the update.
  return FindUserLocked(user->user_id);
}

bool BackendStore::SetUserType(const std::string& userId, const std::string& userType) {
  std::lock_guard lock(mutex_);
  // Setting ut_fixed stops later sign-ins from replacing this type with the one they send. An
  // unknown user changes no row and gives false.
  Statement s(db_, "UPDATE users SET ut = ?2, ut_fixed = 1 WHERE user_id = ?1");
  return s.Bind(1, userId).Bind(2, userType).Run() && sqlite3_changes(db_) == 1;
}

bool BackendStore::UpdateProfile(const std::string& userId, const nlohmann::json& user) {
  std::lock_guard lock(mutex_);
  // user_name and email are always replaced, so leaving one out of the JSON clears it; the other
  // three fields keep their stored value when the new one is empty.
  Statement s(db_,
              "UPDATE users SET user_name = ?2, email = ?3, "
              "custom_group = CASE WHEN ?4 = '' THEN custom_group ELSE ?4 END, "
              "device_token = CASE WHEN ?5 = '' THEN device_token ELSE ?5 END, "
              "name = CASE WHEN ?6 = '' THEN name ELSE ?6 END WHERE user_id = ?1");
  s.Bind(1, userId)
      .Bind(2, TextOf(user, "user_name"))
      .Bind(3, TextOf(user, "email"))
      .Bind(4, TextOf(user, "custom_group"))
      .Bind(5, TextOf(user, "device_token"))
      .Bind(6, TextOf(user, "name"));
  return s.Run() && sqlite3_changes(db_) == 1;
}

// Applies a change at most once, so a client may send the same one again. The log row is inserted
// first: if user, timestamp, reason and change all match an earlier row, the insert is ignored,
// sqlite3_changes is 0 and the balance is left alone, yet the result is true. Two separate changes
// equal in all four values therefore count as one.
bool BackendStore::ApplyCoinChange(const std::string& userId, int64_t change, const std::string& reason,
                                   int64_t timestamp) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN IMMEDIATE")) return false;
  Statement log(db_, "INSERT OR IGNORE INTO coin_changes (user_id, timestamp, reason, change) VALUES (?1, ?2, ?3, ?4)");
  bool ok = log.Bind(1, userId).Bind(2, timestamp).Bind(3, reason).Bind(4, change).Run();
  if (ok && sqlite3_changes(db_) == 1) {
    // The balance stops at zero: 20 coins with a change of -50 become 0, while the log keeps -50.
    Statement apply(db_, "UPDATE users SET coins = MAX(0, coins + ?2) WHERE user_id = ?1");
    ok = apply.Bind(1, userId).Bind(2, change).Run();
  }
  // Rolling back removes the log row together with the failed balance update; if it stayed, a
  // retry would be taken for a repeat and never applied.
  Exec(ok ? "COMMIT" : "ROLLBACK");
  return ok;
}

bool BackendStore::DeductCoins(const std::string& userId, int64_t amount) {
  std::lock_guard lock(mutex_);
  // Check and subtraction are one statement, so the balance cannot drop below the price in
  // between. Exactly 50 coins can pay 50. False covers a short balance, an unknown user and a
  // database error alike.
  Statement s(db_, "UPDATE users SET coins = coins - ?2 WHERE user_id = ?1 AND coins >= ?2");
  return s.Bind(1, userId).Bind(2, amount).Run() && sqlite3_changes(db_) == 1;
}

bool BackendStore::AddCoins(const std::string& userId, int64_t amount) {
  std::lock_guard lock(mutex_);
  // Nothing is logged here, unlike in ApplyCoinChange, so calling this twice adds the amount
  // twice.
  Statement s(db_, "UPDATE users SET coins = coins + ?2 WHERE user_id = ?1");
  return s.Bind(1, userId).Bind(2, amount).Run() && sqlite3_changes(db_) == 1;
}

bool BackendStore::SaveUserData(const std::string& userId, const std::string& json, int64_t now) {
  std::lock_guard lock(mutex_);
  // One row per user: a new upload replaces the earlier data as a whole, without merging.
  Statement s(db_,
              "INSERT INTO user_data (user_id, data, updated) VALUES (?1, ?2, ?3) "
              "ON CONFLICT(user_id) DO UPDATE SET data = excluded.data, updated = excluded.updated");
  return s.Bind(1, userId).Bind(2, json).Bind(3, now).Run();
}

std::optional<std::string> BackendStore::UserData(const std::string& userId) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT data FROM user_data WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

std::optional<BackendScore> BackendStore::BestScore(const std::string& eventId, const std::string& subEventId,
                                                    const std::string& userId) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT number, unit FROM scores WHERE event_id = ?1 AND sub_event_id = ?2 AND user_id = ?3");
  s.Bind(1, eventId).Bind(2, subEventId).Bind(3, userId);
  if (!s.Step()) return std::nullopt;
  return BackendScore{s.Real(0), int(s.Int(1))};
}

// Overwrites the stored score without comparing, so a caller that wants to keep the best one has
// to check BestScore first.
bool BackendStore::SaveScore(const std::string& eventId, const std::string& subEventId, const BackendUser& user,
                             const BackendScore& score, int64_t now) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT INTO scores (event_id, sub_event_id, user_id, user_name, country_code, number, unit, updated) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(event_id, sub_event_id, user_id) DO UPDATE SET "
              "user_name = excluded.user_name, country_code = excluded.country_code, number = excluded.number, "
              "unit = excluded.unit, updated = excluded.updated");
  // The name and country are copied into the score row. A later change of the profile shows on the
  // board only when the user's next score is saved.
  const std::string shownName = !user.user_name.empty() ? user.user_name : user.name;
  return s.Bind(1, eventId)
      .Bind(2, subEventId)
      .Bind(3, user.user_id)
      .Bind(4, shownName)
      .Bind(5, user.country_code)
      .Bind(6, score.number)
      .Bind(7, int64_t(score.unit))
      .Bind(8, now)
      .Run();
}

std::vector<BackendBoardEntry> BackendStore::Board(const std::string& eventId, const std::string& subEventId) {
  std::lock_guard lock(mutex_);
  // The unit outranks the number: 1.5 with unit 2 stands above 900 with unit 1. On equal scores
  // the one saved earlier wins, and user_id settles what is left, so the order is the same on each
  // call and no rank is shared.
  Statement s(db_,
              "SELECT user_id, user_name, country_code, number, unit FROM scores "
              "WHERE event_id = ?1 AND sub_event_id = ?2 ORDER BY unit DESC, number DESC, updated ASC, user_id ASC");
  s.Bind(1, eventId).Bind(2, subEventId);
  std::vector<BackendBoardEntry> board;
  while (s.Step()) {
    BackendBoardEntry e;
    e.user_id = s.Text(0);
    e.user_name = s.Text(1);
    e.country_code = s.Text(2);
    e.score = {s.Real(3), int(s.Int(4))};
    e.rank = int(board.size()) + 1;
    board.push_back(std::move(e));
  }
  return board;
}

bool BackendStore::SeedBoard(const std::string& eventId, const std::vector<BackendBoardEntry>& entries) {
  std::lock_guard lock(mutex_);
  bool ok = true;
  for (const BackendBoardEntry& e : entries) {
    // Entries already on the board are ignored, so seeding again does not reset them. The update
    // time of 0 puts a seeded entry ahead of a score saved later with the same value.
    Statement s(db_,
                "INSERT OR IGNORE INTO scores (event_id, sub_event_id, user_id, user_name, country_code, number, "
                "unit, updated) VALUES (?1, '', ?2, ?3, ?4, ?5, ?6, 0)");
    // Run stands before `ok` in the condition, so the remaining entries are still inserted after
    // one has failed; the result is true only if all succeeded.
    ok = s.Bind(1, eventId)
             .Bind(2, e.user_id)
             .Bind(3, e.user_name)
             .Bind(4, e.country_code)
             .Bind(5, e.score.number)
             .Bind(6, int64_t(e.score.unit))
             .Run() &&
         ok;
  }
  return ok;
}

std::vector<BackendWalletCard> BackendStore::WalletLocked(const std::string& userId) {
  // The column order matches the order in which the braces below fill the card; change both
  // together.
  Statement s(db_,
              "SELECT currency, worth, card_type, card_timestamp, ready_at, claim_code FROM wallet "
              "WHERE user_id = ?1 ORDER BY card_timestamp");
  s.Bind(1, userId);
  std::vector<BackendWalletCard> cards;
  while (s.Step()) cards.push_back({s.Text(0), s.Text(1), s.Text(2), s.Int(3), s.Int(4), s.Text(5)});
  return cards;
}

std::vector<BackendWalletCard> BackendStore::Wallet(const std::string& userId) {
  std::lock_guard lock(mutex_);
  return WalletLocked(userId);
}

// Takes the price and adds the card in one transaction, so neither happens without the other. The
// returned card may have a later card_timestamp and ready_at than the one passed in, and the
// returned values are the stored ones.
std::optional<BackendWalletCard> BackendStore::BuyCard(const std::string& userId, BackendWalletCard card, int64_t price,
                                                       bool& shortOfCoins) {
  std::lock_guard lock(mutex_);
  shortOfCoins = false;
  if (!Exec("BEGIN IMMEDIATE")) return std::nullopt;
  Statement pay(db_, "UPDATE users SET coins = coins - ?2 WHERE user_id = ?1 AND coins >= ?2");
  bool ok = pay.Bind(1, userId).Bind(2, price).Run();
  // The payment ran but matched no row. That means too few coins, but an unknown user is reported
  // the same way; a database error leaves shortOfCoins false.
  if (ok && sqlite3_changes(db_) != 1) {
    shortOfCoins = true;
    ok = false;
  }
  if (ok) {
    // Time stamps name the cards: two cards bought in the same second get the next free one.
    Statement last(db_, "SELECT MAX(card_timestamp) FROM wallet WHERE user_id = ?1");
    last.Bind(1, userId);
    int64_t newest = last.Step() ? last.Int(0) : 0;  // MAX of no rows reads as 0
    // Moves both times by the same amount, so the waiting time stays as it was. With a newest card
    // at 1003, a card at 1000 that is ready at 1060 becomes 1004 and 1064. ready_at must be
    // shifted first, since it needs the old card_timestamp.
    if (card.card_timestamp <= newest) {
      card.ready_at += newest + 1 - card.card_timestamp;
      card.card_timestamp = newest + 1;
    }
    Statement add(db_,
                  "INSERT INTO wallet (user_id, card_timestamp, currency, worth, card_type, ready_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    ok = add.Bind(1, userId)
             .Bind(2, card.card_timestamp)
             .Bind(3, card.currency)
             .Bind(4, card.worth)
             .Bind(5, card.card_type)
             .Bind(6, card.ready_at)
             .Run();
  }
  Exec(ok ? "COMMIT" : "ROLLBACK");
  if (!ok) return std::nullopt;
  return card;
}

std::optional<BackendWalletCard> BackendStore::WalletCard(const std::string& userId, int64_t cardTimestamp) {
  std::lock_guard lock(mutex_);
  for (BackendWalletCard& c : WalletLocked(userId))
    if (c.card_timestamp == cardTimestamp) return c;
  return std::nullopt;
}

bool BackendStore::SetClaimCode(const std::string& userId, int64_t cardTimestamp, const std::string& code) {
  std::lock_guard lock(mutex_);
  // Only an empty code is filled, so the first code given to a card stays. The result is true even
  // when no row was changed, which means the caller has to read the card again to learn which code
  // it holds.
  Statement s(db_, "UPDATE wallet SET claim_code = ?3 WHERE user_id = ?1 AND card_timestamp = ?2 AND claim_code = ''");
  return s.Bind(1, userId).Bind(2, cardTimestamp).Bind(3, code).Run();
}
