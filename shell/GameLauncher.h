#pragma once
// App start: the component on the launcher object of the first scene. Its object
// survives scene changes. When its scene begins to run it sets the app's frame rate
// and background settings, runs the app setup, adds the analytics back-ends, sets the
// window manager's design resolution and shows the launch views: "MediaPlayView" and
// above it "LoadingView" in the normal window (the loading view covers the video view
// until the launch waits are over; see LoadingViewController and MediaPlayController).
//
// Settings it writes for the app loop (engine Settings, read every frame by the
// window loop):
//   "app.target_frame_rate"   60
//   "app.run_in_background"   true: keep running while the window has no focus
//   "app.never_sleep"         true: the screen saver stays off
//
// A later load of the first scene (the play scene's back button loads it again) finds
// the surviving launcher: the app has launched already, so the new launcher only makes
// sure the home page "MainUI" is shown and removes itself. Main thread only.

#include <initializer_list>

#include "engine/core/Component.h"

namespace engine {
class ComponentRegistry;
}

class GameLauncher : public engine::Component {
 public:
  enum class StartMode {
    Launch,     // the launch views (loading picture, intro video, then the home page)
    Home,       // straight to the home page "MainUI" (a slime opened from the command line)
    SetupOnly,  // no views at all (tools and benchmarks that build their own scene)
  };

  static constexpr float kDesignWidth = 750;
  static constexpr float kDesignHeight = 1334;
  static constexpr int kTargetFrameRate = 60;

  // Takes effect when called before the launcher's scene begins to run (its Start).
  void SetStartMode(StartMode mode) { startMode_ = mode; }
  StartMode startMode() const { return startMode_; }
  // The app start ran (Start of the first launcher).
  bool launched() const { return launched_; }

  // The first launcher of the loaded world that survives scene changes, or null.
  static GameLauncher* Current();

  enum class AnalyticsBackend { Fabric, AppsFlyer, Facebook };
  // Registers the service loggers of these analytics back-ends with the event facade
  // (EventLogger), in this order; a back-end whose logger is registered already is not
  // added again (a launch scene followed by "Main" registers once).
  static void AddAnalyticsBackends(std::initializer_list<AnalyticsBackend> backends);

  void Awake() override;
  void Start() override;

  // Registers the launch components for templates: GameLauncher, LoadingViewController,
  // MediaPlayController, LanchGame, MoviePlayer.
  static void RegisterLaunchComponents(engine::ComponentRegistry& registry);

 private:
  StartMode startMode_ = StartMode::Launch;
  bool returning_ = false;  // the first scene was loaded again
  bool launched_ = false;
};
