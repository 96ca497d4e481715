#pragma once
// The app's audio for a run: installs the engine's audio system with the backend
// that fits the run, lets the app's pause mute it, and adds the "audio" section to
// automation dumps:
//   {"backend": "recording", "muted": false, "dropped": 0,
//    "events": [{"time": 1.25, "what": "play", "clip": "cloud_1", "loop": false,
//                "pan": -0.4, "volume": 1}, ...]}
// listing every play and stop of a voice in order (time: game seconds).

#include <nlohmann/json.hpp>

namespace engine {
class AudioSystem;
class Engine;
}  // namespace engine

class AudioDump {
 public:
  enum class Mode {
    Headless,   // recording backend
    Offscreen,  // SDL with the "dummy" driver (an SDL_AUDIODRIVER setting wins)
    Window,     // SDL with the system's driver
  };

  // When the SDL device cannot be opened the run records instead, with a warning.
  static engine::AudioSystem* Install(engine::Engine& engine, Mode mode);
  // The dump section for the current engine's audio system (null without one).
  static nlohmann::ordered_json Section();
};
