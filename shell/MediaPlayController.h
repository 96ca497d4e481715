#pragma once
// The controller of the view "MediaPlayView": plays the intro video once the loading
// view above it closes, then hands over to the home page. The display is a raw image
// showing the player's texture, fitted to cover the screen with the clip's aspect.
//
// When the view is uncovered: the clip `kIntroUrl` starts without looping. Its
// ready-to-play and first-frame events only write the log lines "ReadyToPlay" and
// "First frame ready". When it has finished ("Finished"), 1 s later the top view of the
// normal window (this one) closes and "MainUI" is shown there. A clip that cannot be
// played (missing, unreadable, damaged) is logged as an error and the app goes on to
// "MainUI" the same way, 1 s later. A click (or tap) on the view while the clip plays
// skips to its end, which then takes the finished clip's road. Main thread only.

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/EventInterfaces.h"
#include "shell/WindowViewController.h"

namespace engine {
class RawImage;
class VideoPlayer;
}  // namespace engine

class MediaPlayController : public WindowViewController, public engine::IPointerClickHandler {
 public:
  static constexpr const char* kIntroUrl = "Video/intro";
  static constexpr float kAfterVideoSeconds = 1;

  engine::Ref<engine::VideoPlayer> mediaplayer;  // plays the intro video
  engine::Ref<engine::RawImage> displayeUI;      // shows mediaplayer's texture
  float FadeOutSpeed = 1.5f;
  float FadeOutValue = 0.2f;
  double enterTime = 0;  // engine real time (s) when the video was started

  // The video has been started (the view was uncovered).
  bool videoStarted() const { return videoStarted_; }

  // Size covering `area` (canvas units) with a picture of `content` pixels, keeping its
  // aspect; `area` itself when either is empty.
  static engine::Vector2 CoverSize(engine::Vector2 area, engine::Vector2 content);

  void ViewIsUncovered(const WindowViewInfo* closedView) override;
  void LateUpdate() override;
  void OnPointerClick(const engine::PointerEventData& eventData) override;

 private:
  void PlayIntro();
  void FitDisplay();
  engine::Task GoToHome();

  bool videoStarted_ = false;
  bool leaving_ = false;
};
