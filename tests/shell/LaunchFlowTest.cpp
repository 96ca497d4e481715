// The launch: app start, the loading view's waits, the intro video, the home page; and
// the scene launch flow with its fade.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics/EventLogger.h"
#include "analytics/MonetizationAppsFlyerManager.h"
#include "analytics/PavoEventTracker.h"
#include "analytics/UmengEventLogger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"
#include "setup/GameSetup.h"
#include "setup/LaunchTimeline.h"
#include "setup/OrvaAppLaunchControl.h"
#include "shell/GameLauncher.h"
#include "shell/LanchGame.h"
#include "shell/LoadingViewController.h"
#include "shell/MediaPlayController.h"
#include "shell/MoviePlayer.h"
#include "shell/WindowManagerV2.h"
#include "tests/common/EngineTest.h"
#include "tests/common/RecordingAnalytics.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kNormal = WindowManagerV2::NormalWindowDistance;
// The null decoder plays the intro clip for its 3 s.
constexpr double kClipSeconds = 3.0;

std::vector<std::string> Stack() {
  std::vector<std::string> names;
  for (const WindowViewInfo& v : WindowManagerV2::GetViewStack(kNormal)) names.push_back(v.Name);
  return names;
}

std::vector<std::string> EventNames() {
  std::vector<std::string> names;
  for (const auto& e : EventLogger::Instance().logged()) names.push_back(e.name);
  return names;
}

const EventLogger::LoggedEvent* FindEvent(const std::string& name) {
  for (const auto& e : EventLogger::Instance().logged())
    if (e.name == name) return &e;
  return nullptr;
}

// True when an error line starts with `text` (the reason follows it).
bool ErrorStartsWith(const engine::LogCapture& log, const std::string& text) {
  for (const engine::LogLine& l : log.Lines())
    if (l.level == engine::LogLevel::Error && l.text.rfind(text, 0) == 0) return true;
  return false;
}

void ResetProcessState() {
  WindowManagerV2::ResetForTesting();
  GameSetup::ResetForTesting();
  OrvaAppLaunchControl::ResetForTesting();
  MonetizationAppsFlyerManager::ResetForTesting();
  PavoEventSystem::PavoEventTracker::ResetForTesting();
  PavoEventSystem::PavoEventTracker::SetAttributionDeviceIdSource(nullptr);
  LaunchTimeline::ResetForTesting();
  engine::Singleton<EventLogger>::ResetForTesting();
  UmengEventLogger::ResetForTesting();
}

class LaunchFlowTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Boot();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResetProcessState();
  }

  // A fresh process on the current data folder: the first scene as the app loads it.
  void Boot() {
    ResetProcessState();
    engine::VideoSystem::Install(engine(), true);
    engine().LoadSceneNow("Main");
  }
  void Relaunch() {
    RestartEngine();
    Boot();
  }

  // Frames of 1/60 s until `done` holds (checked after each frame) or `limit` seconds
  // have passed; `before` runs before each frame with the time that frame will have.
  // Returns the game time at which `done` first held.
  std::optional<double> RunUntil(const std::function<bool()>& done, double limit,
                                 const std::function<void(double)>& before = nullptr) {
    double end = engine().time().time + limit;
    while (engine().time().time < end) {
      if (before) before(engine().time().time + kFrame);
      Frame();
      if (done()) return engine().time().time;
    }
    return std::nullopt;
  }

  LoadingViewController* Loading() const {
    return engine::Engine::Get().world().FindObjectOfType<LoadingViewController>();
  }
  static bool LoadingGone() { return WindowManagerV2::GetViewIndex("LoadingView", kNormal) < 0; }
  static bool HomeShown() { return Stack() == std::vector<std::string>{"MainUI"}; }

  // Runs the first frame and returns the launch's start (the loading view's enterTime).
  double StartLaunch() {
    Frame();
    LoadingViewController* loading = Loading();
    EXPECT_TRUE(loading);
    return loading ? loading->enterTime : 0;
  }
};

