#include "app/BackendHooks.h"

#include <nlohmann/json.hpp>

#include "app/AutomationRunner.h"
#include "backend/BackendSettings.h"
#include "backend/Client.h"
#include "backend/NetworkManager.h"
#include "backend/OrvaUserInfoCache.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace {

using nlohmann::ordered_json;

ordered_json BackendSection() {
  ordered_json out;
  OrvaClient::OrvaUserInfoCache& users = OrvaClient::OrvaUserInfoCache::Instance();
  out["is_login"] = users.is_login();
  out["server_time_upon_first_login"] = users.ServerTimeUponFirstLogin();
  out["user"] = users.CurrentUser().ToJson();
  ordered_json requests = ordered_json::array();
  for (const auto& r : OrvaNetwork::NetworkManager::Instance().requests())
    requests.push_back({{"tag", r.tag},
                        {"method", r.method},
                        {"name", r.name},
                        {"route", r.route.empty() ? r.uri : r.route},
                        {"outcome", r.outcome}});
  out["requests"] = requests;
  return out;
}

}  // namespace

void InstallBackendHooks(engine::Engine& engine) {
  AutomationRunner::AddDumpSection("backend", BackendSection);
  if (!engine.settings().GetBool(BackendSettings::kLoginOnStart)) return;
  std::string clientName = engine.settings().GetString(BackendSettings::kClientName);
  engine.Post([clientName] {
    OrvaClient::Client::SetClientName(clientName);
    OrvaClient::Client::Login(
        [](const OrvaClient::LoginAPIOutput&) {
          engine::Log::Info("backend: logged in as " + OrvaClient::OrvaUserInfoCache::Instance().CurrentUser().user_id);
        },
        [](const OrvaNetwork::NetworkError& error) {
          engine::Log::Warning("backend: the login failed: " + error.ToString());
        });
  });
}
