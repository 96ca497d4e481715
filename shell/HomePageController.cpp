/*
 * Decides what a tap on a catalog slime leads to, and keeps the home page's grid and tab bar up to
 * date. Start parses the catalog and hands it to the grid; clicks then go through onCellClick,
 * which ends in the unlock dialog, the download window or StartGame. StartGame picks a mini-game
 * view or the game view. The first live controller is kept in g_instance and registered with
 * PlayHooks, so the play screens reach the same click path, until OnDestroy takes both back.
 */
#include "shell/HomePageController.h"

#include "analytics/EventLogger.h"
#include "content/DownLoadWindow.h"
#include "content/LoadFromFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "play/HexBubble.h"
#include "play/WipeGlass.h"
#include "shell/GameLauncher.h"
#include "shell/GameViewController.h"
#include "shell/PlayVideoUnlockWindow.h"
#include "shell/PopulateGrid.h"
#include "shell/SliderController.h"
#include "shell/TabbarController.h"
#include "shell/WindowManagerV2.h"

namespace {

engine::Ref<HomePageController> g_instance;

constexpr int kNormal = WindowManagerV2::NormalWindowDistance;

engine::GameObject* ShowScreen(const std::string& name) {
  engine::GameObject* view = WindowManagerV2::ShowView(name, kNormal, true, true, true, 0);
  if (!view) engine::Log::Error("HomePageController: the view " + name + " cannot be shown");
  return view;
}

// When the view lacks the component it stays open without a record, and only a warning is logged.
void HandToBubbleGame(engine::GameObject* view, const SlimeData& model) {
  if (auto* game = view->GetComponentInChildren<HexBubble>(true)) {
    game->m_currentModel = model;
    return;
  }
  engine::Log::Warning("HomePageController: the view " + view->name() + " has no bubble wrap for " + model.metaId);
}

void HandToGlassGame(engine::GameObject* view, const SlimeData& model) {
  if (auto* game = view->GetComponentInChildren<WipeGlass>(true)) {
    game->SetModel(model);
    return;
  }
  engine::Log::Warning("HomePageController: the view " + view->name() + " has no glass wiping for " + model.metaId);
}

void StartDownload(engine::GameObject* view, const SlimeData& data, std::shared_ptr<engine::Sprite> icon) {
  if (auto* window = view->GetComponentInChildren<DownLoadWindow>(true)) {
    window->InitWindow(data, std::move(icon));
    return;
  }
  engine::Log::Error("HomePageController: the view DownloadUI has no download window for " + data.metaId);
}

}  // namespace

HomePageController* HomePageController::Instance() { return g_instance.get(); }

void HomePageController::Awake() {
  // A second controller leaves the first one's registration alone and gets no calls through
  // PlayHooks.
  if (!g_instance) {
    g_instance = this;
    PlayHooks::Instance().SetLockFlow(this);
    PlayHooks::Instance().SetWindows(this);
  }
  // Outside the check above, so each home page that awakes sets the rate to 60 again, registered
  // or not.
  engine::Engine::Get().settings().Set("app.target_frame_rate", GameLauncher::kTargetFrameRate);
}

void HomePageController::Start() { ShowPanel(); }

void HomePageController::OnDestroy() {
  // Only the registered controller clears the hooks; otherwise a second page going away would cut
  // off the first. PlayHooks was given pointers to this object, so they must be cleared before it
  // is gone.
  if (g_instance.get() == this) {
    g_instance.reset();
    PlayHooks::Instance().SetLockFlow(nullptr);
    PlayHooks::Instance().SetWindows(nullptr);
  }
}

void HomePageController::CloseView(int distance) { WindowManagerV2::CloseView(distance); }

// When parsing fails, the grid keeps whatever it showed before.
void HomePageController::ShowPanel() {
  std::string error;
  std::optional<Slimes> catalog = JsonDump().Parse(&error);
  if (!catalog) {
    engine::Log::Error("HomePageController: the catalog cannot be read: " + error);
    return;
  }
  if (auto* grid = gameObject()->GetComponentInChildren<PopulateGrid>(true)) grid->Populate(catalog->slime);
}

