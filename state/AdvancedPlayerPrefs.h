#pragma once
// Typed preferences in the file store (engine::FilePrefs), with the dispatch of
// DataSaver, and the component that flushes that store.
//
// The first use of any static operation creates a scene object "PlayerPrefsUtilObject"
// that survives scene changes and carries one AdvancedPlayerPrefs component (made
// again if the object is destroyed or the engine replaced). That component flushes
// the file store when the app quits, when it is paused (pause true) and when it gains
// focus (focus true); losing focus and resuming do not flush. Main thread only.

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "state/PrefValue.h"

class AdvancedPlayerPrefs : public engine::Component {
 public:
  static constexpr const char* kObjectName = "PlayerPrefsUtilObject";

  static void Save(const std::string& key, const PrefValue& value);
  static PrefValue GetValue(const std::string& key, const PrefValue& defaultValue);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // False (with a log line) when the file could not be written.
  static bool Flush();
  // Makes sure the flushing object exists; nothing else.
  static void Init();
  // The flushing component, or null when the class has not been used with this engine.
  static AdvancedPlayerPrefs* FlushingComponent() { return flusher_.get(); }

  template <class T>
  static void Save(const std::string& key, const T& value) {
    Save(key, PrefValues::Box(value));
  }
  template <class T>
  static PrefValues::ReadType<T> GetValue(const std::string& key, T defaultValue) {
    PrefValue read = GetValue(key, PrefValues::Box(defaultValue));
    return PrefValues::Unbox(read, std::move(defaultValue));
  }

  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  static void EnsureFlusher();
  static inline engine::Ref<AdvancedPlayerPrefs> flusher_;
};
