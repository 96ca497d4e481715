#include "app/WindowApp.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppHost.h"
#include "app/AppKeys.h"
#include "app/AudioDump.h"
#include "app/AutomationRunner.h"
#include "app/EventSdkApp.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "engine/util/Settings.h"
#include "engine/video/VideoSystem.h"
#include "play/GameStart.h"
#include "play/PlayScene.h"
#include "play/PsoftBody.h"
#include "shell/GameLauncher.h"
#include "shell/HomePageController.h"
#include "shell/WindowManagerV2.h"

namespace {

constexpr int kNormal = WindowManagerV2::NormalWindowDistance;

int Fail(const std::string& message) {
  std::fprintf(stderr, "slimetoy: %s\n", message.c_str());
  return 2;
}

bool IsMiniGame(const SlimeData& s) { return s.metaId == "bubble" || s.metaId == "glass"; }

// Where the run starts: the launch flow, a slime opened from the home page, or the
// play scene. `softBody` tells whether a soft body will appear (the script then waits
// for it before its first step).
bool OpenFirstScreen(AppHost& host, const AppOptions& options, bool& softBody, std::string& error) {
  softBody = false;
  if (options.playScene) {
    softBody = true;
    return host.OpenPlayScene(error);
  }
  if (options.slimeId.empty()) return true;
  auto slime = host.FindSlime(options.slimeId, error);
  if (!slime) return false;
  softBody = !IsMiniGame(*slime) && slime->slimeType != SlimeModelType::ASMR;
  return host.OpenFromHome(*slime, error);
}

// The display and sound of every run: renderer, audio, and the video decoder.
void Attach(engine::Engine& e, engine::IRenderer& renderer, AudioDump::Mode audio, bool nullVideo) {
  AudioDump::Install(e, audio);
  engine::VideoSystem::Install(e, nullVideo);
  e.renderHook = [&e, &renderer] { renderer.Render(e.world(), e.screenWidth(), e.screenHeight()); };
  engine::UiSystem::Get().SetRenderer(&renderer);
}

// The window a run asks for: its size in points, or the platform's default size.
engine::PlatformOptions PlatformFor(const AppOptions& options) {
  engine::PlatformOptions po;
  if (options.width > 0) {
    po.width = options.width;
    po.height = options.height;
  }
  return po;
}

// The app at the size the opened platform draws in (pixels), drawn by a started
// renderer, with its display and sound attached. Null, with `error`, when it cannot start.
std::unique_ptr<AppHost> StartOn(const engine::SdlPlatform& platform, engine::IRenderer& renderer,
                                 AudioDump::Mode audio, const AppOptions& options, std::string& error) {
  AppOptions sized = options;
  sized.width = platform.drawableWidth();
  sized.height = platform.drawableHeight();
  auto host = AppHost::Create(sized, error);
  if (host) {
    Attach(host->engine(), renderer, audio, false);
    EventSdkApp::Start(host->engine());
  }
  return host;
}

void Detach(engine::Engine& e) {
  e.renderHook = nullptr;
  engine::UiSystem::Get().SetRenderer(nullptr);
}

bool Screenshot(engine::IRenderer& renderer, const std::filesystem::path& file, std::string& error) {
  engine::Image image;
  if (!renderer.ReadPixels(image)) {
    error = "the renderer kept no pixels for a screenshot";
    return false;
  }
  std::string png;
  if (!engine::EncodePng(image, png, &error)) return false;
  if (!engine::WriteFileAtomic(file, png, &error)) {
    error = "cannot write screenshot " + file.string() + ": " + error;
    return false;
  }
  return true;
}

int RunScript(AppHost& host, const AppOptions& options, AutomationRunner& runner) {
  std::string error;
  if (!options.script.empty() && !runner.LoadScript(options.script, error)) return Fail(error);
  bool softBody = false;
  if (!OpenFirstScreen(host, options, softBody, error)) return Fail(error);
  runner.realtime = options.realtime;
  AppKeys keys(host);
  runner.key = [&keys](const std::string& name, std::string& why) { return keys.PressNamed(name, why); };
  runner.Frames(1);  // the launcher and the first views start
  // A slime opened from the home page is built over the next frames; the script
  // begins once its soft body is there.
  for (int i = 0; softBody && i < 30 && !host.engine().world().FindObjectOfType<PsoftBody>(); ++i) runner.Frames(1);
  if (!runner.Run(error)) return Fail(error);
  if (!options.dump.empty() && !runner.WriteDump(options.dump, error)) return Fail(error);
  host.engine().Quit();
  return 0;
}

}  // namespace

