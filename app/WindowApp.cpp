#include "app/WindowApp.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppHost.h"
#include "app/AudioDump.h"
#include "app/AutomationRunner.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "slimetoy: %s\n", message.c_str());
  return 2;
}

// Slimes that the number keys open, in catalog order.
std::vector<SlimeData> PlayableSlimes(const AppHost& host) {
  std::vector<SlimeData> out;
  std::string error;
  auto catalog = host.Catalog(error);
  if (!catalog) return out;
  for (const SlimeData& s : catalog->slime)
    if (s.slimeType == SlimeModelType::Normal && s.metaId != "bubble" && s.metaId != "glass" && s.IsResourceExsited())
      out.push_back(s);
  return out;
}

bool OpenFirstSlime(AppHost& host, const AppOptions& options, SlimeData& opened, std::string& error) {
  auto slime = options.slimeId.empty() ? host.DefaultSlime(error) : host.FindSlime(options.slimeId, error);
  if (!slime) return false;
  if (!host.OpenSlime(*slime, error)) return false;
  opened = *slime;
  return true;
}

void CloseSlime(engine::Engine& e) {
  for (const char* name : {"SlimeContainer", "MixContainer"})
    if (engine::GameObject* c = e.world().Find(name)) e.world().DestroyImmediate(c);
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
  runner.Frames(1);  // the template starts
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
  AudioDump::Install(e, AudioDump::Mode::Headless);
  e.renderHook = [&] { renderer.Render(e.world(), e.screenWidth(), e.screenHeight()); };
  engine::UiSystem::Get().SetRenderer(&renderer);
  SlimeData opened;
  if (!OpenFirstSlime(*host, o, opened, error)) return Fail(error);
  AutomationRunner runner(e);
  int rc = RunScript(*host, o, runner);
  e.renderHook = nullptr;
  engine::UiSystem::Get().SetRenderer(nullptr);
  return rc;
}

int RunOffscreen(const AppOptions& options) {
  engine::PlatformOptions po;
  po.offscreen = true;
  po.vsync = false;
  if (options.width > 0) {
    po.width = options.width;
    po.height = options.height;
  }
  engine::SdlPlatform platform;
  std::string error;
  if (!platform.Open(po, error)) return Fail("cannot open the offscreen display: " + error);
  int rc = 0;
  {
    engine::GlRenderer renderer;
    if (!renderer.Init(error)) return Fail("cannot start the renderer: " + error);
    AppOptions o = options;
    o.width = platform.drawableWidth();
    o.height = platform.drawableHeight();
    auto host = AppHost::Create(o, error);
    if (!host) return Fail(error);
    engine::Engine& e = host->engine();
    AudioDump::Install(e, AudioDump::Mode::Offscreen);
    e.renderHook = [&] { renderer.Render(e.world(), e.screenWidth(), e.screenHeight()); };
    engine::UiSystem::Get().SetRenderer(&renderer);
    SlimeData opened;
    if (!OpenFirstSlime(*host, o, opened, error)) return Fail(error);
    AutomationRunner runner(e);
    // The back buffer keeps the last frame: offscreen runs never swap.
    runner.screenshot = [&](const std::filesystem::path& file, std::string& why) {
      return Screenshot(renderer, file, why);
    };
    rc = RunScript(*host, o, runner);
    e.renderHook = nullptr;
    engine::UiSystem::Get().SetRenderer(nullptr);
  }
  return rc;
}

int RunWindow(const AppOptions& options) {
  engine::PlatformOptions po;
  if (options.width > 0) {
    po.width = options.width;
    po.height = options.height;
  }
  engine::SdlPlatform platform;
  std::string error;
  if (!platform.Open(po, error))
    return Fail("cannot open a window: " + error + "\n(without a display, try --offscreen or --headless)");
  engine::GlRenderer renderer;
  if (!renderer.Init(error)) return Fail("cannot start the renderer: " + error);

  AppOptions o = options;
  o.width = platform.drawableWidth();
  o.height = platform.drawableHeight();
  auto host = AppHost::Create(o, error);
  if (!host) return Fail(error);
  engine::Engine& e = host->engine();
  AudioDump::Install(e, AudioDump::Mode::Window);
  e.renderHook = [&] { renderer.Render(e.world(), e.screenWidth(), e.screenHeight()); };
  engine::UiSystem::Get().SetRenderer(&renderer);

  SlimeData current;
  if (!OpenFirstSlime(*host, o, current, error)) return Fail(error);
  std::vector<SlimeData> playable = PlayableSlimes(*host);
  auto title = [&] {
    std::string t = "slimetoy - " + current.displayName + "   (keys 1-9: other slimes, hold Space: second finger)";
    SDL_SetWindowTitle(platform.window(), t.c_str());
  };
  title();

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!platform.quitRequested() && !e.quitRequested()) {
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    platform.PumpEvents(e.input(), float(dt));
    if (platform.resized()) e.SetScreenSize(platform.drawableWidth(), platform.drawableHeight());
    for (const engine::KeyPress& k : platform.keys()) {
      if (k.repeat) continue;
      if (k.keycode == SDLK_ESCAPE) e.RequestQuit();
      int index = k.keycode >= SDLK_1 && k.keycode <= SDLK_9 ? int(k.keycode - SDLK_1) : -1;
      if (index >= 0 && index < int(playable.size()) && playable[index].metaId != current.metaId) {
        CloseSlime(e);
        if (host->OpenSlime(playable[index], error)) {
          current = playable[index];
          title();
        } else {
          engine::Log::Error(error);
        }
      }
    }
    e.Frame(dt);
    platform.SwapBuffers();
    // Without vsync, pace to 60 frames per second instead of spinning.
    if (!platform.vsync()) std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
  e.renderHook = nullptr;
  engine::UiSystem::Get().SetRenderer(nullptr);
  e.Quit();
  return 0;
}