TEST_F(LaunchFlowTest, AppStartSetsUpOnceAndShowsTheLoadingViewOverTheVideoView) {
  GameSetup::StartSetup();  // another caller first: the launcher's call does nothing more
  Frame();
  EXPECT_EQ(Stack(), (std::vector<std::string>{"MediaPlayView", "LoadingView"}));
  EXPECT_TRUE(GameSetup::hasSetup());
  EXPECT_EQ(GameSetup::setupRuns(), 1);
  EXPECT_EQ(EventLogger::Instance().LoggerNames(),
            (std::vector<std::string>{"FabricEventLogger", "AppsFlyerEventLogger", "FacebookEventLogger"}));
  EXPECT_EQ(WindowManagerV2::GetDesignResolution(), engine::Vector2(750, 1334));
  EXPECT_EQ(engine().settings().GetInt("app.target_frame_rate"), 60);
  EXPECT_TRUE(engine().settings().GetBool("app.run_in_background"));
  EXPECT_TRUE(engine().settings().GetBool("app.never_sleep"));
  // The first launch is stored (and saved) at once.
  EXPECT_TRUE(Loading()->isFirstLaunch);
  EXPECT_EQ(engine().prefs().GetInt("PlayerFirstLaunch"), 1);
  EXPECT_FALSE(engine().prefs().dirty());
  // The window is scaled for the design resolution, matching the width.
  auto* scaler = WindowManagerV2::GetWindow(kNormal)->GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(scaler->referenceResolution, engine::Vector2(750, 1334));
  EXPECT_EQ(scaler->matchWidthOrHeight, 0);
  // The video waits for the loading view to close.
  auto* media = engine().world().FindObjectOfType<MediaPlayController>();
  ASSERT_TRUE(media && media->mediaplayer);
  EXPECT_FALSE(media->videoStarted());
  EXPECT_FALSE(media->mediaplayer->isPlaying());
  // The analytics back-ends receive the events, in that order.
  auto services = testing_support::RecordingAnalytics::Install(engine());
  EventLogger::Instance().LogEvent("probe");
  EXPECT_EQ(services->Trace(), (std::vector<std::string>{"Fabric:probe", "AppsFlyer:probe", "Facebook:probe"}));
}

TEST_F(LaunchFlowTest, UmengIsRegisteredFirstOnlyWhenConfigured) {
  auto services = testing_support::RecordingAnalytics::Install(engine());
  engine().settings().Set("umeng.enabled", true);
  engine().settings().Set("umeng.app_key", "umeng-app");
  engine().prefs().SetString("Umeng_first_launch_time1", "group_3");
  Frame();
  EXPECT_EQ(EventLogger::Instance().LoggerNames(),
            (std::vector<std::string>{"UmengEventLogger", "FabricEventLogger", "AppsFlyerEventLogger",
                                      "FacebookEventLogger"}));
  ASSERT_FALSE(services->Of("Umeng").empty());
  EXPECT_EQ(services->Of("Umeng")[0].parameters,
            (nlohmann::json{{"appKey", "umeng-app"}, {"channelId", "group_3"}, {"logEnabled", false}}));
}

struct WaitCase {
  const char* name;
  bool firstLaunch;
  // Seconds after the start; none: never. 0 is right after the launch's first frame,
  // which is already past the wait's first check; the signal arrives before the frame
  // of that time.
  std::optional<double> loginAt;
  std::optional<double> categoryAt;  // seconds after the start; none: never
  const char* category;
  double closesAt;          // seconds after the start
  const char* launchEvent;  // none: no launch event
};

class LaunchWaitTest : public LaunchFlowTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(LaunchWaitTest, ClosesTheLoadingViewWhenTheWaitIsOver) {
  const WaitCase& c = GetParam();
  if (!c.firstLaunch) {
    engine().prefs().SetInt("PlayerFirstLaunch", 1);
    engine().prefs().Save();
    Relaunch();
  }
  const double start = StartLaunch();
  ASSERT_EQ(Loading()->isFirstLaunch, c.firstLaunch);
  bool loggedIn = false, attributed = false;
  auto drive = [&](double frameTime) {
    if (c.loginAt && !loggedIn && frameTime - start >= *c.loginAt - 1e-6) {
      OrvaAppLaunchControl::Instance().LoginSuccess.Invoke();
      loggedIn = true;
    }
    if (c.categoryAt && !attributed && frameTime - start >= *c.categoryAt - 1e-6) {
      std::string data = std::string("{\"af_status\":\"") + c.category + "\",\"is_first_launch\":true}";
      MonetizationAppsFlyerManager::Instance().didReceiveConversionData(data);
      attributed = true;
    }
  };
  if (c.loginAt == 0.0) drive(start);

