#pragma once
// Runs an automation script against the engine: touches at screen positions, taps on
// UI objects, waits in simulated time at 60 frames per second, and JSON dumps of the
// state (including the window manager's view stacks and the tree of active objects).

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

class AutomationRunner {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  static constexpr size_t kMaxScriptBytes = 4 << 20;

  explicit AutomationRunner(engine::Engine& engine);

  // Reads and checks a script (a JSON array of steps). False with `error` when it is
  // unreadable or malformed; nothing runs then.
  bool LoadScript(const std::filesystem::path& file, std::string& error);
  bool SetScript(const nlohmann::json& steps, std::string& error);
  // Runs every step. False with `error` when a step fails (e.g. a dump cannot be written).
  bool Run(std::string& error);

  nlohmann::ordered_json Dump() const;
  bool WriteDump(const std::filesystem::path& file, std::string& error) const;

  // Frames keep pace with the wall clock (1/60 s each) instead of running flat out.
  bool realtime = false;

  // Presses one of the app's keys ({"key": "p"}) before the step's frame; false with
  // `error` for a key it does not know. Steps with keys fail while it is unset.
  std::function<bool(const std::string& key, std::string& error)> key;

  // Writes a PNG of the last rendered frame; set when the run renders for real.
  std::function<bool(const std::filesystem::path& file, std::string& error)> screenshot;

  // Extra dump sections added by other features: name -> filler.
  static void AddDumpSection(const std::string& name, std::function<nlohmann::ordered_json()> fill);

  // One frame with these touches (positions from the top-left corner).
  struct ScriptTouch {
    int id;
    engine::TouchPhase phase;
    engine::Vector2 position;
    float pressure;
  };
  void TouchFrame(const std::vector<ScriptTouch>& touches);
  void Frames(int count);
  // A press and a release (two frames) at the centre of the active UI object found by
  // path or name. False with `error` when there is no such object or it has no screen
  // rectangle.
  bool Tap(const std::string& object, std::string& error);
  // Frames until a view of that name is in a window's stack ({"waitFor": {"view":
  // "MainUI", "timeout": 60}}); false with `error` when `timeout` seconds of frames pass
  // without it.
  bool WaitForView(const std::string& view, double timeout, std::string& error);
  static bool ViewShown(const std::string& view);

  // Screen rectangle of a UI object in pixels from the top-left corner: x, y, width,
  // height. False for objects without a RectTransform.
  static bool ScreenRect(engine::GameObject* object, float screenHeight, float out[4]);

 private:
  std::vector<engine::Touch> HeldTouches(const std::vector<ScriptTouch>& given);
  void Step();  // one frame of kFrameSeconds with the touches already set
  engine::Engine& engine_;
  nlohmann::json steps_ = nlohmann::json::array();
  std::map<int, engine::Vector2> held_;  // fingers down, bottom-left pixels
  engine::LogCapture log_;
  std::chrono::steady_clock::time_point paceStart_;
  long long pacedFrames_ = -1;
};
