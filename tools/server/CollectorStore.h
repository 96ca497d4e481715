#pragma once
// What the collector stand-in received, in SQLite: every batch it took (its route, the
// decrypted batch JSON, when it arrived) and every request it answered (with the status
// the client got and why), kept across runs in the server's data folder
// (collector.sqlite3). Every statement is parameterised. Thread-safe: the server's
// worker threads add while the read route lists.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct sqlite3;

class CollectorStore {
 public:
  ~CollectorStore();

  // Opens (and creates) the store; nothing, with `error`, when it cannot.
  static std::unique_ptr<CollectorStore> Open(const std::string& file, std::string& error);

  // Returns the new batch's id; 0 (and a line on stderr) when it could not be stored.
  int64_t AddBatch(const std::string& route, const std::string& session, const std::string& batchTime, int64_t records,
                   const std::string& batchJson);
  void AddRequest(const std::string& route, int status, const std::string& detail);

  // {"batches": [{"id", "receivedAt", "route", "records", "session", "time", "batch"}],
  //  "requests": [{"id", "receivedAt", "route", "status", "detail"}]}, oldest first; only
  // those of `route` when given, and only ids above `afterId`.
  nlohmann::ordered_json List(const std::optional<std::string>& route, int64_t afterId) const;

 private:
  CollectorStore() = default;
  bool Exec(const char* sql, std::string& error);

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
};
