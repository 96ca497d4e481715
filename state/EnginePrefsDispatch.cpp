/*
 * Turns typed values into the integer, float and string entries of the engine store, and back
 * again. SaveToCache and GetValue are a pair: the text forms written by one must be the ones the
 * other parses. LevelKey is separate, and callers apply it to the key beforehand.
 */
#include "state/EnginePrefsDispatch.h"

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace EnginePrefsDispatch {
namespace {

// Takes a parse that has already been done; `text` and `kind` serve only the error line. Both
// outcomes have type T, so the caller gets the kind it asked for.
template <class T>
PrefValue ParsedOr(const std::string& key, const std::string& text, std::optional<T> parsed, T defaultValue,
                   const char* kind) {
  if (parsed) return *parsed;
  engine::Log::Error("Preferences: \"" + key + "\" holds \"" + text + "\", which is not a " + kind +
                     "; reading the default");
  return defaultValue;
}

}  // namespace

std::string LevelKey(const std::string& key, bool isCommonData) {
  if (isCommonData) return key;
  // Key "coins" in scene "Main" becomes "unity_coins_Main". The scene is the one active at the
  // call, so the same key names another entry after a scene change.
  return "unity_" + key + "_" + engine::Engine::Get().world().activeSceneName();
}

void SaveToCache(engine::PlayerPrefs& prefs, const std::string& key, const PrefValue& value) {
  if (auto* i = std::get_if<int32_t>(&value)) {
    prefs.SetInt(key, *i);
  } else if (auto* b = std::get_if<bool>(&value)) {
    prefs.SetInt(key, *b ? 1 : 0);
  } else if (auto* f = std::get_if<float>(&value)) {
    prefs.SetFloat(key, *f);
  } else if (auto* s = std::get_if<std::string>(&value)) {
    prefs.SetString(key, *s);
  } else if (auto* d = std::get_if<double>(&value)) {
    prefs.SetString(key, PrefValues::DefaultText(*d));
  } else if (auto* l = std::get_if<int64_t>(&value)) {
    // A long can exceed 32 bits, as 3000000000 does, so it is kept as text, unlike in DataSaver,
    // which has a long entry for it.
    prefs.SetString(key, PrefValues::DefaultText(*l));
  }
}

PrefValue GetValue(const engine::PlayerPrefs& prefs, const std::string& key, const PrefValue& defaultValue) {
  if (auto* i = std::get_if<int32_t>(&defaultValue)) return prefs.GetInt(key, *i);
  // A stored 2 reads as false, since only 1 counts as true; a missing key with default true gives
  // 1 == 1.
  if (auto* b = std::get_if<bool>(&defaultValue)) return prefs.GetInt(key, *b ? 1 : 0) == 1;
  if (auto* f = std::get_if<float>(&defaultValue)) return prefs.GetFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&defaultValue)) return prefs.GetString(key, *s);
  if (auto* d = std::get_if<double>(&defaultValue)) {
    std::string text = prefs.GetString(key, PrefValues::DefaultText(*d));
    return ParsedOr(key, text, PrefValues::ParseDouble(text), *d, "double");
  }
  if (auto* l = std::get_if<int64_t>(&defaultValue)) {
    std::string text = prefs.GetString(key, PrefValues::DefaultText(*l));
    return ParsedOr(key, text, PrefValues::ParseLong(text), *l, "long");
  }
  return defaultValue;
}

}  // namespace EnginePrefsDispatch
