/*
 * Reads one string setting from the running engine, or from defaults.
 */
#include "backend/BackendSettings.h"

#include "engine/core/Engine.h"
#include "engine/util/Settings.h"

namespace BackendSettings {

std::string Get(const std::string& key) {
  if (engine::Engine* e = engine::Engine::TryGet()) return e->settings().GetString(key);
  // Built on first use, then kept.
  static const engine::Settings defaults;
  return defaults.GetString(key);
}

}  // namespace BackendSettings
