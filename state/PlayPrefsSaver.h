#pragma once
// The IDataSaver over the engine store (engine::PlayerPrefs::Current()), with the
// typed dispatch of EnginePrefsDispatch. Main thread only.

#include <string>

#include "state/IDataSaver.h"

class PlayPrefsSaver : public IDataSaver {
 public:
  using IDataSaver::GetValue;
  using IDataSaver::Save;
  using IDataSaver::SaveToCache;

  // `key` when `isCommonData`, else "unity_<key>_<active scene name>".
  std::string GetCurrenLevelKey(const std::string& key, bool isCommonData) const;

  // SaveToCache, then SaveAllToDisk.
  void Save(const PrefValue& value, const std::string& key, bool isCommonData) override;
  void SaveToCache(const PrefValue& value, const std::string& key, bool isCommonData) override;
  PrefValue GetValue(const std::string& key, const PrefValue& defaultValue, bool isCommonData) override;
  // The engine store's Save.
  void SaveAllToDisk() override;
};
