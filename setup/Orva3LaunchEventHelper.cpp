/*
 * Passes launch events to a hook, each kind at most once for as long as its stored flag lasts. The
 * four Log methods share TakeOnce, which both decides and marks, so a caller that gets true has to
 * send.
 */
#include "setup/Orva3LaunchEventHelper.h"

#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"

Orva3LaunchEventHelper& Orva3LaunchEventHelper::Instance() {
  return engine::Singleton<Orva3LaunchEventHelper>::Instance();
}

void Orva3LaunchEventHelper::ResetForTesting() { engine::Singleton<Orva3LaunchEventHelper>::ResetForTesting(); }

bool Orva3LaunchEventHelper::TakeOnce(const char* flagKey) {
  // Checked before the flag is touched, so an event without a hook is not used up and can still go
  // out once one is set.
  if (!EventLogger) return false;
  engine::PlayerPrefs& prefs = engine::PlayerPrefs::Current();
  if (prefs.HasKey(flagKey)) return false;
  // The flag is saved before the hook runs, so an event cut short by a crash is not sent again.
  prefs.SetInt(flagKey, 1);
  prefs.Save();
  return true;
}

void Orva3LaunchEventHelper::LogAppsflyerCategoryAndMediaSource(const std::string& category,
                                                                const std::string& mediaSource) {
  if (!TakeOnce("LogAppsflyerCategory")) return;
  EventLogger(kAppsflyer, "category", category);
  EventLogger(kAppsflyer, "media_source", mediaSource);
}

void Orva3LaunchEventHelper::LogUserModeChange(const std::string& oldUserType, const std::string& newUserType) {
  if (!TakeOnce("LogUserModeChange")) return;
  EventLogger(kAppsflyer, "user_mode_change", oldUserType + "->" + newUserType);
}

void Orva3LaunchEventHelper::LogLoadingSceneShow() {
  if (!TakeOnce("LogLoadingSceneShow")) return;
  EventLogger(kUserPath, "path", "loading_scene");
}

void Orva3LaunchEventHelper::LogMainSceneShow() {
  if (!TakeOnce("LogMainSceneShow")) return;
  EventLogger(kUserPath, "path", "main_scene");
}
