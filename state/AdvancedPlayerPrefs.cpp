/*
 * Passes typed preference calls on to DataSaver or straight to the file store beneath it, after
 * making sure that a component exists to flush that store. Each static operation goes through
 * EnsureFlusher first, so no separate setup call is needed. Saved values wait in the store until
 * Flush or one of the application callbacks writes them out.
 */
#include "state/AdvancedPlayerPrefs.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/FilePrefs.h"
#include "state/DataSaver.h"

void AdvancedPlayerPrefs::EnsureFlusher() {
  // The reference reads as null once the component is destroyed, which leads to a new search or a
  // new object here.
  if (flusher_) return;
  engine::World& world = engine::Engine::Get().world();
  AdvancedPlayerPrefs* found = world.FindObjectOfType<AdvancedPlayerPrefs>(true);
  if (!found) {
    engine::GameObject* object = world.CreateObject(kObjectName);
    found = object->AddComponent<AdvancedPlayerPrefs>();
    object->DontDestroyOnLoad();
  }
  flusher_ = found;
}

void AdvancedPlayerPrefs::Init() { EnsureFlusher(); }

void AdvancedPlayerPrefs::Save(const std::string& key, const PrefValue& value) {
  EnsureFlusher();
  DataSaver::Save(key, value);
}

PrefValue AdvancedPlayerPrefs::GetValue(const std::string& key, const PrefValue& defaultValue) {
  EnsureFlusher();
  return DataSaver::Get(key, defaultValue);
}

bool AdvancedPlayerPrefs::HasKey(const std::string& key) {
  EnsureFlusher();
  // Asks the store directly, which works because DataSaver uses the same FilePrefs::Current() and
  // adds nothing to the key.
  return engine::FilePrefs::Current().HasKey(key);
}

void AdvancedPlayerPrefs::DeleteKey(const std::string& key) {
  EnsureFlusher();
  engine::FilePrefs::Current().DeleteKey(key);
}

bool AdvancedPlayerPrefs::Flush() {
  EnsureFlusher();
  return DataSaver::Flush();
}

void AdvancedPlayerPrefs::OnApplicationPause(bool paused) {
  if (paused) DataSaver::Flush();
}

void AdvancedPlayerPrefs::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) DataSaver::Flush();
}

void AdvancedPlayerPrefs::OnApplicationQuit() { DataSaver::Flush(); }
