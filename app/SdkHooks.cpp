/*
 * Registers FacebookInit's type and adds two dump sections whose callbacks read the current
 * configuration and call log when they run.
 */
#include "app/SdkHooks.h"

#include "analytics/FacebookInit.h"
#include "app/AutomationRunner.h"
#include "backend/OrvaConfigCache.h"
#include "engine/core/Engine.h"
#include "sandbox/AnalyticsCallLog.h"

using nlohmann::ordered_json;

void InstallSdkHooks() {
  FacebookInit::RegisterType();
  AutomationRunner::AddDumpSection("config", [] {
    ordered_json config = OrvaClient::OrvaConfigCache::Instance().RemoteConfig()->ToJson();
    // Masks this JSON copy, so the configuration in use keeps its values.
    OrvaClient::OrvaRemoteConfig::RedactSecrets(config);
    return config;
  });
  AutomationRunner::AddDumpSection("analytics", [] {
    ordered_json calls = ordered_json::array();
    engine::Engine* e = engine::Engine::TryGet();
    // Without an engine or a call log the section is an empty array.
    if (AnalyticsCallLog* log = e ? e->Service<AnalyticsCallLog>() : nullptr)
      for (const ordered_json& call : log->calls()) calls.push_back(call);
    return calls;
  });
}
