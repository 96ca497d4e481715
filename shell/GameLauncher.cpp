/*
 * Starts the app once and turns later launchers into a way back to the home page. Awake decides
 * which of the two a launcher is, and Start acts on that flag. The first launcher writes the
 * settings, runs the setup, adds the recording back-ends and opens the views its start mode asks
 * for. The back-ends write event names into one process-wide map, separate from any launcher
 * object.
 */
#include "shell/GameLauncher.h"

#include <algorithm>
#include <deque>
#include <map>

#include "analytics/EventLogger.h"
#include "backend/GameSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/video/VideoPlayer.h"
#include "engine/tween/TweenManager.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "shell/LanchGame.h"
#include "shell/LoadingViewController.h"
#include "shell/MediaPlayController.h"
#include "shell/MoviePlayer.h"
#include "shell/WindowManagerV2.h"

namespace {

// The limit holds for each back-end separately, not for all of them together.
constexpr size_t kMaxRecorded = 1000;

// Built on first use and kept until the process ends, so loggers can write to it at any time after
// they are added.
std::map<std::string, std::deque<std::string>>& Recorded() {
  static std::map<std::string, std::deque<std::string>> recorded;
  return recorded;
}

void ShowNormal(const char* viewName) {
  WindowManagerV2::ShowView(viewName, WindowManagerV2::NormalWindowDistance, true, true, true, 0);
}

}  // namespace

void GameLauncher::AddAnalyticsBackends(std::initializer_list<const char*> names) {
  EventLogger& logger = EventLogger::Instance();
  for (const char* name : names) {
    // Read again for each name, so a name given twice in one call is found the second time and
    // skipped.
    std::vector<std::string> present = logger.LoggerNames();
    if (std::find(present.begin(), present.end(), name) != present.end()) continue;
    std::string backend = name;
    // The logger holds its own string, because the caller's character pointer need not outlive
    // this call.
    logger.AddEventLogger(backend, [backend](const EventLogger::LoggedEvent& event) {
      std::deque<std::string>& list = Recorded()[backend];
      // Dropping before adding keeps the size at the limit: with 1000 names stored, the oldest
      // goes and the new one makes 1000 again.
      if (list.size() >= kMaxRecorded) list.pop_front();
      list.push_back(event.name);
    });
  }
}

std::vector<std::string> GameLauncher::BackendEvents(const std::string& backend) {
  // A lookup with find leaves the map unchanged, where indexing would create an empty list for an
  // unknown back-end.
  auto it = Recorded().find(backend);
  if (it == Recorded().end()) return {};
  return {it->second.begin(), it->second.end()};
}

GameLauncher* GameLauncher::Current() {
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return nullptr;
  for (GameLauncher* l : e->world().FindObjectsOfType<GameLauncher>(true))
    if (!l->returning_ && !l->gameObject()->pendingDestroy()) return l;
  return nullptr;
}

void GameLauncher::Awake() {
  // Launchers that are returning or about to be destroyed do not count as the surviving one. Only
  // a launcher that finds no other asks to outlive its scene.
  for (GameLauncher* other : engine::Engine::Get().world().FindObjectsOfType<GameLauncher>(true))
    if (other != this && !other->returning_ && !other->gameObject()->pendingDestroy()) returning_ = true;
  if (!returning_) gameObject()->DontDestroyOnLoad();
}

void GameLauncher::Start() {
  // The index test prevents a second home page when one is already in the normal window. The
  // launcher then destroys its own object, so launched_ stays false on it.
  if (returning_) {
    // The app is up already: back to the home page, not through the launch again.
    if (WindowManagerV2::GetViewIndex("MainUI", WindowManagerV2::NormalWindowDistance) < 0) ShowNormal("MainUI");
    engine::Engine::Get().world().Destroy(gameObject());
    return;
  }
  launched_ = true;
  engine::Engine& e = engine::Engine::Get();
  engine::Settings& settings = e.settings();
  settings.Set("app.target_frame_rate", kTargetFrameRate);
  settings.Set("app.run_in_background", true);
  settings.Set("app.never_sleep", true);
  // Tweens ease linearly unless a tween asks otherwise.
  engine::TweenManager::Get();
  GameSetup::StartSetup();
  AddAnalyticsBackends({"Fabric", "AppsFlyer", "Facebook"});
  WindowManagerV2::SetDesignResolution({kDesignWidth, kDesignHeight});
  switch (startMode_) {
    case StartMode::Launch:
      ShowNormal("MediaPlayView");
      ShowNormal("LoadingView");
      break;
    case StartMode::Home:
      ShowNormal("MainUI");
      break;
    // Settings, setup, back-ends and design resolution are already done here; only the views are
    // left out.
    case StartMode::SetupOnly:
      break;
  }
}

void GameLauncher::RegisterLaunchComponents(engine::ComponentRegistry& registry) {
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
