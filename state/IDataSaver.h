#pragma once
// A saver of typed preference values, optionally scoped to the active scene. The
// virtual operations take boxed values (see PrefValue.h); the templates box any C++
// value and unbox the read back into the default's type. Main thread only.

#include <string>
#include <utility>

#include "state/PrefValue.h"

class IDataSaver {
 public:
  virtual ~IDataSaver() = default;

  // Stores `value` under the key (scene-scoped unless `isCommonData`) and writes the
  // store to disk.
  virtual void Save(const PrefValue& value, const std::string& key, bool isCommonData) = 0;
  // Stores `value` without writing to disk.
  virtual void SaveToCache(const PrefValue& value, const std::string& key, bool isCommonData) = 0;
  // The stored value of the default's kind, or `defaultValue`.
  virtual PrefValue GetValue(const std::string& key, const PrefValue& defaultValue, bool isCommonData) = 0;
  virtual void SaveAllToDisk() = 0;

  template <class T>
  void Save(const T& value, const std::string& key, bool isCommonData) {
    Save(PrefValues::Box(value), key, isCommonData);
  }
  template <class T>
  void SaveToCache(const T& value, const std::string& key, bool isCommonData) {
    SaveToCache(PrefValues::Box(value), key, isCommonData);
  }
  template <class T>
  PrefValues::ReadType<T> GetValue(const std::string& key, T defaultValue, bool isCommonData) {
    PrefValue read = GetValue(key, PrefValues::Box(defaultValue), isCommonData);
    return PrefValues::Unbox(read, std::move(defaultValue));
  }
};
