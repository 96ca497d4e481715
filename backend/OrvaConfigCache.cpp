#include "backend/OrvaConfigCache.h"

#include <vector>

#include "engine/util/JsonParse.h"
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
  auto fail = [](std::string error) {
    engine::Log::Error(error);
    return error;
  };
  const std::string size = std::to_string(json.size()) + " bytes";
  if (json.size() > kMaxConfigBytes) {
    engine::Log::Info("Did Set Config (" + size + ")");
    return fail("set_config: configuration of " + size + " is too large");
  }
  std::string why;
  std::optional<nlohmann::json> parsed = engine::ParseJson(json, &why);
  if (!parsed) {
    engine::Log::Info("Did Set Config (" + size + " that are not JSON)");
    return fail("set_config: malformed JSON (" + why + ")");
  }
  nlohmann::json shown = *parsed;
  if (OrvaRemoteConfig::RedactSecrets(shown))
    engine::Log::Info("Did Set Config " + shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  else
    engine::Log::Info("Did Set Config " + json);
  std::string detail;
  auto next = OrvaRemoteConfig::FromJson(*parsed, &detail);
  if (!next) return fail("set_config: " + detail);
  ReloadConfig(std::move(next));
  return "complete";
}

}  // namespace OrvaClient
