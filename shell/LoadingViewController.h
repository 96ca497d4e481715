#pragma once
// The controller of the view "LoadingView", the first thing the user sees: the launch
// picture, fitted to the screen, while the app waits a bounded time for the backend
// login and, on the first launch, the install attribution; then it closes the view
// (uncovering the intro video, see MediaPlayController) and, on the first launch,
// reports the kind of user.
//
// When the view starts: the launch begins (enterTime); the preference
// "PlayerFirstLaunch" tells a first launch (0 or absent) and is set to 1 and saved at
// once; the controller listens to the attribution manager and the launch control and
// starts the catalog fetch without waiting for it. Then it waits:
//   first launch: goes on as soon as the attribution category is known and the login
//     succeeded, else after 30 one-second checks (30 s);
//   later launches: 0.5 s after the login succeeded it goes on, else after 6 one-second
//     checks and 0.5 s (6.5 s in all).
// Besides the checks at once and after every second, a wait looks again in the frame
// a signal arrives, so it ends as soon as what it waits for is in.
// Going on closes the top view of the normal window and, on the first launch, logs
// "LaunchAsNormalUser" when the category is "Organic", else "LaunchAsAdUser".
// A confirmed attribution category on a first launch of the install logs
// "ReceivedAFConvertionData" with "time" (seconds since enterTime).
//
// While it waits, the optional progress bar fill grows from its height (a round dot)
// to the width of its parent over the longest the wait can take, quickly at first.
// Waits run in scaled game time; all of it on the main thread.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {
class RectTransform;
class UiImage;
}  // namespace engine

class LoadingViewController : public engine::Component {
 public:
  static constexpr int kFirstLaunchChecks = 30;
  static constexpr int kNormalChecks = 6;
  static constexpr float kCheckSeconds = 1;
  static constexpr float kAfterLoginSeconds = 0.5f;

  engine::Ref<engine::UiImage> m_backgroundImage;  // the full-screen launch picture
  engine::Ref<engine::RectTransform> m_progressFill;  // optional: the progress bar's fill
  bool isLoginSuccess = false;
  bool isAppflyerSuccess = false;
  bool isFirstLaunch = false;
  double enterTime = 0;   // engine real time (s) when the launch began
  float RadioFactor = 0;  // screen aspect (width / height) the picture was last fitted for

  // Size of the launch picture in canvas units for a design resolution and a screen
  // aspect (width / height): the design size when the screen is at least as wide as
  // the design, else the size that fills the screen height keeping the design aspect.
  static engine::Vector2 FitSize(engine::Vector2 design, float screenAspect);
  // Share of the progress bar shown `elapsed` seconds into a wait of at most `longest`
  // seconds: 0 to 1, eased out.
  static float Progress(double elapsed, double longest);

  // True once the wait is over and the view was closed.
  bool finished() const { return finished_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FitPicture();
  void ShowProgress();
  void OnCategoryConfirmed(bool changed);
  bool FirstLaunchReady() const;
  engine::Task FirstLaunchWait();
  engine::Task NormalWait();
  void GoToNext();

  int categoryListener_ = 0;
  int loginListener_ = 0;
  bool subscribed_ = false;
  bool finished_ = false;
  double waitStart_ = 0;    // game time (s) the wait began
  double longestWait_ = 0;  // seconds the wait takes when nothing arrives
};
