#pragma once
// The setup record as a built-in resource: "GameSetupDefaultConfig.asset", a JSON
// object with the fields of GameSetupConfig by name (a missing field keeps its default;
// a field of the wrong kind or an unknown one is an error). Loaded through
// engine::Resources once RegisterLoader ran. Main thread.

#include <memory>
#include <string>

#include "engine/resources/Asset.h"
#include "setup/GameSetupConfig.h"

namespace engine {
class Resources;
}

class GameSetupRawConfig : public engine::Asset {
 public:
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  GameSetupConfig record;

  // The record of a JSON text; null with `error` when it is not a record.
  static std::shared_ptr<GameSetupRawConfig> Parse(const std::string& text, std::string& error);
  // Teaches `resources` to load this kind from ".asset" files (unreadable or broken
  // files load as null, with an error line).
  static void RegisterLoader(engine::Resources& resources);
};
