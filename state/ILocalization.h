#pragma once
// A store of typed values under bare keys, used by the event SDK and the attribution
// manager. The virtual operations take boxed values (see PrefValue.h); the templates
// box any C++ value and unbox the read back into the default's type. Main thread only.

#include <string>
#include <utility>

#include "state/PrefValue.h"

namespace PavoEventSystem::Utils {

class ILocalization {
 public:
  virtual ~ILocalization() = default;

  // The stored value of the default's kind, or `defaultValue`.
  virtual PrefValue Get(const std::string& key, const PrefValue& defaultValue) = 0;
  // Stores `value` and writes the store to disk.
  virtual void Save(const std::string& key, const PrefValue& value) = 0;

  template <class T>
  PrefValues::ReadType<T> Get(const std::string& key, T defaultValue) {
    PrefValue read = Get(key, PrefValues::Box(defaultValue));
    return PrefValues::Unbox(read, std::move(defaultValue));
  }
  template <class T>
  void Save(const std::string& key, const T& value) {
    Save(key, PrefValues::Box(value));
  }
};

}  // namespace PavoEventSystem::Utils
