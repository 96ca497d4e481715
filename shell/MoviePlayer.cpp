/*
 * PlayVideo hooks the player's events and starts the clip. The end event, the error event and a
 * missing player all lead into the AfterVideo coroutine, which waits, fades the display and asks
 * for the next scene. The flags playing_ and after_ let each of these two stages run once per
 * instance.
 */
#include "shell/MoviePlayer.h"

#include <algorithm>

#include "analytics/MonetizationAppsFlyerManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/util/Log.h"
#include "engine/video/VideoPlayer.h"

MoviePlayer* MoviePlayer::Instance() { return instance_.get(); }

void MoviePlayer::Awake() {
  if (!instance_.get()) instance_ = this;
}

void MoviePlayer::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

void MoviePlayer::PlayVideo() {
  if (playing_) return;
  playing_ = true;
  engine::Ref<MoviePlayer> self(this);
  engine::VideoPlayer* player = mediaplayer.get();
  if (!player) {
    engine::Log::Error("MoviePlayer: no video player for the intro video");
    StartCoroutine(AfterVideo());
    return;
  }
  player->isLooping = false;
  if (player->url.empty()) player->url = "Video/intro";
  player->started.push_back([self](engine::VideoPlayer&) {
    MoviePlayer* m = self.get();
    if (!m || !m->onVideoStarted) return;
    // The callback is moved out and the member cleared before the call, so a repeated start event
    // finds nothing to run and the callback may itself set a new one.
    auto callback = std::move(m->onVideoStarted);
    m->onVideoStarted = nullptr;
    callback();
  });
  player->loopPointReached.push_back([self](engine::VideoPlayer&) {
    if (MoviePlayer* m = self.get()) m->StartCoroutine(m->AfterVideo());
  });
  player->errorReceived.push_back([self](engine::VideoPlayer&, const std::string& message) {
    engine::Log::Error("intro video cannot be played: " + message);
    if (MoviePlayer* m = self.get()) m->StartCoroutine(m->AfterVideo());
  });
  if (engine::RawImage* display = displayeUI.get()) display->texture = player->texture();
  player->Play();
}

engine::Task MoviePlayer::AfterVideo() {
  // An error and an end event may both arrive; the later one leaves here, so the scene is loaded
  // once.
  if (after_) co_return;
  after_ = true;
  isFirstLaunch = MonetizationAppsFlyerManager::Instance().IsFirstLaunch();
  co_await engine::WaitForSeconds{kBeforeWaitSeconds};
  if (isFirstLaunch) {
    for (int i = 0; i < kFirstLaunchChecks && !(MonetizationAppsFlyerManager::Instance().UserCategory() && isLoginSuccess); ++i)
      co_await engine::WaitForSeconds{1};
  } else {
    for (int i = 0; i < kNormalChecks && !isLoginSuccess; ++i) co_await engine::WaitForSeconds{1};
  }
  for (;;) {
    // Looked up again each frame because the display may vanish during the wait; without one the
    // fade ends and the scene still loads.
    engine::RawImage* display = displayeUI.get();
    if (!display || display->color.b <= FadeOutValue) break;
    // With speed 1.5 and a 0.1 s frame the step is 0.15, so a blue of 1 becomes 0.85. The clamp
    // keeps a very long frame from pushing the colour below zero.
    float step = std::clamp(FadeOutSpeed * engine::Engine::Get().time().deltaTime, 0.0f, 1.0f);
    engine::Color& c = display->color;
    c.r -= c.r * step;
    c.g -= c.g * step;
    c.b -= c.b * step;
    co_await engine::NextFrame{};
  }
  done_ = true;
  engine::Engine::Get().world().LoadScene(kNextScene);
}
