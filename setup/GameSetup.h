#pragma once
// App setup at start-up: runs once per process, before the first backend request.
//
// The setup record is the built-in resource "GameSetupDefaultConfig"
// (GameSetupRawConfig), read on first use and copied into appConfig() ("app config : "
// with the copy, keys masked). The run's settings name the deployment and win over the
// record when set: "client.name" (ClientName), "app.bundle_id" (ApplicationIdentifier),
// "attribution.app_key" (AppsFlyerKey), "umeng.app_key" (UmengAppKey); "umeng.enabled"
// turns the Umeng logger on as well. Without a readable record the settings alone fill
// the copy (an error line says why).
//
// StartSetup logs "will start set up" and runs, in this order:
//   1. debug mode: the record's InDebugMode in a debug build (setting
//      "app.debug_build"), else off; debug mode lets the console show debug lines and
//      attaches the debug tools (OrvaDebugTools::AttachDebug with the switch);
//   2. backend client: Client::SetClientName(ClientName); AppName is the part of
//      ClientName after its first "_" (the whole name without one);
//   3. the main-thread dispatcher's scene object (MainThreadQueue);
//   4. analytics: with UmengEventLoggerType, the Umeng logger configured (app key, the
//      A/B group as channel, the debug switch) and registered with the event facade;
//      then the event SDK started (ClientName as app name, the A/B group as user group,
//      the attribution manager's device id) and given the cached backend user id;
//   5. launch: the crash-report objects "FabricInit" and "CrashlyticsInit" when their
//      component types are registered, the Facebook initialiser ("FacebookInit" in
//      engine::TypeRegistry) with FacebookId ("fbinit create : <id>"),
//      OrvaAppLaunchControl::StartLaunch with the attribution service (or none), and
//      last MonetizationAppsFlyerManager::Init with AppsFlyerKey and the iOS app id.
// Main thread only; needs the current engine.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "setup/GameSetupConfig.h"

class GameSetup {
 public:
  static constexpr const char* kConfigPath = "GameSetupDefaultConfig";

  // Runs the setup unless it has run (or is running) in this process.
  static void StartSetup();
  // The copy of the setup record; reading it first loads the record and runs the setup.
  static const GameSetupConfig& appConfig();

  // State once the setup ran; reading these does not start it.
  static bool hasSetup() { return hasSetup_; }
  static bool InDebugMode() { return inDebugMode_; }
  static const std::string& AppName() { return appName_; }
  static const std::string& iOSAppId() { return appConfigBackup_.AppsFlyerIOSAppID; }
  // The copy as it stands (empty before the record was read).
  static const GameSetupConfig& appConfigBackup() { return appConfigBackup_; }
  static bool facebookInitCreated() { return facebookInit_ != nullptr; }
  // Names of the crash-report objects that were created ("FabricInit", "CrashlyticsInit").
  static const std::vector<std::string>& crashReporters() { return crashReporters_; }
  // How many times the setup itself ran (0 or 1 outside tests).
  static int setupRuns() { return setupRuns_; }

  // The product word of a client name: the part after the first "_", the whole name
  // without one.
  static std::string AppNameOf(const std::string& clientName);

  // For the launch flow: a scene name and a flag, when the app goes into its main scene.
  static inline std::function<void(const std::string& sceneName, bool flag)> WillIntoMainScene;

  // Forgets the setup and the record, so the next use loads and runs them again. Tests.
  static void ResetForTesting();

 private:
  static void LoadConfig();
  static void SetUpDebugMode();
  static void SetUpBackendClient();
  static void SetUpMainThreadDispatcher();
  static void SetUpAnalytics();
  static void SetUpLaunch();

  static inline bool loaded_ = false;
  static inline bool running_ = false;
  static inline bool hasSetup_ = false;
  static inline int setupRuns_ = 0;
  static inline bool inDebugMode_ = false;
  static inline std::string appName_;
  static inline GameSetupConfig appConfigBackup_;
  static inline std::unique_ptr<engine::NamedType> facebookInit_;
  static inline std::vector<std::string> crashReporters_;
};
