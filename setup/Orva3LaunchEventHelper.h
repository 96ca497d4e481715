#pragma once
// One-time launch events, sent through a hook the app may set (it sets none, so by
// default nothing is sent). Each operation sends only when the hook is set and its flag
// is not stored yet; it then stores the flag as 1 in the engine store and saves it:
//   LogAppsflyerCategoryAndMediaSource  "LogAppsflyerCategory"  "appsflyer" "category" <category>,
//                                                               then "appsflyer" "media_source" <source>
//   LogUserModeChange                   "LogUserModeChange"     "appsflyer" "user_mode_change" "<old>-><new>"
//   LogLoadingSceneShow                 "LogLoadingSceneShow"   "user_path" "path" "loading_scene"
//   LogMainSceneShow                    "LogMainSceneShow"      "user_path" "path" "main_scene"
// Process-wide instance created under a lock; main thread only.

#include <functional>
#include <string>

class Orva3LaunchEventHelper {
 public:
  static constexpr const char* kAppsflyer = "appsflyer";
  static constexpr const char* kUserPath = "user_path";

  // The hook's shape: event name, parameter key, parameter value.
  using LogLaunchEvent = std::function<void(const std::string&, const std::string&, const std::string&)>;

  static Orva3LaunchEventHelper& Instance();

  LogLaunchEvent EventLogger;

  void LogAppsflyerCategoryAndMediaSource(const std::string& category, const std::string& mediaSource);
  void LogUserModeChange(const std::string& oldUserType, const std::string& newUserType);
  void LogLoadingSceneShow();
  void LogMainSceneShow();

  static void ResetForTesting();

 private:
  // True (and the flag stored) when the event of `flagKey` may go out now.
  bool TakeOnce(const char* flagKey);
};
