#pragma once
// The engine's stored-preferences store: int, float and string values by key.
// Values live in memory; Save() writes all of them to one file in the persistent
// data folder so that a kill at any instant leaves either the old or the new
// content on disk. Main thread only.

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PlayerPrefs {
 public:
  using Value = std::variant<int, float, std::string>;

  // Opens (or starts empty) the store file `file`; nothing is written until Save().
  // An unreadable file is logged and left on disk until an explicit Save() replaces it.
  explicit PlayerPrefs(std::filesystem::path file);
  ~PlayerPrefs();  // saves pending changes (logs, never throws, on failure)

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  // A key stored with another kind reads as the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes every value to disk; returns false (and logs) when the write failed, in
  // which case the previous file is left as it was.
  bool Save();
  bool dirty() const { return dirty_; }

  const std::map<std::string, Value>& entries() const { return values_; }
  const std::filesystem::path& file() const { return file_; }

  // Static facade over the current engine's store.
  static PlayerPrefs& Current();

 private:
  void Load();
  void Put(const std::string& key, Value value);
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  // Entries of kinds this build does not know, as JSON text; written back unchanged.
  std::map<std::string, std::string> foreign_;
  // The file existed but could not be read; only an explicit Save() replaces it.
  bool unreadableOnDisk_ = false;
  bool dirty_ = false;
};

}  // namespace engine
