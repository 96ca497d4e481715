#pragma once
// Process-wide holder of one ILocalization (a LocalizationPlayerPrefs): the store the
// event SDK and the attribution manager keep their values in. Everything saved here is
// stored under the bare key and written to disk at once. Instance() is safe from any
// thread; the saving itself is main-thread only.

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Singleton.h"
#include "state/ILocalization.h"

namespace PavoEventSystem::Utils {

class LocalizationHelper {
 public:
  static LocalizationHelper& Instance();

  template <class T>
  PrefValues::ReadType<T> Get(const std::string& key, T defaultValue) {
    return _localization->Get(key, std::move(defaultValue));
  }
  template <class T>
  void Save(const std::string& key, const T& value) {
    _localization->Save(key, value);
  }

  std::unique_ptr<ILocalization> _localization;

 private:
  friend class engine::Singleton<LocalizationHelper>;
  LocalizationHelper();
};

}  // namespace PavoEventSystem::Utils
