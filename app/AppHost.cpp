/*
 * Builds the running app and opens slimes in it. Create works in a fixed order: assets check, data
 * folder lock, engine, settings, components and hooks, then the Main scene; a failure it detects
 * returns null with the reason in `error`. On a finished host, Catalog, DefaultSlime and FindSlime
 * look up records, while OpenFromHome, OpenPlayScene and OpenSlime bring up a view, the play scene
 * or a slime's container. Those three first call SkipLaunchViews.
 */
#include "app/AppHost.h"

#include <cstdlib>

#include "app/AdsDump.h"
#include "app/BackendHooks.h"
#include "app/ContentHooks.h"
#include "app/PrefsDump.h"
#include "app/RegisterComponents.h"
#include "app/SdkHooks.h"
#include "app/ServerSettings.h"
#include "app/SetupHooks.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Settings.h"
#include "play/GameStart.h"
#include "play/PlayScene.h"
#include "play/SlimeContainer.h"
#include "play/StarContainer.h"
#include "sandbox/SandboxServices.h"
#include "shell/GameLauncher.h"
#include "shell/HomePageController.h"
#include "shell/WindowManagerV2.h"

namespace fs = std::filesystem;

#ifndef SLIMETOY_DEFAULT_ASSETS
#define SLIMETOY_DEFAULT_ASSETS ""
#endif

fs::path AppHost::DefaultAssetsDir() {
  // A variable that is set but empty counts as unset and falls through to the built-in path.
  if (const char* env = std::getenv("SLIMETOY_ASSETS"); env && *env) return env;
  return SLIMETOY_DEFAULT_ASSETS;
}

std::unique_ptr<AppHost> AppHost::Create(const AppOptions& options, std::string& error) {
  engine::EngineOptions eo;
  eo.assetsRoot = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
  std::error_code ec;
  // The error_code overload makes a missing or unreadable folder come back as false instead of an
  // exception. Checking here stops a wrong path before the lock is taken or the engine is created.
  if (!fs::is_directory(eo.assetsRoot / "Prefabs", ec)) {
    error = "no built-in assets in " + eo.assetsRoot.string() + " (use --assets DIR)";
    return nullptr;
  }
  eo.persistentDataPath = options.dataDir.empty() ? engine::DefaultPersistentDataPath() : options.dataDir;
  // The width decides for both: a height given without a positive width is ignored.
  if (options.width > 0) {
    eo.screenWidth = options.width;
    eo.screenHeight = options.height;
  }
  std::unique_ptr<AppHost> host(new AppHost());
  // Before the engine opens the preference store: two instances must never share files.
  host->lock_ = engine::DataFolderLock::Acquire(eo.persistentDataPath, error);
  // The host holds the lock, so every early return after this point destroys both.
  if (!host->lock_) return nullptr;
  host->engine_ = std::make_unique<engine::Engine>(eo);
  engine::Settings& settings = host->engine_->settings();
  fs::path config = options.configFile;
  // The first source that names a file wins: the option, then SLIMETOY_CONFIG, then settings.json
  // in the data folder. The last is used only if it exists, whereas a file named by either of the
  // others must load or Create fails.
  if (config.empty())
    if (const char* env = std::getenv("SLIMETOY_CONFIG"); env && *env) config = env;
  if (config.empty() && fs::exists(eo.persistentDataPath / "settings.json", ec)) config = eo.persistentDataPath / "settings.json";
  if (!config.empty()) {
    std::string why;
    if (!settings.LoadFile(config, &why)) {
      error = "settings file " + config.string() + ": " + why;
      return nullptr;
    }
  }
  // The environment is applied after the file and the --server address after both, so the later
  // source has the last word.
  settings.ApplyEnvironment();
  if (!options.serverUrl.empty()) {
    std::string why;
    if (!PointSettingsAt(settings, options.serverUrl, &why)) {
      error = "--server: " + why;
      return nullptr;
    }
  }
  RegisterAllProductComponents(host->engine_->registry());
  SandboxServices::Install(*host->engine_);
  InstallSdkHooks();
  // Downloads, previews and the catalog fetch of the launch need both before the first frame.
  InstallContentHooks();
  InstallNetworking(*host->engine_);
  PrefsDump::Install(*host->engine_);
  InstallBackendHooks(*host->engine_);
  InstallSetupHooks();
  host->engine_->LoadSceneNow("Main");
  AdsDump::Install();
  return host;
}

// Also runs for a host given up by an early return in Create, before InstallContentHooks was
// reached.
AppHost::~AppHost() { UninstallContentHooks(); }

std::optional<Slimes> AppHost::Catalog(std::string& error) const { return JsonDump().Parse(&error); }

