#pragma once
// The engine instance: owns the world, clock, input, resources, physics, both preference
// stores and task scheduler, and runs the frame. One engine exists at a time; static
// facades (Time, Input, Resources::Current, ...) reach it through Engine::Get().
//
// Frame (Engine::Frame), in this order:
//   1. main-thread queue (work posted from other threads)
//   2. input is as fed by the platform or the automation driver
//   3. Start of new components, then Update
//   4. task pass (waits that are over resume)
//   5. physics steps from the accumulator (Start of new components, FixedUpdate,
//      physics step with collision reports), at most maxStepsPerFrame
//   6. LateUpdate
//   7. late-frame hooks (tweens)
//   8. render hook
//   9. end-of-frame tasks, deferred destruction, scene load

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class Resources;
class Physics;
class PlayerPrefs;
class FilePrefs;
class ComponentRegistry;
class Settings;

struct EngineOptions {
  std::filesystem::path assetsRoot;
  std::filesystem::path persistentDataPath;  // created when missing
  int screenWidth = 750;
  int screenHeight = 1334;
  float dpi = 326;
  std::string prefsFileName = "prefs.json";
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();  // OnApplicationQuit (unless Quit ran), saves preferences, frees the world
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static Engine* TryGet();

  World& world() { return *world_; }
  TaskScheduler& tasks() { return *tasks_; }
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  Resources& resources() { return *resources_; }
  Physics& physics() { return *physics_; }
  PlayerPrefs& prefs() { return *prefs_; }
  // The file-backed store of "PlayerPrefs.txt" in the data folder; written only when
  // flushed (see FilePrefs), never by the engine itself.
  FilePrefs& filePrefs() { return *filePrefs_; }
  ComponentRegistry& registry() { return *registry_; }
  Settings& settings() { return *settings_; }
  const std::filesystem::path& persistentDataPath() const { return options_.persistentDataPath; }
  const std::filesystem::path& assetsRoot() const { return options_.assetsRoot; }

  int screenWidth() const { return options_.screenWidth; }
  int screenHeight() const { return options_.screenHeight; }
  float dpi() const { return options_.dpi; }
  void SetScreenSize(int width, int height);

  // One frame of `realDeltaSeconds` of real time (negative or not finite counts as 0).
  void Frame(double realDeltaSeconds);
  // Frames of 1/fps seconds until `seconds` of real time have passed.
  void RunFor(double seconds, double fps = 60);
  // Loads a scene right away (outside the frame loop).
  void LoadSceneNow(const std::string& name);

  void SetPaused(bool paused);    // OnApplicationPause
  void SetFocused(bool focused);  // OnApplicationFocus
  void Quit();                    // OnApplicationQuit, then saves preferences
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Thread-safe: `fn` runs on the main thread at the start of the next frame.
  void Post(std::function<void()> fn);

  // Subsystems that join the frame (tweens, renderer, network pump).
  std::vector<std::function<void()>> beforeUpdateHooks;  // after the main-thread queue
  std::vector<std::function<void()>> lateFrameHooks;     // after LateUpdate
  std::function<void()> renderHook;
  std::vector<std::function<void(bool)>> pauseHooks;
  std::vector<std::function<void()>> quitHooks;

  // Engine-wide services (HTTP client, audio, tweens, ...) by type. The engine owns
  // them; they outlive the world (components may still call them in OnDestroy) and
  // are destroyed in reverse order of installation.
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T* InstallService(std::shared_ptr<T> service) {
    T* raw = service.get();
    services_[std::type_index(typeid(T))] = service;
    serviceOrder_.push_back(std::move(service));
    return raw;
  }

 private:
  void DrainPosted();
  void PhysicsSteps();

  EngineOptions options_;
  TimeState time_;
  InputState input_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<ComponentRegistry> registry_;
  std::unique_ptr<PlayerPrefs> prefs_;
  std::unique_ptr<FilePrefs> filePrefs_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<World> world_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  bool quitDone_ = false;
  bool quitRequested_ = false;
};

// Static facade over the screen of the current engine.
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
};

}  // namespace engine
