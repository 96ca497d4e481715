#pragma once
// App settings: hosts, keys, salts, credentials, limits. Read from a JSON settings
// file (--config, or SLIMETOY_CONFIG, or <data dir>/settings.json when present),
// over built-in defaults, with environment overrides SLIMETOY_<KEY> where KEY is the
// setting name in upper case with '.' replaced by '_' (e.g. SLIMETOY_CATALOG_URL).

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
 public:
  Settings();  // built-in defaults only

  // Merges a settings file over the current values. Returns false (with `error`) when
  // the file is unreadable or not a JSON object; the current values stay.
  bool LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
  // Applies SLIMETOY_* environment overrides for every known key.
  void ApplyEnvironment();

  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  double GetDouble(const std::string& key, double fallback = 0) const;
  bool GetBool(const std::string& key, bool fallback = false) const;
  void Set(const std::string& key, nlohmann::json value);
  bool Has(const std::string& key) const;
  const nlohmann::json& values() const { return values_; }

  static nlohmann::json Defaults();

 private:
  nlohmann::json values_;  // flat object: "catalog.url" -> value
};

}  // namespace engine
