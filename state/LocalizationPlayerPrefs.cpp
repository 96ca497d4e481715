/*
 * Turns each read and write into a call on whichever engine store is current at that moment, under
 * a key that GetCurrenLevelKey builds first. Get and Save lead into GetValue and SaveValue with
 * bare keys, while the other methods let the caller choose scene scoping. Scoped keys are rebuilt
 * on each call, so a value saved in one scene is not found under the same key once a scene with
 * another name is active.
 */
#include "state/LocalizationPlayerPrefs.h"

#include "engine/prefs/PlayerPrefs.h"
#include "state/EnginePrefsDispatch.h"

namespace PavoEventSystem::Utils {

PrefValue LocalizationPlayerPrefs::Get(const std::string& key, const PrefValue& defaultValue) {
  return GetValue(key, defaultValue, true);
}

void LocalizationPlayerPrefs::Save(const std::string& key, const PrefValue& value) { SaveValue(key, value, true); }

std::string LocalizationPlayerPrefs::GetCurrenLevelKey(const std::string& key, bool isCommonData) const {
  return EnginePrefsDispatch::LevelKey(key, isCommonData);
}

void LocalizationPlayerPrefs::SaveToCache(const std::string& key, const PrefValue& value, bool isCommonData) {
  EnginePrefsDispatch::SaveToCache(engine::PlayerPrefs::Current(), GetCurrenLevelKey(key, isCommonData), value);
}

void LocalizationPlayerPrefs::SaveValue(const std::string& key, const PrefValue& value, bool isCommonData) {
  // The memory write has to come first, because the disk write that follows covers only what the
  // store already holds.
  SaveToCache(key, value, isCommonData);
  SaveAllToDisk();
}

PrefValue LocalizationPlayerPrefs::GetValue(const std::string& key, const PrefValue& defaultValue, bool isCommonData) {
  return EnginePrefsDispatch::GetValue(engine::PlayerPrefs::Current(), GetCurrenLevelKey(key, isCommonData),
                                       defaultValue);
}

int32_t LocalizationPlayerPrefs::GetIntValue(const std::string& key, int32_t defaultValue, bool isCommonData) {
  // An int32_t default matches the GetValue template better than the boxed overload, so it is
  // boxed as an int and a result of any other kind gives the default back.
  return GetValue(key, defaultValue, isCommonData);
}

float LocalizationPlayerPrefs::GetFloatValue(const std::string& key, float defaultValue, bool isCommonData) {
  return GetValue(key, defaultValue, isCommonData);
}

std::string LocalizationPlayerPrefs::GetStringValue(const std::string& key, const std::string& defaultValue,
                                                    bool isCommonData) {
  return GetValue(key, defaultValue, isCommonData);
}

bool LocalizationPlayerPrefs::GetBooleanValue(const std::string& key, bool defaultValue, bool isCommonData) {
  return GetValue(key, defaultValue, isCommonData);
}

void LocalizationPlayerPrefs::SaveAllToDisk() { engine::PlayerPrefs::Current().Save(); }

}  // namespace PavoEventSystem::Utils
