#pragma once
// The intro video of the scene launch flow (see LanchGame): plays the clip, tells its
// start callback when the first frame is up, waits a bounded time for the login (and,
// on the first launch of the install, the attribution category), fades the video
// display to black and loads the scene "Main".
//
// After the clip has finished (or failed to play, which is logged as an error):
//   isFirstLaunch = the attribution manager's IsFirstLaunch;
//   0.5 s, then a check every second until the category is known and the login
//   succeeded (first launch, at most 20 checks) or until the login succeeded (at most
//   4 checks);
//   then every frame while the display's blue is above FadeOutValue its colour moves
//   toward black by the fraction FadeOutSpeed x frame time;
//   then the scene "Main" is loaded (at the end of that frame).
// One registered instance (the first created). Main thread only.

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class RawImage;
class VideoPlayer;
}  // namespace engine

class MoviePlayer : public engine::Component {
 public:
  static constexpr int kFirstLaunchChecks = 20;
  static constexpr int kNormalChecks = 4;
  static constexpr float kBeforeWaitSeconds = 0.5f;
  static constexpr const char* kNextScene = "Main";

  engine::Ref<engine::VideoPlayer> mediaplayer;
  float FadeOutSpeed = 1.5f;
  float FadeOutValue = 0.2f;
  engine::Ref<engine::RawImage> displayeUI;
  // Runs once when the clip's first frame is shown.
  std::function<void()> onVideoStarted;
  double enterTime = 0;  // engine real time (s) when the launch began
  bool isFirstLaunch = false;
  bool isLoginSuccess = false;
  bool isAppflyerSuccess = false;

  static MoviePlayer* Instance();

  // Starts the clip (without looping) and the flow after it. Once per instance.
  void PlayVideo();
  // The scene load has been asked for.
  bool done() const { return done_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task AfterVideo();

  bool playing_ = false;
  bool after_ = false;
  bool done_ = false;
  static inline engine::Ref<MoviePlayer> instance_;
};
