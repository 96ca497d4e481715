#pragma once
// The app's current remote configuration. It starts as a default configuration
// (defaults are in force until the first login reply) and is replaced whole by
// ReloadConfig. Thread-safe; observers run on the thread that reloads, outside the
// cache's lock, in the order they were added.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backend/OrvaRemoteConfig.h"
#include "engine/core/Singleton.h"

namespace OrvaClient {

class OrvaConfigCache {
 public:
  using Observer = std::function<void()>;
  using ObserverId = int64_t;

  // Name of the message whose handler is setConfig.
  static constexpr const char* kSetConfigMessage = "set_config";
  // setConfig refuses texts above this size.
  static constexpr size_t kMaxConfigBytes = OrvaRemoteConfig::kMaxJsonBytes;

  // The process-wide cache, created on first use.
  static OrvaConfigCache& Instance();

  // The current configuration; never null. Holders keep theirs across reloads.
  std::shared_ptr<const OrvaRemoteConfig> RemoteConfig() const;

  // Makes `config` current, logs "did reload config" and calls every observer. A null
  // `config` is ignored: the current configuration stays and no observer is called.
  void ReloadConfig(std::shared_ptr<OrvaRemoteConfig> config);

  // `observer` is called after each reload. Returns the id for removal.
  ObserverId AddConfigReLoadedObserver(Observer observer);
  // Unknown ids are ignored. An observer removed during a reload may still be called
  // by that reload.
  void RemoveConfigReLoadedObserver(ObserverId id);

  // The "set_config" handler (see OrvaMessageCenter): logs "Did Set Config <json>",
  // reads the JSON (absent fields keep their defaults) and reloads with it; returns
  // "complete". Credential values are shown as "***" in the log line. Malformed JSON,
  // JSON nested too deeply or a value of the wrong kind is logged as an error, the
  // current configuration stays, and the error text is returned instead of "complete".
  std::string setConfig(const std::string& json);

 private:
  friend class engine::Singleton<OrvaConfigCache>;
  OrvaConfigCache();

  mutable std::mutex mutex_;
  std::shared_ptr<const OrvaRemoteConfig> config;
  std::map<ObserverId, Observer> configReLoadedObservers;
  ObserverId nextObserverId_ = 1;
};

}  // namespace OrvaClient
