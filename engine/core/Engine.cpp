/*
 * Drives the game from the real time passed to Frame: it turns that into scaled and unscaled
 * clocks, runs the hooks and the world's callbacks against them, and lets physics steps catch up
 * with game time. The Time and Screen facades read the same state through g_current, which the
 * constructor sets and the destructor clears, so they work only in between. Other threads hand
 * work over through Post, and DrainPosted runs it on the thread that calls Frame. Quit takes
 * effect once, whether called directly or by the destructor.
 */
#include "engine/core/Engine.h"

#include <cassert>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/prefs/FilePrefs.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/EngineComponents.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  assert(!g_current && "one engine at a time");
  g_current = this;
  std::error_code ec;
  if (!options_.persistentDataPath.empty()) {
    std::filesystem::create_directories(options_.persistentDataPath, ec);
    if (ec) Log::Error("Engine: cannot create the data folder " + options_.persistentDataPath.string() + ": " + ec.message());
  }
  tasks_ = std::make_unique<TaskScheduler>();
  settings_ = std::make_unique<Settings>();
  resources_ = std::make_unique<Resources>(options_.assetsRoot);
  registry_ = std::make_unique<ComponentRegistry>();
  RegisterEngineComponents(*registry_);
  prefs_ = std::make_unique<PlayerPrefs>(options_.persistentDataPath / options_.prefsFileName);
  filePrefs_ = std::make_unique<FilePrefs>(options_.persistentDataPath);
  physics_ = std::make_unique<Physics>();
  world_ = std::make_unique<World>();
}

Engine::~Engine() {
  if (!quitDone_) Quit();
  tasks_->StopAll();
  // Tearing down the world can run component code that starts tasks, so StopAll is called again
  // afterwards; services are still alive here for OnDestroy to use.
  world_.reset();
  tasks_->StopAll();
  beforeUpdateHooks.clear();
  lateFrameHooks.clear();
  renderHook = nullptr;
  pauseHooks.clear();
  quitHooks.clear();
  // Drops just the map's shares; serviceOrder_ still holds the services, so the pops below release
  // them newest first.
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  prefs_.reset();
  filePrefs_.reset();
  g_current = nullptr;
}

Engine& Engine::Get() {
  assert(g_current && "no engine");
  return *g_current;
}

Engine* Engine::TryGet() { return g_current; }

PlayerPrefs& PlayerPrefs::Current() { return Engine::Get().prefs(); }
FilePrefs& FilePrefs::Current() { return Engine::Get().filePrefs(); }

void Engine::SetScreenSize(int width, int height) {
  options_.screenWidth = width;
  options_.screenHeight = height;
}

void Engine::Post(std::function<void()> fn) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::DrainPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(postMutex_);
    // Swapping lets the functions run without the lock, so one may call Post itself; what it posts
    // waits for the next frame.
    batch.swap(posted_);
  }
  for (auto& fn : batch) fn();
}

void Engine::Frame(double realDelta) {
  // A broken platform clock (negative, NaN, infinite) must not poison game time.
  if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
  TimeState& t = time_;
  ++t.frameCount;
  t.realtime += realDelta;
  // With a maximum of 0.1 and a timeScale of 2, a 0.5 s hitch adds 0.5 to realtime, 0.1 to
  // unscaledTime and 0.2 to time.
  double clamped = std::min(realDelta, double(t.maximumDeltaTime));
  t.unscaledDeltaTime = float(clamped);
  t.unscaledTime += clamped;
  t.deltaTime = float(clamped * t.timeScale);
  t.time += clamped * t.timeScale;

  DrainPosted();
  for (auto& hook : beforeUpdateHooks) hook();

  world_->RunPendingStarts();
  world_->Update();
  tasks_->ResumeFrame(t.time, t.realtime, t.frameCount);

  PhysicsSteps();

  world_->LateUpdate();
  for (auto& hook : lateFrameHooks) hook();
  if (renderHook) renderHook();

  tasks_->ResumeEndOfFrame(t.frameCount);
  input_.EndFrame();
  world_->FlushDestroyed();
  std::string scene;
  // Loading comes last so that scene objects are not destroyed while this frame's callbacks are
  // still running.
  if (world_->TakePendingSceneLoad(scene)) LoadSceneNow(scene);
}

