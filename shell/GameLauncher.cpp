/*
 * Starts the app with the first launcher and turns a later one into a way back to the home page.
 * Awake decides which of the two a launcher is by looking for another live one, and Start acts on
 * that decision. The surviving launcher writes the app settings, runs setup and adds the analytics
 * loggers before it shows the views its start mode asks for.
 */
#include "shell/GameLauncher.h"

#include "analytics/AppsFlyerEventLogger.h"
#include "analytics/EventLogger.h"
#include "analytics/FabricEventLogger.h"
#include "analytics/FacebookEventLogger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "engine/video/VideoPlayer.h"
#include "setup/GameSetup.h"
#include "shell/LanchGame.h"
#include "shell/LoadingViewController.h"
#include "shell/MediaPlayController.h"
#include "shell/MoviePlayer.h"
#include "shell/WindowManagerV2.h"

namespace {

// The three flags hide the view below, match the screen width and block touches below; the 0 is
// the order.
void ShowNormal(const char* viewName) {
  WindowManagerV2::ShowView(viewName, WindowManagerV2::NormalWindowDistance, true, true, true, 0);
}

template <class T>
void AddOnce(EventLogger& facade) {
  // The facade is asked by logger type, so naming a back-end twice, in one list or in two calls,
  // still adds one logger.
  if (!facade.HasEventLogger<T>()) facade.AddEventLogger<T>();
}

}  // namespace

void GameLauncher::AddAnalyticsBackends(std::initializer_list<AnalyticsBackend> backends) {
  EventLogger& facade = EventLogger::Instance();
  for (AnalyticsBackend backend : backends) {
    switch (backend) {
      case AnalyticsBackend::Fabric: AddOnce<FabricEventLogger>(facade); break;
      case AnalyticsBackend::AppsFlyer: AddOnce<AppsFlyerEventLogger>(facade); break;
      case AnalyticsBackend::Facebook: AddOnce<FacebookEventLogger>(facade); break;
    }
  }
}

GameLauncher* GameLauncher::Current() {
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return nullptr;
  // Skips launchers that are stepping back or already queued for destruction, so the caller is not
  // handed one about to vanish.
  for (GameLauncher* l : e->world().FindObjectsOfType<GameLauncher>(true))
    if (!l->returning_ && !l->gameObject()->pendingDestroy()) return l;
  return nullptr;
}

void GameLauncher::Awake() {
  // A returning launcher does not count, so two that see each other cannot both step back: the
  // first to awake marks itself, the second then ignores it and stays.
  for (GameLauncher* other : engine::Engine::Get().world().FindObjectsOfType<GameLauncher>(true))
    if (other != this && !other->returning_ && !other->gameObject()->pendingDestroy()) returning_ = true;
  if (!returning_) gameObject()->DontDestroyOnLoad();
}

void GameLauncher::Start() {
  if (returning_) {
    // The app is up already: back to the home page, not through the launch again.
    if (WindowManagerV2::GetViewIndex("MainUI", WindowManagerV2::NormalWindowDistance) < 0) ShowNormal("MainUI");
    engine::Engine::Get().world().Destroy(gameObject());
    return;
  }
  // Reached by the surviving launcher only; on a returning one launched() stays false.
  launched_ = true;
  engine::Engine& e = engine::Engine::Get();
  engine::Settings& settings = e.settings();
  settings.Set("app.target_frame_rate", kTargetFrameRate);
  settings.Set("app.run_in_background", true);
  settings.Set("app.never_sleep", true);
  // Tweens ease linearly unless a tween asks otherwise.
  engine::TweenManager::Get();
  GameSetup::StartSetup();
  AddAnalyticsBackends({AnalyticsBackend::Fabric, AnalyticsBackend::AppsFlyer, AnalyticsBackend::Facebook});
  // Set before the switch, so the first view shown already finds the 750 x 1334 design size.
  WindowManagerV2::SetDesignResolution({kDesignWidth, kDesignHeight});
  switch (startMode_) {
    case StartMode::Launch:
      ShowNormal("MediaPlayView");
      ShowNormal("LoadingView");
      break;
    case StartMode::Home: ShowNormal("MainUI"); break;
    case StartMode::SetupOnly: break;
  }
}

void GameLauncher::RegisterLaunchComponents(engine::ComponentRegistry& registry) {
  // Templates refer to components and fields by these strings, so changing one breaks the
  // templates that use it.
  registry.Register<GameLauncher>("GameLauncher");
  registry.Register<LoadingViewController>("LoadingViewController")
      .Field("m_backgroundImage", &LoadingViewController::m_backgroundImage)
      .Field("m_progressFill", &LoadingViewController::m_progressFill);
  registry.Register<MediaPlayController>("MediaPlayController")
      .Field("mediaplayer", &MediaPlayController::mediaplayer)
      .Field("displayeUI", &MediaPlayController::displayeUI)
      .Field("FadeOutSpeed", &MediaPlayController::FadeOutSpeed)
      .Field("FadeOutValue", &MediaPlayController::FadeOutValue);
  registry.Register<LanchGame>("LanchGame").Field("backgroundImage", &LanchGame::backgroundImage);
  registry.Register<MoviePlayer>("MoviePlayer")
      .Field("mediaplayer", &MoviePlayer::mediaplayer)
      .Field("displayeUI", &MoviePlayer::displayeUI)
      .Field("FadeOutSpeed", &MoviePlayer::FadeOutSpeed)
      .Field("FadeOutValue", &MoviePlayer::FadeOutValue);
}
