#pragma once
// The app's file-backed preferences for a run: makes sure the object that flushes
// "PlayerPrefs.txt" (on quit, pause and focus gained) exists from the start, and adds
// the "filePrefs" section to automation dumps: every readable entry of the file store
// in file order,
//   {"kInUseRecorderKeymix": {"type": "System.Int32", "value": 1}, ...}
// with "type" one of "System.String", "System.Int32", "System.Boolean", "System.Single",
// "System.Int64". Floats show as their shortest text reads (0.1, not 0.100000001...),
// infinities and NaN as null; text that is not UTF-8 with replacement characters.

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

class PrefsDump {
 public:
  static void Install(engine::Engine& engine);
  // The dump section for the current engine's file store (null without an engine).
  static nlohmann::ordered_json Section();
};
