/*
 * Loads the setup record into one static copy, lays the run's settings over it, then brings the
 * app's services up from that copy in a fixed order. Reading appConfig() triggers both the load
 * and the setup, while the other accessors report the state they find. loaded_ keeps the load to
 * one pass; running_ and hasSetup_ do the same for the steps. The steps hand results on through
 * static fields, so the debug switch must be set before analytics reads it.
 */
#include "setup/GameSetup.h"

#include "analytics/EventLogger.h"
#include "analytics/FacebookInit.h"
#include "analytics/IAppsFlyerTracker.h"
#include "analytics/MainThreadQueue.h"
#include "analytics/MonetizationAppsFlyerManager.h"
#include "analytics/PavoEventTracker.h"
#include "analytics/UmengEventLogger.h"
#include "backend/Client.h"
#include "backend/OrvaDeviceCommonInfoFetcher.h"
#include "backend/OrvaUserInfoCache.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "setup/GameSetupRawConfig.h"
#include "setup/LaunchTimeline.h"
#include "setup/OrvaAppLaunchControl.h"
#include "setup/OrvaDebugTools.h"

namespace {

// A text setting laid over a record field when the run names one.
void Overlay(const engine::Settings& settings, const char* key, std::string& field) {
  // An empty value counts as unset, so a setting can replace a record field but cannot blank it.
  std::string value = settings.GetString(key);
  if (!value.empty()) field = value;
}

}  // namespace

std::string GameSetup::AppNameOf(const std::string& clientName) {
  // Only the first underscore splits: "abc_word_go" gives "word_go", "abc" stays "abc", and "abc_"
  // gives an empty name.
  size_t underscore = clientName.find('_');
  return underscore == std::string::npos ? clientName : clientName.substr(underscore + 1);
}

void GameSetup::LoadConfig() {
  if (loaded_) return;
  // Set before the read, so a missing or broken record is reported once and not looked for again.
  loaded_ = true;
  engine::Engine& e = engine::Engine::Get();
  GameSetupRawConfig::RegisterLoader(e.resources());
  GameSetupConfig copy;
  if (auto raw = e.resources().Load<GameSetupRawConfig>(kConfigPath))
    copy = raw->record;
  else
    engine::Log::Error(std::string("GameSetup: no setup record \"") + kConfigPath +
                       "\"; the settings alone set the app up");
  const engine::Settings& settings = e.settings();
  Overlay(settings, "client.name", copy.ClientName);
  Overlay(settings, "app.bundle_id", copy.ApplicationIdentifier);
  Overlay(settings, "attribution.app_key", copy.AppsFlyerKey);
  Overlay(settings, "umeng.app_key", copy.UmengAppKey);
  // An OR, unlike the overlays above: the setting can switch the logger on, but false leaves a
  // record's true standing.
  copy.UmengEventLoggerType = copy.UmengEventLoggerType || settings.GetBool("umeng.enabled", false);
  appConfigBackup_ = std::move(copy);
  engine::Log::Info("app config : " + appConfigBackup_.ToJson().dump());
}

const GameSetupConfig& GameSetup::appConfig() {
  LoadConfig();
  // A call made from inside a setup step gets the copy already loaded, because StartSetup returns
  // at once while running_ is set.
  StartSetup();
  return appConfigBackup_;
}

void GameSetup::StartSetup() {
  if (hasSetup_ || running_) return;
  running_ = true;
  LoadConfig();
  engine::Log::Info("will start set up");
  ++setupRuns_;
  // The last step sends the login, so the client name and the event tracker are set up before it.
  SetUpDebugMode();
  SetUpBackendClient();
  SetUpMainThreadDispatcher();
  SetUpAnalytics();
  SetUpLaunch();
  hasSetup_ = true;
  running_ = false;
  LaunchTimeline::Record("setup_done");
}

void GameSetup::SetUpDebugMode() {
  const bool debugBuild = engine::Engine::Get().settings().GetBool("app.debug_build", false);
  inDebugMode_ = debugBuild && appConfigBackup_.InDebugMode;
  if (inDebugMode_) engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
  OrvaDebugTools::AttachDebug(inDebugMode_);
}

void GameSetup::SetUpBackendClient() {
  OrvaClient::Client::SetClientName(appConfigBackup_.ClientName);
  appName_ = AppNameOf(appConfigBackup_.ClientName);
}

void GameSetup::SetUpMainThreadDispatcher() { MainThreadQueue::Instance(); }

void GameSetup::SetUpAnalytics() {
  const std::string group = OrvaDeviceInfo::OrvaDeviceCommonInfoFetcher::UmengChannelString();
  if (appConfigBackup_.UmengEventLoggerType) {
    UmengEventLogger::ConfigUmeng(appConfigBackup_.UmengAppKey, group, inDebugMode_);
    EventLogger& facade = EventLogger::Instance();
    if (!facade.HasEventLogger<UmengEventLogger>()) facade.AddEventLogger<UmengEventLogger>();
  }
  using PavoEventSystem::PavoEventTracker;
  // The lambda asks the manager whenever it is called, so the id is not fixed here, ahead of the
  // manager's Init in SetUpLaunch.
  PavoEventTracker::SetAttributionDeviceIdSource(
      [] { return MonetizationAppsFlyerManager::Instance().AppsflyerDeviceId(); });
  PavoEventTracker& tracker = PavoEventTracker::Instance();
  tracker.InitPavoEvent(appConfigBackup_.ClientName, group);
  // Uses the user cached so far; a successful login later gives the tracker the id again.
  tracker.ConfigUserId(OrvaClient::OrvaUserInfoCache::Instance().CurrentUser().user_id);
}

void GameSetup::SetUpLaunch() {
  engine::Engine& e = engine::Engine::Get();
  for (const char* name : {"FabricInit", "CrashlyticsInit"}) {
    const engine::ComponentRegistry::TypeInfo* type = e.registry().Find(name);
    if (!type || !type->add) continue;
    engine::GameObject* object = engine::GameObject::Create(name);
    type->add(*object);
    object->DontDestroyOnLoad();
    crashReporters_.push_back(name);
  }

  if (!facebookInit_) {
    std::unique_ptr<engine::NamedType> created = engine::TypeRegistry::Instance().Create(FacebookInit::kTypeName);
    // The cast gives null for a null object as well as for another type; in both cases
    // facebookInit_ stays null.
    if (auto* fb = dynamic_cast<FacebookInit*>(created.get())) {
      engine::Log::Info("fbinit create : " + appConfigBackup_.FacebookId);
      fb->Init(appConfigBackup_.FacebookId);
      facebookInit_ = std::move(created);
    }
  }

  IAppsFlyerTracker* tracker = e.Service<IAppsFlyerTracker>();
  // StartLaunch subscribes to the manager's category change, so it precedes Init: a change raised
  // during Init already finds its listener.
  OrvaAppLaunchControl::Instance().StartLaunch(tracker);
  MonetizationAppsFlyerManager::Instance().Init(appConfigBackup_.AppsFlyerKey, appConfigBackup_.AppsFlyerIOSAppID);
}

void GameSetup::ResetForTesting() {
  loaded_ = false;
  running_ = false;
  hasSetup_ = false;
  setupRuns_ = 0;
  inDebugMode_ = false;
  appName_.clear();
  appConfigBackup_ = GameSetupConfig{};
  facebookInit_.reset();
  crashReporters_.clear();
  WillIntoMainScene = nullptr;
}
