#pragma once
// Runs an automation script against the engine: touches at screen positions, waits in
// simulated time at 60 frames per second, and JSON dumps of the state.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

 private:
  std::vector<engine::Touch> HeldTouches(const std::vector<ScriptTouch>& given);
  engine::Engine& engine_;
  nlohmann::json steps_ = nlohmann::json::array();
  std::map<int, engine::Vector2> held_;  // fingers down, bottom-left pixels
  engine::LogCapture log_;
};