void Engine::PhysicsSteps() {
  TimeState& t = time_;
  if (t.fixedDeltaTime <= 0) return;
  const double step = t.fixedDeltaTime;
  int steps = 0;
  // The small tolerance keeps float frame times such as 0.02 from missing a step.
  while (t.fixedTime + step <= t.time + 1e-9) {
    // With fixedTime 1.0, time 1.35 and step 0.1 the backlog is 0.35; fmod keeps 0.05, so
    // fixedTime becomes 1.3 and less than one step stays owed.
    if (steps == t.maxStepsPerFrame) {
      // Drop the backlog instead of catching up without bound.
      t.fixedTime = t.time - std::fmod(t.time - t.fixedTime, step);
      break;
    }
    t.fixedTime += step;
    ++steps;
    ++t.fixedStepCount;
    t.inFixedTimeStep = true;
    float frameDelta = t.deltaTime;
    // Time::deltaTime() reads this field, so FixedUpdate sees the step length; the frame's value
    // is put back for LateUpdate.
    t.deltaTime = t.fixedDeltaTime;
    world_->RunPendingStarts();
    world_->FixedUpdate();
    physics_->Step(t.fixedDeltaTime);
    t.deltaTime = frameDelta;
    t.inFixedTimeStep = false;
  }
}

void Engine::RunFor(double seconds, double fps) {
  double dt = 1.0 / fps;
  // Rounded, since 0.29 s at 100 fps multiplies to just under 29 and truncation would lose a
  // frame.
  int frames = int(std::llround(seconds * fps));
  for (int i = 0; i < frames; ++i) Frame(dt);
}

void Engine::LoadSceneNow(const std::string& name) {
  world_->DestroySceneObjects();
  world_->SetActiveSceneName(name);
  if (auto scene = resources_->Load<Template>("Scenes/" + name))
    InstantiateScene(*scene);
  else
    Log::Warning("Engine: no scene file for '" + name + "'; the scene starts empty");
}

void Engine::SetPaused(bool paused) {
  world_->ApplicationPause(paused);
  for (auto& h : pauseHooks) h(paused);
}

void Engine::SetFocused(bool focused) { world_->ApplicationFocus(focused); }

void Engine::Quit() {
  if (quitDone_) return;
  // Set first, so a Quit call from a callback or hook returns at once; prefs are saved last to
  // include what those wrote.
  quitDone_ = true;
  world_->ApplicationQuit();
  for (auto& h : quitHooks) h();
  prefs_->Save();
}

int Screen::width() { return Engine::Get().screenWidth(); }
int Screen::height() { return Engine::Get().screenHeight(); }
float Screen::dpi() { return Engine::Get().dpi(); }

float Time::deltaTime() { return Engine::Get().time().deltaTime; }
float Time::unscaledDeltaTime() {
  auto& t = Engine::Get().time();
  return t.inFixedTimeStep ? t.fixedDeltaTime : t.unscaledDeltaTime;
}
float Time::time() {
  auto& t = Engine::Get().time();
  return float(t.inFixedTimeStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return float(Engine::Get().time().unscaledTime); }
float Time::realtimeSinceStartup() { return float(Engine::Get().time().realtime); }
float Time::fixedDeltaTime() { return Engine::Get().time().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float s) { Engine::Get().time().fixedDeltaTime = s; }
float Time::timeScale() { return Engine::Get().time().timeScale; }
// NaN fails s > 0, so it becomes 0 as negative and infinite values do, and game time stands still.
void Time::SetTimeScale(float s) { Engine::Get().time().timeScale = s > 0 && std::isfinite(s) ? s : 0; }
int Time::frameCount() { return Engine::Get().time().frameCount; }
bool Time::inFixedTimeStep() { return Engine::Get().time().inFixedTimeStep; }

}  // namespace engine
