#pragma once
// What the stand-ins of the outside analytics services received: one JSON object per
// call, {"service", "event", "parameters"} (plus "call" for calls other than a plain
// event, and their extra arguments), kept in memory for this run and appended as one
// line to "analytics.jsonl" in the data folder. Each line is written with one append
// and the file is closed after it, so a kill loses at most the line being written; a
// torn last line from an earlier run is left on a line of its own. When the file
// passes kMaxFileBytes it becomes "analytics.1.jsonl" (replacing an older one) and a
// new file starts. A file that cannot be written is logged once; the calls stay in
// memory. Main thread.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class AnalyticsCallLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kOlderFileName = "analytics.1.jsonl";
  static constexpr size_t kMaxFileBytes = size_t(8) << 20;
  // Calls of this run kept in memory (the oldest go first).
  static constexpr size_t kMaxCallsInMemory = 10000;

  explicit AnalyticsCallLog(std::filesystem::path folder);

  void Append(nlohmann::ordered_json call);

  // The calls of this run, oldest first.
  const std::vector<nlohmann::ordered_json>& calls() const { return calls_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  bool Write(const std::string& line);

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::vector<nlohmann::ordered_json> calls_;
  bool checkedTail_ = false;
  bool failureLogged_ = false;
};
