/*
 * Turns the closing of the view above into one run of the intro clip and then one move to the home
 * page. The first uncover sets videoStarted_ and wires the player's events; the clip's end, a
 * playback error and a missing player all lead into GoToHome, where leaving_ lets just one of them
 * through. Between those two flags the picture is refitted each frame and a click can skip ahead.
 */
#include "shell/MediaPlayController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "engine/video/VideoPlayer.h"
#include "setup/LaunchTimeline.h"
#include "shell/WindowManagerV2.h"

engine::Vector2 MediaPlayController::CoverSize(engine::Vector2 area, engine::Vector2 content) {
  // An empty area or clip has no usable ratio, so this avoids a division by zero.
  if (area.x <= 0 || area.y <= 0 || content.x <= 0 || content.y <= 0) return area;
  // The larger ratio leaves no gap and lets the other axis overflow: area 1000x500 with content
  // 200x200 gives max(5, 2.5) = 5, so 1000x1000.
  float scale = std::max(area.x / content.x, area.y / content.y);
  return content * scale;
}

void MediaPlayController::ViewIsUncovered(const WindowViewInfo* closedView) {
  WindowViewController::ViewIsUncovered(closedView);
  // PlayIntro appends handlers to the player's lists, so a second run would make each event fire
  // twice.
  if (videoStarted_) return;
  videoStarted_ = true;
  PlayIntro();
}

void MediaPlayController::PlayIntro() {
  enterTime = engine::Engine::Get().time().realtime;
  LaunchTimeline::Record("intro_started");
  engine::VideoPlayer* player = mediaplayer.get();
  if (!player) {
    engine::Log::Error("MediaPlayView: no video player for the intro video");
    StartCoroutine(GoToHome());
    return;
  }
  // The handlers are stored in the player and may outlive this controller, so each one that needs
  // it goes through the reference and checks for null.
  engine::Ref<MediaPlayController> self(this);
  player->isLooping = false;
  if (player->url.empty()) player->url = kIntroUrl;
  player->prepareCompleted.push_back([](engine::VideoPlayer&) { engine::Log::Info("ReadyToPlay"); });
  player->started.push_back([self](engine::VideoPlayer&) {
    engine::Log::Info("First frame ready");
    if (MediaPlayController* c = self.get()) c->FitDisplay();
  });
  player->loopPointReached.push_back([self](engine::VideoPlayer& p) {
    engine::Log::Info("Finished");
    LaunchTimeline::Record("intro_finished", std::to_string(p.length()));
    if (MediaPlayController* c = self.get()) c->StartCoroutine(c->GoToHome());
  });
  player->errorReceived.push_back([self](engine::VideoPlayer&, const std::string& message) {
    engine::Log::Error("intro video cannot be played: " + message);
    if (MediaPlayController* c = self.get()) c->StartCoroutine(c->GoToHome());
  });
  if (engine::RawImage* display = displayeUI.get()) display->texture = player->texture();
  player->Play();
}

void MediaPlayController::FitDisplay() {
  engine::RawImage* display = displayeUI.get();
  engine::VideoPlayer* player = mediaplayer.get();
  if (!display || !player || player->width() <= 0 || player->height() <= 0) return;
  engine::RectTransform* rt = engine::RectTransform::Of(display->gameObject());
  engine::RectTransform* parent = rt->parentRectTransform();
  if (!parent) return;
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->sizeDelta = CoverSize(parent->size(), {float(player->width()), float(player->height())});
  rt->SetAnchoredPosition({0, 0});
}

void MediaPlayController::LateUpdate() {
  // The window may change its aspect while the clip plays.
  if (videoStarted_ && !leaving_) FitDisplay();
}

void MediaPlayController::OnPointerClick(const engine::PointerEventData&) {
  if (!videoStarted_ || leaving_) return;
  if (engine::VideoPlayer* player = mediaplayer.get(); player && player->isPlaying()) player->SkipToEnd();
}

engine::Task MediaPlayController::GoToHome() {
  if (leaving_) co_return;
  // Set before the wait, so a second end or error event during that second cannot close another
  // view.
  leaving_ = true;
  co_await engine::WaitForSeconds{kAfterVideoSeconds};
  // Closing takes whichever view is on top, so it must come before MainUI is shown.
  WindowManagerV2::CloseView(WindowManagerV2::NormalWindowDistance);
  WindowManagerV2::ShowView("MainUI", WindowManagerV2::NormalWindowDistance, true, true, true, 0);
  LaunchTimeline::Record("home_shown");
}