std::optional<SlimeData> AppHost::DefaultSlime(std::string& error) const {
  auto catalog = Catalog(error);
  if (!catalog) return std::nullopt;
  // The first match in catalog order wins. It must be a Normal slime that is unlocked and has no
  // download URL; "bubble" and "glass" are passed over because OpenSlime refuses them. The record
  // is returned by value, as the catalog is local to this call.
  for (const SlimeData& s : catalog->slime)
    if (s.slimeType == SlimeModelType::Normal && !s.resourceURL && s.IsSlimeUnlocked() && s.metaId != "bubble" &&
        s.metaId != "glass")
      return s;
  error = "the catalog has no free built-in slime";
  return std::nullopt;
}

std::optional<SlimeData> AppHost::FindSlime(const std::string& metaId, std::string& error) const {
  auto catalog = Catalog(error);
  if (!catalog) return std::nullopt;
  for (const SlimeData& s : catalog->slime)
    if (s.metaId == metaId) return s;
  // The message lists every known id, so a mistyped one can be corrected: ids "a" and "b" give
  // "(a, b)".
  std::string ids;
  for (const SlimeData& s : catalog->slime) ids += (ids.empty() ? "" : ", ") + s.metaId;
  error = "no slime '" + metaId + "' in the catalog (" + ids + ")";
  return std::nullopt;
}

void AppHost::SkipLaunchViews() {
  // Acts only on a launcher that exists and has not launched yet; after the launch the call
  // changes nothing.
  if (GameLauncher* launcher = GameLauncher::Current(); launcher && !launcher->launched())
    launcher->SetStartMode(GameLauncher::StartMode::SetupOnly);
}

bool AppHost::OpenFromHome(const SlimeData& record, std::string& error) {
  SkipLaunchViews();
  WindowManagerV2::SetDesignResolution({GameLauncher::kDesignWidth, GameLauncher::kDesignHeight});
  constexpr int kNormal = WindowManagerV2::NormalWindowDistance;
  // A negative index means the home page is not up yet; only then is it shown, so a second call
  // does not open it again.
  if (WindowManagerV2::GetViewIndex("MainUI", kNormal) < 0 &&
      !WindowManagerV2::ShowView("MainUI", kNormal, true, true, true, 0)) {
    error = "the home page view MainUI cannot be shown";
    return false;
  }
  // As a tap on its cell: the unlock dialog for a locked slime, the download window for
  // one without its package.
  if (HomePageController* home = HomePageController::Instance())
    home->onCellClick(record, nullptr);
  else
    HomePageController::StartGame(record);
  // True means the tap was handed on, not that the slime is on screen: a dialog or the download
  // window may have come up instead.
  return true;
}

bool AppHost::OpenPlayScene(std::string& error) {
  SkipLaunchViews();
  // Opened on purpose: offer the wheel unless the settings say otherwise.
  engine::Settings& settings = engine_->settings();
  // Set only when absent, so an explicit false in the settings survives.
  if (!settings.Has(GameStart::kSwitcherOverride)) settings.Set(GameStart::kSwitcherOverride, true);
  // The leading :: selects the free function; without it the name would find this member, which
  // does not take an engine.
  return ::OpenPlayScene(*engine_, error);
}

bool AppHost::OpenSlime(const SlimeData& record, std::string& error) {
  SkipLaunchViews();
  const bool mixture = record.slimeType == SlimeModelType::Mixture;
  // Normal and Mixture are the two kinds accepted, but "bubble" and "glass" are refused by id even
  // when their type fits.
  if ((!mixture && record.slimeType != SlimeModelType::Normal) || record.metaId == "bubble" ||
      record.metaId == "glass") {
    error = "slime '" + record.metaId + "' is of a kind this build cannot open yet";
    return false;
  }
  // The template and its component are named differently for a mixture: MixContainer holds a
  // StarContainer, while for a normal slime both are called SlimeContainer.
  const std::string name = mixture ? "MixContainer" : "SlimeContainer";
  const std::string path = "Prefabs/Game/" + name;
  auto tmpl = engine_->resources().Load<engine::Template>(path);
  if (!tmpl) {
    error = "the template " + path + " is missing";
    return false;
  }
  // Stored before the template is instantiated, so the id is already in place when the new
  // object's components first run.
  engine_->prefs().SetString("CurrentMetaId", record.metaId);
  // Hand the record over before the template's Start runs.
  engine::GameObject* root = engine::InstantiateNamed(tmpl, nullptr);
  if (!root) {
    error = "the template " + path + " could not be created";
    return false;
  }
  root->SetName(name);
  if (mixture) {
    auto* container = root->GetComponentInChildren<StarContainer>(true);
    if (!container) {
      error = "the " + name + " template has no StarContainer component";
      return false;
    }
    container->SetModel(record);
    return true;
  }
  auto* container = root->GetComponentInChildren<SlimeContainer>(true);
  if (!container) {
    error = "the SlimeContainer template has no SlimeContainer component";
    return false;
  }
  container->SetModel(record);
  return true;
}