int RunHeadless(const AppOptions& options) {
  AppOptions o = options;
  if (o.width == 0) {
    o.width = 750;
    o.height = 1334;
  }
  std::string error;
  auto host = AppHost::Create(o, error);
  if (!host) return Fail(error);
  engine::NullRenderer renderer;
  engine::Engine& e = host->engine();
  Attach(e, renderer, AudioDump::Mode::Headless, true);
  EventSdkApp::Start(e);
  AutomationRunner runner(e);
  int rc = RunScript(*host, o, runner);
  Detach(e);
  return rc;
}

int RunOffscreen(const AppOptions& options) {
  engine::PlatformOptions po = PlatformFor(options);
  po.offscreen = true;
  po.vsync = false;
  engine::SdlPlatform platform;
  std::string error;
  if (!platform.Open(po, error)) return Fail("cannot open the offscreen display: " + error);
  int rc = 0;
  {
    engine::GlRenderer renderer;
    if (!renderer.Init(error)) return Fail("cannot start the renderer: " + error);
    auto host = StartOn(platform, renderer, AudioDump::Mode::Offscreen, options, error);
    if (!host) return Fail(error);
    engine::Engine& e = host->engine();
    AutomationRunner runner(e);
    // The back buffer keeps the last frame: offscreen runs never swap.
    runner.screenshot = [&](const std::filesystem::path& file, std::string& why) {
      return Screenshot(renderer, file, why);
    };
    rc = RunScript(*host, options, runner);
    Detach(e);
  }
  return rc;
}

int RunWindow(const AppOptions& options) {
  engine::PlatformOptions po = PlatformFor(options);
  engine::SdlPlatform platform;
  std::string error;
  if (!platform.Open(po, error))
    return Fail("cannot open a window: " + error + "\n(without a display, try --offscreen or --headless)");
  engine::GlRenderer renderer;
  if (!renderer.Init(error)) return Fail("cannot start the renderer: " + error);
  // A screen where nothing moves is not drawn again and again.
  renderer.SetSkipUnchanged(true);

  auto host = StartOn(platform, renderer, AudioDump::Mode::Window, options, error);
  if (!host) return Fail(error);
  engine::Engine& e = host->engine();
  bool softBody = false;
  if (!OpenFirstScreen(*host, options, softBody, error)) return Fail(error);
  AppKeys keys(*host);
  auto title = [&platform](const std::string& shown) {
    std::string t = "slimetoy";
    if (!shown.empty()) t += " - " + shown;
    t += "   (1-9: slimes, P: play scene, hold Space: second finger)";
    SDL_SetWindowTitle(platform.window(), t.c_str());
  };
  keys.onShown = title;
  title("");

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool focused = true;
  bool paused = false;
  int screenSaverOff = -1;
  while (!platform.quitRequested() && !e.quitRequested()) {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    platform.PumpEvents(e.input(), float(dt));
    if (platform.resized()) e.SetScreenSize(platform.drawableWidth(), platform.drawableHeight());
    if (platform.exposed() || platform.resized()) renderer.Redraw();
    for (const engine::KeyPress& k : platform.keys())
      if (!k.repeat) keys.Press(k.keycode);

    const engine::Settings& settings = e.settings();
    bool neverSleep = settings.GetBool("app.never_sleep", false);
    if (int(neverSleep) != screenSaverOff) {
      neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
      screenSaverOff = int(neverSleep);
    }
    if (platform.focused() != focused) {
      focused = platform.focused();
      e.SetFocused(focused);
    }
    // Minimised is the desktop's "sent to the background": components hear a pause.
    if (platform.minimized() != paused) {
      paused = platform.minimized();
      e.SetPaused(paused);
    }
    if (!focused && !settings.GetBool("app.run_in_background", false)) {
      // Stopped while in the background: no frames, and the clock skips the gap.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = Clock::now();
      continue;
    }

    e.Frame(dt);
    const bool drawn = !renderer.lastFrameSkipped();
    if (drawn) platform.SwapBuffers();
    // Vsync paces a 60 Hz display while frames are swapped; otherwise (an unchanged
    // frame, no vsync, or another target) sleep to the target frame rate instead of
    // spinning.
    int target = settings.GetInt("app.target_frame_rate", 60);
    if (target <= 0 || target > 1000) target = 60;
    if (!drawn || !platform.vsync() || target != 60)
      std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / target));
  }
  Detach(e);
  e.Quit();
  return 0;
}
