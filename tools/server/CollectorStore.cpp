/*
 * Keeps accepted batches and answered requests in two SQLite tables and returns them as JSON. Open
 * prepares the file and tables before anyone else can see the store, so it takes no lock; the add
 * and list methods hold the mutex from start to end. They work through Statement, whose lifetime
 * inside the lock ensures that no prepared statement outlives a call.
 */
#include "tools/server/CollectorStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include "engine/util/JsonParse.h"

namespace {

using nlohmann::ordered_json;

std::string NowText() {
  auto now = std::chrono::system_clock::now();
  // Seconds and milliseconds come from this one reading, so they cannot disagree: 1500 ms gives
  // second 1 and remainder 500, written as 01.500Z.
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t seconds = std::time_t(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
  return text;
}

// A prepared statement, finalised on scope exit.
class Statement {
 public:
  // When preparing fails, stmt_ stays null, which sqlite3_finalize accepts. Callers test ok()
  // before they bind.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  bool ok() const { return ok_; }
  sqlite3_stmt* get() const { return stmt_; }
  void Bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy. That is needed for temporaries such as the
    // result of NowText(), which is gone before the statement runs. Parameters count from 1,
    // result columns from 0.
    sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  std::string Text(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // The byte count is asked for after the text, so it is the length of that text. A NULL column
    // reads as an empty string.
    return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

}  // namespace

CollectorStore::~CollectorStore() {
  // Also runs when Open gives up halfway, since SQLite usually hands out a connection even if
  // opening failed, and that must be closed too.
  if (db_) sqlite3_close(db_);
}

bool CollectorStore::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message ? message : "unknown SQLite error";
  // SQLite allocated the message, so its own free function must release it, after the text has
  // been copied; null is accepted.
  sqlite3_free(message);
  return false;
}

std::unique_ptr<CollectorStore> CollectorStore::Open(const std::string& file, std::string& error) {
  // The constructor is private, so make_unique cannot be used here.
  std::unique_ptr<CollectorStore> store(new CollectorStore());
  if (file != ":memory:") {
    std::error_code ec;
    auto parent = std::filesystem::path(file).parent_path();
    // A failure here is not reported on the spot; if the folder is missing, opening the file fails
    // next and gives the error.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  }
  if (sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is copied into error before the return destroys
    // the store.
    error = "cannot open " + file + ": " + (store->db_ ? sqlite3_errmsg(store->db_) : "out of memory");
    return nullptr;
  }
  // Waits up to 5 seconds for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(store->db_, 5000);
  std::string why;
  if (file != ":memory:" && !store->Exec("PRAGMA journal_mode=WAL;", why)) {
    error = file + ": " + why;
    return nullptr;
  }
  // Existing tables and their rows are left as they are. AUTOINCREMENT ids start at 1 and are not
  // reused, so AddBatch can return 0 for failure and a reader can continue from the last id it
  // saw.
  if (!store->Exec("CREATE TABLE IF NOT EXISTS batches ("
                   "  id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT NOT NULL, route TEXT NOT NULL,"
                   "  session TEXT NOT NULL, batch_time TEXT NOT NULL, records INTEGER NOT NULL, batch TEXT NOT NULL);"
                   "CREATE TABLE IF NOT EXISTS requests ("
                   "  id INTEGER PRIMARY KEY AUTOINCREMENT, received_at TEXT NOT NULL, route TEXT NOT NULL,"
                   "  status INTEGER NOT NULL, detail TEXT NOT NULL);",
                   why)) {
    error = file + ": " + why;
    return nullptr;
  }
  return store;
}

int64_t CollectorStore::AddBatch(const std::string& route, const std::string& session, const std::string& batchTime,
                                 int64_t records, const std::string& batchJson) {
  std::lock_guard lock(mutex_);
  Statement s(
      db_, "INSERT INTO batches (received_at, route, session, batch_time, records, batch) VALUES (?, ?, ?, ?, ?, ?)");
  if (!s.ok()) {
    std::fprintf(stderr, "slimetoy-server: collector: %s\n", sqlite3_errmsg(db_));
    return 0;
  }
  s.Bind(1, NowText());
  s.Bind(2, route);
  s.Bind(3, session);
  s.Bind(4, batchTime);
  s.Bind(5, records);
  s.Bind(6, batchJson);
  if (sqlite3_step(s.get()) != SQLITE_DONE) {
    std::fprintf(stderr, "slimetoy-server: collector: cannot store a batch: %s\n", sqlite3_errmsg(db_));
    return 0;
  }
  // The last row id belongs to the connection, not to the statement. Without the lock still held,
  // another thread's insert could replace it first.
  return sqlite3_last_insert_rowid(db_);
}

// Returns nothing, so a row that cannot be written does not change the answer the client gets.
void CollectorStore::AddRequest(const std::string& route, int status, const std::string& detail) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "INSERT INTO requests (received_at, route, status, detail) VALUES (?, ?, ?, ?)");
  if (!s.ok()) return;
  s.Bind(1, NowText());
  s.Bind(2, route);
  s.Bind(3, int64_t(status));
  s.Bind(4, detail);
  if (sqlite3_step(s.get()) != SQLITE_DONE)
    std::fprintf(stderr, "slimetoy-server: collector: cannot log a request: %s\n", sqlite3_errmsg(db_));
}

ordered_json CollectorStore::List(const std::optional<std::string>& route, int64_t afterId) const {
  std::lock_guard lock(mutex_);
  ordered_json out;
  ordered_json batches = ordered_json::array();
  {
    // An unbound parameter is NULL, so without a route the test "? IS NULL" lets every route
    // through. Each ? is a parameter of its own, which is why the route is bound twice.
    Statement s(db_,
                "SELECT id, received_at, route, records, session, batch_time, batch FROM batches"
                " WHERE id > ? AND (? IS NULL OR route = ?) ORDER BY id");
    if (s.ok()) {
      s.Bind(1, afterId);
      if (route) {
        s.Bind(2, *route);
        s.Bind(3, *route);
      }
      while (sqlite3_step(s.get()) == SQLITE_ROW) {
        ordered_json b;
        b["id"] = s.Int(0);
        b["receivedAt"] = s.Text(1);
        b["route"] = s.Text(2);
        b["records"] = s.Int(3);
        b["session"] = s.Text(4);
        b["time"] = s.Text(5);
        std::optional<ordered_json> batch = engine::ParseOrderedJson(s.Text(6));
        // The stored text goes out as nested JSON with its member order kept, or as a plain string
        // if it does not parse.
        b["batch"] = batch ? std::move(*batch) : ordered_json(s.Text(6));
        batches.push_back(std::move(b));
      }
    }
  }
  ordered_json requests = ordered_json::array();
  {
    // Requests are numbered separately from batches, and afterId is applied to both: after one
    // refused and one stored post, the batch has id 1 and its request id 2.
    Statement s(db_,
                "SELECT id, received_at, route, status, detail FROM requests"
                " WHERE id > ? AND (? IS NULL OR route = ?) ORDER BY id");
    if (s.ok()) {
      s.Bind(1, afterId);
      if (route) {
        s.Bind(2, *route);
        s.Bind(3, *route);
      }
      // The JSON library turns a braced list made up of name and value pairs into an object, so
      // each row becomes one object in the array.
      while (sqlite3_step(s.get()) == SQLITE_ROW)
        requests.push_back({{"id", s.Int(0)},
                            {"receivedAt", s.Text(1)},
                            {"route", s.Text(2)},
                            {"status", s.Int(3)},
                            {"detail", s.Text(4)}});
    }
  }
  out["batches"] = std::move(batches);
  out["requests"] = std::move(requests);
  return out;
}
