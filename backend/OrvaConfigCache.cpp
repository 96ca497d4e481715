/*
 * New settings enter as text through setConfig, which checks the size, parses the JSON and builds
 * a configuration before calling ReloadConfig. A failure at any of these steps returns first, so
 * the current configuration is untouched. ReloadConfig swaps the shared pointer under the mutex
 * and then notifies the observers.
 */
#include "backend/OrvaConfigCache.h"

#include <vector>

#include "engine/util/Log.h"

namespace OrvaClient {

OrvaConfigCache::OrvaConfigCache() : config(std::make_shared<OrvaRemoteConfig>()) {}

OrvaConfigCache& OrvaConfigCache::Instance() { return engine::Singleton<OrvaConfigCache>::Instance(); }

std::shared_ptr<const OrvaRemoteConfig> OrvaConfigCache::RemoteConfig() const {
  std::lock_guard lock(mutex_);
  return config;
}

void OrvaConfigCache::ReloadConfig(std::shared_ptr<OrvaRemoteConfig> newConfig) {
  if (!newConfig) return;
  // A copy, so an observer that removes itself does not disturb the loop below. The mutex is not
  // recursive: calling observers under it would deadlock on RemoteConfig.
  std::vector<Observer> observers;
  {
    std::lock_guard lock(mutex_);
    config = std::move(newConfig);
    observers.reserve(configReLoadedObservers.size());
    for (const auto& [id, fn] : configReLoadedObservers) observers.push_back(fn);
  }
  engine::Log::Info("did reload config");
  // Called unlocked so observers may read the config or (un)register.
  for (const auto& fn : observers) {
    if (fn) fn();
  }
}

OrvaConfigCache::ObserverId OrvaConfigCache::AddConfigReLoadedObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  // Ids count up from 1 and are not reused, so a stale id cannot remove a newer observer.
  ObserverId id = nextObserverId_++;
  configReLoadedObservers.emplace(id, std::move(observer));
  return id;
}

void OrvaConfigCache::RemoveConfigReLoadedObserver(ObserverId id) {
  std::lock_guard lock(mutex_);
  configReLoadedObservers.erase(id);
}

std::string OrvaConfigCache::setConfig(const std::string& json) {
  // Exactly 4,194,304 bytes still pass. Above that only the size is logged, not the text.
  if (json.size() > kMaxConfigBytes) {
    std::string error = "set_config: configuration of " + std::to_string(json.size()) + " bytes is too large";
    engine::Log::Info("Did Set Config (" + std::to_string(json.size()) + " bytes)");
    engine::Log::Error(error);
    return error;
  }
  engine::Log::Info("Did Set Config " + json);
  // The false turns off exceptions, so bad JSON comes back as a discarded value.
  nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded()) {
    std::string error = "set_config: malformed JSON";
    engine::Log::Error(error);
    return error;
  }
  std::string detail;
  auto next = OrvaRemoteConfig::FromJson(parsed, &detail);
  if (!next) {
    std::string error = "set_config: " + detail;
    engine::Log::Error(error);
    return error;
  }
  ReloadConfig(std::move(next));
  return "complete";
}

}  // namespace OrvaClient