  std::optional<double> closed = RunUntil(LoadingGone, 40, drive);
  ASSERT_TRUE(closed) << "the loading view never closed";
  EXPECT_GE(*closed - start, c.closesAt - 1e-6);
  EXPECT_LE(*closed - start, c.closesAt + 1.5 * kFrame);
  EXPECT_EQ(Stack(), std::vector<std::string>{"MediaPlayView"});

  const bool normal = FindEvent("LaunchAsNormalUser"), ad = FindEvent("LaunchAsAdUser");
  if (!c.launchEvent) {
    EXPECT_FALSE(normal || ad);
  } else {
    EXPECT_EQ(normal, std::string(c.launchEvent) == "LaunchAsNormalUser");
    EXPECT_EQ(ad, std::string(c.launchEvent) == "LaunchAsAdUser");
  }
  const EventLogger::LoggedEvent* conversion = FindEvent("ReceivedAFConvertionData");
  EXPECT_EQ(conversion != nullptr, c.categoryAt.has_value());
  if (conversion) {
    double seconds = std::stod(conversion->parameters.at("time"));
    // The data arrives between frames, while the clock still reads the last frame's time.
    EXPECT_NEAR(seconds, *c.categoryAt - kFrame, 0.5 * kFrame);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, LaunchWaitTest,
    ::testing::Values(WaitCase{"FirstLaunchWithoutData", true, std::nullopt, std::nullopt, "", 30, "LaunchAsAdUser"},
                      WaitCase{"FirstLaunchOrganic", true, 2.0, 3.0, "Organic", 3, "LaunchAsNormalUser"},
                      // Both in between two checks: the wait ends with the later one.
                      WaitCase{"FirstLaunchBothWithinASecond", true, 0.25, 0.4, "Organic", 0.4, "LaunchAsNormalUser"},
                      WaitCase{"FirstLaunchCampaign", true, 0.0, 1.5, "Non-organic", 1.5, "LaunchAsAdUser"},
                      WaitCase{"FirstLaunchLoginOnly", true, 0.0, std::nullopt, "", 30, "LaunchAsAdUser"},
                      // The first check came before the login; the login itself ends the wait.
                      WaitCase{"LaterLaunchLoginJustAfterTheStart", false, 0.0, std::nullopt, "", 0.5, nullptr},
                      WaitCase{"LaterLaunchLoginLate", false, 2.5, std::nullopt, "", 3.0, nullptr},
                      WaitCase{"LaterLaunchWithoutLogin", false, std::nullopt, std::nullopt, "", 6.5, nullptr}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// A login seen by the first check (at once) closes the loading view half a second later.
TEST_F(LaunchFlowTest, ALoginSeenAtTheFirstCheckClosesHalfASecondLater) {
  engine().prefs().SetInt("PlayerFirstLaunch", 1);
  engine().prefs().Save();
  Relaunch();
  GameLauncher::Current()->SetStartMode(GameLauncher::StartMode::SetupOnly);
  Frame();
  WindowManagerV2::ShowView("MediaPlayView");
  ASSERT_TRUE(WindowManagerV2::ShowView("LoadingView"));
  // Created, not started yet: the login is known before the wait begins.
  ASSERT_TRUE(Loading());
  Loading()->isLoginSuccess = true;
  const double start = StartLaunch();
  ASSERT_FALSE(Loading()->isFirstLaunch);
  std::optional<double> closed = RunUntil(LoadingGone, 10);
  ASSERT_TRUE(closed);
  EXPECT_GE(*closed - start, 0.5 - 1e-6);
  EXPECT_LE(*closed - start, 0.5 + 1.5 * kFrame);
  EXPECT_FALSE(FindEvent("LaunchAsNormalUser") || FindEvent("LaunchAsAdUser"));
}

TEST_F(LaunchFlowTest, TheHomePageFollowsTheIntroVideoAtEveryLaunch) {
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    if (launch > 0) Relaunch();
    engine::LogCapture log;
    const double start = StartLaunch();
    const double wait = launch == 0 ? 30 : 6.5;
    std::optional<double> closed = RunUntil(LoadingGone, 40);
    ASSERT_TRUE(closed);
    EXPECT_NEAR(*closed - start, wait, 1.5 * kFrame);
    std::optional<double> home = RunUntil(HomeShown, 10);
    ASSERT_TRUE(home) << "no MainUI after the video";
    // The clip plays for its length, then a second passes.
    EXPECT_NEAR(*home - *closed, kClipSeconds + 1, 4 * kFrame);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ReadyToPlay"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "First frame ready"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Finished"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(engine().world().FindObjectOfType<MediaPlayController>()) << "the video view was not removed";
  }
  EXPECT_EQ(engine().prefs().GetInt("PlayerFirstLaunch"), 1);
}

TEST_F(LaunchFlowTest, AClickOnTheIntroVideoSkipsToItsEnd) {
  engine().prefs().SetInt("PlayerFirstLaunch", 1);
  Relaunch();
  engine::LogCapture log;
  StartLaunch();
  ASSERT_TRUE(RunUntil(LoadingGone, 10));
  auto* media = engine().world().FindObjectOfType<MediaPlayController>();
  ASSERT_TRUE(media && media->mediaplayer);
  ASSERT_TRUE(RunUntil([&] { return media->mediaplayer->frame() >= 0; }, 2));
  ASSERT_LT(media->mediaplayer->time(), kClipSeconds / 2);
  // A press and release in the middle of the screen.
  engine::Touch t;
  t.fingerId = 0;
  t.position = {float(engine().screenWidth()) / 2, float(engine().screenHeight()) / 2};
  t.phase = engine::TouchPhase::Began;
  engine().input().SetTouches({t});
  Frame();
  t.phase = engine::TouchPhase::Ended;
  engine().input().SetTouches({t});
  Frame();
  engine().input().SetTouches({});
  const double clicked = engine().time().time;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Finished"));
  EXPECT_FALSE(media->mediaplayer->isPlaying());
  std::optional<double> home = RunUntil(HomeShown, 5);
  ASSERT_TRUE(home);
  // The finished clip's road: a second later the home page.
  EXPECT_NEAR(*home - clicked, 1, 4 * kFrame);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(LaunchFlowTest, AVideoThatCannotPlayIsLoggedAndTheHomePageFollows) {
  engine().prefs().SetInt("PlayerFirstLaunch", 1);
  Relaunch();
  engine::LogCapture log;
  StartLaunch();
  auto* media = engine().world().FindObjectOfType<MediaPlayController>();
  ASSERT_TRUE(media && media->mediaplayer);
  media->mediaplayer->url = "Video/no_such_clip";
  std::optional<double> closed = RunUntil(LoadingGone, 10);
  ASSERT_TRUE(closed);
  std::optional<double> home = RunUntil(HomeShown, 5);
  ASSERT_TRUE(home);
  EXPECT_NEAR(*home - *closed, 1, 4 * kFrame);
  EXPECT_TRUE(ErrorStartsWith(log, "intro video cannot be played"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Finished"));
}

TEST_F(LaunchFlowTest, LaunchPictureFitsTheScreenAspect) {
  const engine::Vector2 design(750, 1334);
  struct Case {
    float aspect;
    engine::Vector2 size;
  } cases[] = {
      {750.0f / 1334.0f, {750, 1334}},    // the design's own aspect
      {0.75f, {750, 1334}},               // wider: the width fits, top and bottom are cut
      {1.0f, {750, 1334}},                // square
      {0.5f, {843.3283f, 1500}},          // narrower: the height fits (750 / 0.5)
      {9.0f / 19.5f, {913.6057f, 1625}},  // a tall phone
  };
  for (const Case& c : cases) {
    engine::Vector2 size = LoadingViewController::FitSize(design, c.aspect);
    EXPECT_NEAR(size.x, c.size.x, 0.05f) << c.aspect;
    EXPECT_NEAR(size.y, c.size.y, 0.05f) << c.aspect;
  }

  // The picture is fitted again whenever the screen's aspect changes.
  engine().SetScreenSize(750, 1334);
  StartLaunch();
  LoadingViewController* loading = Loading();
  auto* picture = engine::RectTransform::Of(loading->m_backgroundImage->gameObject());
  EXPECT_EQ(picture->sizeDelta, engine::Vector2(750, 1334));
  engine().SetScreenSize(900, 1800);
  Frame();
  EXPECT_FLOAT_EQ(loading->RadioFactor, 0.5f);
  EXPECT_NEAR(picture->sizeDelta.x, 843.33f, 0.05f);
  EXPECT_NEAR(picture->sizeDelta.y, 1500, 0.05f);
  // The picture covers the whole window.
  engine::UiRect rect = picture->worldRect();
  EXPECT_LE(rect.x, 0.5f);
  EXPECT_LE(rect.y, 0.5f);
  EXPECT_GE(rect.x + rect.width, 899.5f);
  EXPECT_GE(rect.y + rect.height, 1799.5f);
}

TEST_F(LaunchFlowTest, TheProgressBarFillsOverTheLongestWait) {
  EXPECT_FLOAT_EQ(LoadingViewController::Progress(0, 30), 0);
  EXPECT_FLOAT_EQ(LoadingViewController::Progress(30, 30), 1);
  EXPECT_FLOAT_EQ(LoadingViewController::Progress(45, 30), 1);
  EXPECT_FLOAT_EQ(LoadingViewController::Progress(-1, 30), 0);
  EXPECT_FLOAT_EQ(LoadingViewController::Progress(1, 0), 1);
  // Eased out: half the time shows more than half the bar.
  EXPECT_GT(LoadingViewController::Progress(15, 30), 0.5f);

  StartLaunch();
  LoadingViewController* loading = Loading();
  ASSERT_TRUE(loading->m_progressFill);
  engine::RectTransform* fill = loading->m_progressFill.get();
  const engine::Vector2 track = fill->parentRectTransform()->size();
  ASSERT_GT(track.x, track.y);
  // A round dot at first, then growing, never past the track.
  EXPECT_NEAR(fill->size().x, track.y, 0.5f);
  EXPECT_NEAR(fill->size().y, track.y, 0.5f);
  float last = fill->size().x;
  for (int second = 0; second < 29; ++second) {
    RunUntil([] { return false; }, 1);
    EXPECT_GT(fill->size().x, last) << second;
    EXPECT_LT(fill->size().x, track.x) << second;
    last = fill->size().x;
  }
}

TEST_F(LaunchFlowTest, LoadingTheFirstSceneAgainGoesStraightToTheHomePage) {
  engine().prefs().SetInt("PlayerFirstLaunch", 1);
  Relaunch();
  StartLaunch();
  ASSERT_TRUE(RunUntil(HomeShown, 15));
  GameLauncher* first = GameLauncher::Current();
  ASSERT_TRUE(first);
  engine().world().LoadScene("Main");
  Frame();  // the scene loads at the end of this frame
  Frame();  // the new launcher starts
  Frame();
  EXPECT_EQ(GameLauncher::Current(), first);
  EXPECT_EQ(engine().world().FindObjectsOfType<GameLauncher>(true).size(), 1u);
  EXPECT_EQ(Stack(), std::vector<std::string>{"MainUI"});
  EXPECT_EQ(GameSetup::setupRuns(), 1);
  EXPECT_TRUE(engine().world().Find("Window(Normal)/MainUI"));
}

TEST_F(LaunchFlowTest, StartModesSkipTheLaunchViews) {
  GameLauncher* launcher = GameLauncher::Current();
  ASSERT_TRUE(launcher);
  launcher->SetStartMode(GameLauncher::StartMode::Home);
  Frame();
  EXPECT_EQ(Stack(), std::vector<std::string>{"MainUI"});
  EXPECT_TRUE(GameSetup::hasSetup());

  Relaunch();
  GameLauncher::Current()->SetStartMode(GameLauncher::StartMode::SetupOnly);
  Frame();
  EXPECT_TRUE(Stack().empty());
  EXPECT_TRUE(GameSetup::hasSetup());
  EXPECT_EQ(EventLogger::Instance().LoggerNames().size(), 3u);
}

// The scene launch flow, on a launch scene made here: a canvas with the launch picture
// "Image" and the video display, a MoviePlayer and a LanchGame.
class SceneLaunchTest : public LaunchFlowTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetProcessState();
    engine::VideoSystem::Install(engine(), true);
    engine().LoadSceneNow("Lanch");  // no such file: an empty scene named "Lanch"
    auto* canvas = engine::RectTransform::Create("Canvas", nullptr)->gameObject();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    auto* image = engine::RectTransform::Create("Image", canvas)->gameObject()->AddComponent<engine::UiImage>();
    image->sprite = engine::UiImage::LoadSprite("UI/bg_launch");
    auto* videoObject = engine::RectTransform::Create("Video", canvas)->gameObject();
    engine::RectTransform::Of(videoObject)->FillParent();
    display = videoObject->AddComponent<engine::RawImage>();
    auto* player = videoObject->AddComponent<engine::VideoPlayer>();
    player->url = "Video/intro";
    player->playOnAwake = false;
    auto* flow = engine::GameObject::Create("Launch");
    movie = flow->AddComponent<MoviePlayer>();
    movie->mediaplayer = player;
    movie->displayeUI = display;
    launch = flow->AddComponent<LanchGame>();
    launch->backgroundImage = image;
    picture = image->gameObject();
  }

  engine::Ref<engine::RawImage> display;
  engine::Ref<MoviePlayer> movie;
  engine::Ref<LanchGame> launch;
  engine::Ref<engine::GameObject> picture;
};

TEST_F(SceneLaunchTest, PlaysTheVideoWaitsFadesAndLoadsTheMainScene) {
  MonetizationAppsFlyerManager::Instance().didReceiveConversionData(R"({"af_status":"Organic"})");
  Frame();
  ASSERT_EQ(MoviePlayer::Instance(), movie.get());
  EXPECT_EQ(movie->enterTime, launch->enterTime);
  EXPECT_TRUE(GameSetup::hasSetup());
  EXPECT_EQ(EventLogger::Instance().LoggerNames(),
            (std::vector<std::string>{"AppsFlyerEventLogger", "FabricEventLogger", "FacebookEventLogger"}));
  // The picture covers the canvas with its own aspect.
  auto* rt = engine::RectTransform::Of(picture.get());
  EXPECT_NEAR(rt->sizeDelta.x / rt->sizeDelta.y, 750.0f / 1334.0f, 1e-3f);
  EXPECT_GE(rt->sizeDelta.y, 1334 - 0.5f);

  ASSERT_TRUE(RunUntil([&] { return !picture->activeSelf(); }, 1)) << "the launch picture stayed up";
  const double started = engine().time().time;
  bool fadeSeen = false;
  std::optional<double> loaded = RunUntil(
      [&] {
        if (display && display->color.b < 1 && display->color.b > movie->FadeOutValue) fadeSeen = true;
        return engine().world().activeSceneName() == "Main";
      },
      20);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(fadeSeen);
  // Clip, 0.5 s, 4 one-second checks without a login, then about a second of fade
  // (the blue falls by the fraction 1.5 x frame time until it is at most 0.2).
  double fade = *loaded - started - (kClipSeconds + 0.5 + 4);
  EXPECT_GT(fade, 0.9);
  EXPECT_LT(fade, 1.3);
  EXPECT_FALSE(FindEvent("LaunchAsNormalUser") || FindEvent("LaunchAsAdUser"));
  EXPECT_EQ(EventNames().size(), 0u);
}

TEST_F(SceneLaunchTest, AFirstLaunchWaitsForTheCategoryAndTheLogin) {
  // No attribution data yet: the service's defaults count as a first launch.
  Frame();
  ASSERT_TRUE(RunUntil([&] { return !picture->activeSelf(); }, 1));
  const double started = engine().time().time;
  auto drive = [&](double t) {
    if (t - started >= kClipSeconds + 0.5 + 2.5 && !movie->isLoginSuccess) {
      OrvaAppLaunchControl::Instance().LoginSuccess.Invoke();
      MonetizationAppsFlyerManager::Instance().didReceiveConversionData(R"({"af_status":"Organic"})");
    }
  };
  std::optional<double> loaded = RunUntil([&] { return engine().world().activeSceneName() == "Main"; }, 30, drive);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(movie.get() == nullptr || movie->isFirstLaunch);
  // Clip, 0.5 s, the checks at 0, 1 and 2 s see nothing yet, the one at 3 s sees both.
  double fade = *loaded - started - (kClipSeconds + 0.5 + 3);
  EXPECT_GT(fade, 0.9);
  EXPECT_LT(fade, 1.3);
}

}  // namespace
