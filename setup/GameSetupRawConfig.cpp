/*
 * Turns the JSON text of the setup record into a typed asset, strictly: one bad field rejects the
 * whole record. The registered loader finds the file, reads it within a size limit and gives the
 * text to Parse, which checks the field names first and then the kinds. Errors travel up as text
 * and are logged in the loader with the file's path.
 */
#include "setup/GameSetupRawConfig.h"

#include "engine/resources/Resources.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"

namespace {

using nlohmann::json;

// An absent key is a success that leaves the field at its default. A key present with the value
// null is not a string, so it fails.
bool ReadField(const json& object, const std::string& key, std::string& out, std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_string()) {
    error = "\"" + key + "\" must be a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Kinds are not converted: 1 and "true" are both refused, and the field keeps its value.
bool ReadField(const json& object, const std::string& key, bool& out, std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_boolean()) {
    error = "\"" + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

}  // namespace

std::shared_ptr<GameSetupRawConfig> GameSetupRawConfig::Parse(const std::string& text, std::string& error) {
  std::optional<json> parsed = engine::ParseJson(text, &error);
  if (!parsed) return nullptr;
  if (!parsed->is_object()) {
    error = "the setup record is not a JSON object";
    return nullptr;
  }
  // Must list the same names as the ReadField calls below: a name missing here is rejected as
  // unknown, and one missing there would be accepted but not stored.
  static const char* kKnown[] = {"ClientName",   "InDebugMode",       "ApplicationIdentifier", "FacebookId",
                                 "AppsFlyerKey", "AppsFlyerIOSAppID", "UmengEventLoggerType",  "UmengAppKey"};
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    bool known = false;
    for (const char* k : kKnown) known = known || it.key() == k;
    if (!known) {
      error = "unknown field \"" + it.key() + "\"";
      return nullptr;
    }
  }
  auto config = std::make_shared<GameSetupRawConfig>();
  GameSetupConfig& r = config->record;
  if (!ReadField(*parsed, "ClientName", r.ClientName, error) ||
      !ReadField(*parsed, "InDebugMode", r.InDebugMode, error) ||
      !ReadField(*parsed, "ApplicationIdentifier", r.ApplicationIdentifier, error) ||
      !ReadField(*parsed, "FacebookId", r.FacebookId, error) ||
      !ReadField(*parsed, "AppsFlyerKey", r.AppsFlyerKey, error) ||
      !ReadField(*parsed, "AppsFlyerIOSAppID", r.AppsFlyerIOSAppID, error) ||
      !ReadField(*parsed, "UmengEventLoggerType", r.UmengEventLoggerType, error) ||
      !ReadField(*parsed, "UmengAppKey", r.UmengAppKey, error))
    return nullptr;
  return config;
}

void GameSetupRawConfig::RegisterLoader(engine::Resources& resources) {
  resources.RegisterLoader<GameSetupRawConfig>(
      [](engine::Resources& r, const std::string& path) -> std::shared_ptr<engine::Asset> {
        auto file = r.FindFile(path, ".asset");
        // A file that is not found is not logged here, unlike an unreadable or broken one; the
        // caller just gets null.
        if (!file) return nullptr;
        std::string text, error;
        if (!engine::ReadFileLimited(*file, kMaxFileBytes, text, &error)) {
          engine::Log::Error("GameSetupRawConfig: cannot read " + file->string() + ": " + error);
          return nullptr;
        }
        auto config = Parse(text, error);
        if (!config) engine::Log::Error("GameSetupRawConfig: " + file->string() + ": " + error);
        return config;
      });
}
