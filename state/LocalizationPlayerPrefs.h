#pragma once
// The ILocalization over the engine store (engine::PlayerPrefs::Current()), with the
// typed dispatch of EnginePrefsDispatch. Get and Save use bare keys (isCommonData
// true), and Save writes to disk at once. Main thread only.

#include <cstdint>
#include <string>
#include <utility>

#include "state/ILocalization.h"

namespace PavoEventSystem::Utils {

class LocalizationPlayerPrefs : public ILocalization {
 public:
  using ILocalization::Get;
  using ILocalization::Save;

  // GetValue(key, defaultValue, true).
  PrefValue Get(const std::string& key, const PrefValue& defaultValue) override;
  // SaveValue(key, value, true).
  void Save(const std::string& key, const PrefValue& value) override;

  // `key` when `isCommonData`, else "unity_<key>_<active scene name>".
  std::string GetCurrenLevelKey(const std::string& key, bool isCommonData) const;
  // Into the store's memory only.
  void SaveToCache(const std::string& key, const PrefValue& value, bool isCommonData);
  // SaveToCache, then SaveAllToDisk.
  void SaveValue(const std::string& key, const PrefValue& value, bool isCommonData);
  PrefValue GetValue(const std::string& key, const PrefValue& defaultValue, bool isCommonData);
  int32_t GetIntValue(const std::string& key, int32_t defaultValue, bool isCommonData);
  float GetFloatValue(const std::string& key, float defaultValue, bool isCommonData);
  std::string GetStringValue(const std::string& key, const std::string& defaultValue, bool isCommonData);
  bool GetBooleanValue(const std::string& key, bool defaultValue, bool isCommonData);
  // The engine store's Save.
  void SaveAllToDisk();

  template <class T>
  void SaveToCache(const std::string& key, const T& value, bool isCommonData) {
    SaveToCache(key, PrefValues::Box(value), isCommonData);
  }
  template <class T>
  void SaveValue(const std::string& key, const T& value, bool isCommonData) {
    SaveValue(key, PrefValues::Box(value), isCommonData);
  }
  template <class T>
  PrefValues::ReadType<T> GetValue(const std::string& key, T defaultValue, bool isCommonData) {
    PrefValue read = GetValue(key, PrefValues::Box(defaultValue), isCommonData);
    return PrefValues::Unbox(read, std::move(defaultValue));
  }
};

}  // namespace PavoEventSystem::Utils
