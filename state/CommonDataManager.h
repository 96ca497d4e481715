#pragma once
// Process-wide holder of one IDataSaver (a PlayPrefsSaver), for values shared by every
// scene: everything goes through it with isCommonData true, so keys are stored as
// given. Instance() is safe from any thread; the saving itself is main-thread only.

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Singleton.h"
#include "state/IDataSaver.h"

class CommonDataManager {
 public:
  static CommonDataManager& Instance();

  // Stores and writes to disk.
  template <class T>
  void SaveValue(const std::string& key, const T& value) {
    mDataSaver->Save(value, key, true);
  }
  template <class T>
  PrefValues::ReadType<T> GetValue(const std::string& key, T defaultValue) {
    return mDataSaver->GetValue(key, std::move(defaultValue), true);
  }

  std::unique_ptr<IDataSaver> mDataSaver;

 private:
  friend class engine::Singleton<CommonDataManager>;
  CommonDataManager();
};