void HomePageController::onCellClick(const SlimeData& data, std::shared_ptr<engine::Sprite> downIcon) {
  // Tested before the resources, so a locked slime gets the dialog even when its files are already
  // on the device.
  if (!data.IsSlimeUnlocked()) {
    engine::GameObject* view = WindowManagerV2::ShowPopUpView("PlayVideoUnlock");
    if (!view) {
      engine::Log::Error("HomePageController: the view PlayVideoUnlock cannot be shown");
      return;
    }
    if (auto* window = view->GetComponentInChildren<PlayVideoUnlockWindow>(true))
      window->SetData(data);
    else
      engine::Log::Error("HomePageController: the view PlayVideoUnlock has no unlock dialog");
    return;
  }
  if (data.IsResourceExsited()) {
    StartGame(data);
    return;
  }
  engine::GameObject* view = WindowManagerV2::ShowPopUpView("DownloadUI");
  if (!view) {
    engine::Log::Error("HomePageController: the view DownloadUI cannot be shown");
    return;
  }
  StartDownload(view, data, std::move(downIcon));
}

// Takes the record by value, because slimeType may be rewritten below and the caller's record must
// not change.
void HomePageController::StartGame(SlimeData model) {
  // The kind is tested before the id: a Mixture slime with the id "glass" skips the mini games and
  // opens the game view.
  if (model.slimeType != SlimeModelType::Mixture) {
    if (model.metaId == "bubble" || model.metaId == "glass") {
      const bool bubble = model.metaId == "bubble";
      if (engine::GameObject* view = ShowScreen(bubble ? "BubbleHex" : "WipeGlass")) {
        if (bubble)
          HandToBubbleGame(view, model);
        else
          HandToGlassGame(view, model);
      }
      PlayHooks::Instance().StartPlay(0);
      return;
    }
    // GameView has templates for Normal and Mixture only, so any other kind would show an empty
    // screen without this.
    model.slimeType = SlimeModelType::Normal;
  }
  // Opens at once when the record has no resource URL or its material is in MatDic. Otherwise the
  // callback opens the view, with its own copy of the record, since the parameter ends with this
  // call.
  if (!model.resourceURL || LoadFromFile::MatDic.contains(model.metaId))
    OpenGameView(model);
  else
    LoadFromFile::Instance()->PreLoadMat(model.metaId, [model] { OpenGameView(model); });
  EventLogger::Instance().LogEvent("StartPlaySlime", {{"where", "list"}, {"slimeID", model.metaId}});
}

void HomePageController::OpenGameView(const SlimeData& model) {
  // Stored before the view is shown, so code that runs while it opens already reads this slime's
  // id.
  engine::PlayerPrefs::Current().SetString("CurrentMetaId", model.metaId);
  GameViewController::ShowFor(model);
  PlayHooks::Instance().StartPlay(0);
}

void HomePageController::RememberScrollPlace() {
  for (PopulateGrid* grid : gameObject()->GetComponentsInChildren<PopulateGrid>(true)) grid->RememberScrollPlace();
}

// Highlights the tab itself instead of relying on the slider to report the page change back.
void HomePageController::onTabbarButtonClick(int index) {
  if (auto* slider = gameObject()->GetComponentInChildren<SliderController>(true)) slider->ChangeContentPage(index);
  if (auto* tabs = gameObject()->GetComponentInChildren<TabbarController>(true)) tabs->HighlightButton(index);
}

// Only the highlight follows here; the page has already changed, so the slider is not asked to
// move again.
void HomePageController::OnContentPageChange(int index) {
  if (auto* tabs = gameObject()->GetComponentInChildren<TabbarController>(true)) tabs->HighlightButton(index);
}

// A window closed above may have unlocked or downloaded a slime, so each grid refreshes after the
// base class has done its part.
void HomePageController::ViewIsUncovered(const WindowViewInfo* closedView) {
  WindowViewController::ViewIsUncovered(closedView);
  for (PopulateGrid* grid : gameObject()->GetComponentsInChildren<PopulateGrid>(true)) grid->Refreash();
}

void HomePageController::Register(engine::ComponentRegistry& registry) {
  registry.Register<HomePageController>("HomePageController");
}
