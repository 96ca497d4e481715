/*
 * Passes boxed values on to the engine store, choosing the bare or scene-scoped key on every call.
 * SaveToCache changes memory only, so a caller can batch several values and then call
 * SaveAllToDisk once, whereas Save does both steps for each value.
 */
#include "state/PlayPrefsSaver.h"

#include "engine/prefs/PlayerPrefs.h"
#include "state/EnginePrefsDispatch.h"

std::string PlayPrefsSaver::GetCurrenLevelKey(const std::string& key, bool isCommonData) const {
  return EnginePrefsDispatch::LevelKey(key, isCommonData);
}

void PlayPrefsSaver::Save(const PrefValue& value, const std::string& key, bool isCommonData) {
  SaveToCache(value, key, isCommonData);
  // Runs after the caching step so that the new value is part of what gets written.
  SaveAllToDisk();
}

void PlayPrefsSaver::SaveToCache(const PrefValue& value, const std::string& key, bool isCommonData) {
  EnginePrefsDispatch::SaveToCache(engine::PlayerPrefs::Current(), GetCurrenLevelKey(key, isCommonData), value);
}

PrefValue PlayPrefsSaver::GetValue(const std::string& key, const PrefValue& defaultValue, bool isCommonData) {
  return EnginePrefsDispatch::GetValue(engine::PlayerPrefs::Current(), GetCurrenLevelKey(key, isCommonData),
                                       defaultValue);
}

void PlayPrefsSaver::SaveAllToDisk() { engine::PlayerPrefs::Current().Save(); }
