/*
 * Starts the launch scene's intro video and feeds its player the attribution and login signals.
 * Start subscribes to both before playback begins; the handlers only set flags on the MoviePlayer.
 * OnDestroy removes the subscriptions.
 */
#include "shell/LanchGame.h"

#include "analytics/MonetizationAppsFlyerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "setup/GameSetup.h"
#include "setup/OrvaAppLaunchControl.h"
#include "shell/GameLauncher.h"
#include "shell/MediaPlayController.h"
#include "shell/MoviePlayer.h"

void LanchGame::FitBackground() {
  engine::UiImage* image = backgroundImage.get();
  if (!image || !image->sprite) return;
  engine::RectTransform* rt = engine::RectTransform::Of(image->gameObject());
  engine::RectTransform* parent = rt->parentRectTransform();
  if (!parent) return;
  // With both anchors at the parent's centre, sizeDelta is the picture's full size, so the cover
  // size can be assigned directly.
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->sizeDelta = MediaPlayController::CoverSize(parent->size(), {image->sprite->width, image->sprite->height});
  rt->SetAnchoredPosition({0, 0});
}

void LanchGame::Start() {
  MoviePlayer* movie = MoviePlayer::Instance();
  enterTime = engine::Engine::Get().time().realtime;
  if (movie) movie->enterTime = enterTime;
  FitBackground();
  GameSetup::StartSetup();
  GameLauncher::AddAnalyticsBackends({GameLauncher::AnalyticsBackend::AppsFlyer, GameLauncher::AnalyticsBackend::Fabric,
                                      GameLauncher::AnalyticsBackend::Facebook});
  if (!movie) {
    engine::Log::Error("LanchGame: the launch scene has no MoviePlayer");
    return;
  }
  // The handlers hold a Ref and check it on each signal, because the player may be destroyed while
  // they are still subscribed.
  engine::Ref<MoviePlayer> player(movie);
  categoryListener_ = MonetizationAppsFlyerManager::Instance().UserCategoryChanged.AddListener([player](bool) {
    if (MoviePlayer* m = player.get()) m->isAppflyerSuccess = true;
  });
  loginListener_ = OrvaAppLaunchControl::Instance().LoginSuccess.AddListener([player] {
    if (MoviePlayer* m = player.get()) m->isLoginSuccess = true;
  });
  subscribed_ = true;
  // Set before PlayVideo, so the first frame cannot arrive without a handler.
  movie->onVideoStarted = [] {
    if (engine::GameObject* picture = engine::GameObject::Find("Image")) picture->SetActive(false);
  };
  movie->PlayVideo();
}

void LanchGame::OnDestroy() {
  // Start returns before subscribing when there is no MoviePlayer; the listener ids are then still
  // 0 and belong to no subscription made here.
  if (!subscribed_) return;
  subscribed_ = false;
  MonetizationAppsFlyerManager::Instance().UserCategoryChanged.RemoveListener(categoryListener_);
  OrvaAppLaunchControl::Instance().LoginSuccess.RemoveListener(loginListener_);
}
