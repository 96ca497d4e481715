#pragma once
// The file-backed preference store: bool, 32-bit int, float, string and 64-bit long
// values by key, all kept in memory and written together to "PlayerPrefs.txt" in the
// data folder by Flush(). Main thread only.
//
// File: one line, entries joined by " ; ", each entry "key : value : type" with the
// type one of "System.String", "System.Int32", "System.Boolean", "System.Single",
// "System.Int64". Inside keys and values each backslash is doubled and each ';' and ':'
// is preceded by a backslash. Values are written as
//   - bool: "True" or "False" (read back case-insensitively);
//   - int and long: decimal;
//   - float: the shortest decimal text that reads back as the same float ("0.1",
//     "0.33333334", "-0", "1e+30"), so every finite value and both infinities
//     ("inf", "-inf") return bit for bit; a NaN returns as a NaN ("nan", payload not
//     kept). Files from elsewhere may also use "Infinity", "-Infinity" and "NaN".
// The line ends with a line feed. Reading removes a trailing line feed and then a
// trailing carriage return.
//
// Flush replaces the file atomically (a kill at any moment leaves the old or the new
// file) and deletes "AdvancedPlayerPrefs.txt", the file of an enciphered mode this
// store never uses. Entries of an unknown type name are logged ("Unsupported type: "
// and the name) and written back unchanged; so are entries whose value does not read
// as its type. A file that cannot be read at all (unreadable, larger than
// kMaxFileBytes, or a line that does not split into entries) is renamed aside to
// "PlayerPrefs.txt.corrupt-<UTC time>" and the store starts empty.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class FilePrefs {
 public:
  using Value = std::variant<std::string, int32_t, bool, float, int64_t>;

  static constexpr const char* kFileName = "PlayerPrefs.txt";
  static constexpr const char* kCipherFileName = "AdvancedPlayerPrefs.txt";
  static constexpr size_t kMaxFileBytes = size_t(16) << 20;

  // Reads `folder`/PlayerPrefs.txt when it exists; nothing is written until Flush().
  explicit FilePrefs(std::filesystem::path folder);

  void SetBool(const std::string& key, bool value);
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void SetLong(const std::string& key, int64_t value);
  // A missing key, or one stored with another type, reads as the default.
  bool GetBool(const std::string& key, bool defaultValue = false) const;
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  int64_t GetLong(const std::string& key, int64_t defaultValue = 0) const;
  // Entries of an unknown type do not count.
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every entry to the file (always, changed or not). False, with a log line,
  // when the file could not be replaced; the previous file is then left as it was.
  bool Flush();
  bool dirty() const { return dirty_; }

  // The readable entries in file order (loaded ones first, then in order of creation).
  std::vector<std::pair<std::string, Value>> Entries() const;
  const std::filesystem::path& file() const { return file_; }
  // Where an unreadable file was put aside at load, or empty.
  const std::filesystem::path& keptAside() const { return keptAside_; }

  // "System.String", "System.Int32", "System.Boolean", "System.Single" or "System.Int64".
  static const char* TypeName(const Value& value);

  // The store of the current engine.
  static FilePrefs& Current();

 private:
  struct Entry {
    uint64_t order = 0;
    std::optional<Value> value;  // empty for an entry kept as it was read
    std::string rawValue, rawType;
  };
  void Load();
  bool KeepAside(const std::string& why);
  void Put(const std::string& key, Value value);
  const Value* Find(const std::string& key) const;

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::filesystem::path keptAside_;
  std::map<std::string, Entry> entries_;
  uint64_t nextOrder_ = 0;
  bool dirty_ = false;
  // An unreadable file could not be moved aside; Flush tries again and writes nothing
  // over it until it succeeds.
  bool keepAsidePending_ = false;
  std::string unreadableReason_;
};

}  // namespace engine
