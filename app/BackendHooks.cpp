/*
 * Adds a "backend" section to automation dumps with the login state, the current user and the
 * network requests made. The values are read from the shared backend objects when a dump is
 * written, not at installation.
 */
#include "app/BackendHooks.h"

#include <nlohmann/json.hpp>

#include "app/AutomationRunner.h"
#include "backend/NetworkManager.h"
#include "backend/OrvaUserInfoCache.h"

namespace {

using nlohmann::ordered_json;

ordered_json BackendSection() {
  ordered_json out;
  OrvaClient::OrvaUserInfoCache& users = OrvaClient::OrvaUserInfoCache::Instance();
  out["is_login"] = users.is_login();
  out["server_time_upon_first_login"] = users.ServerTimeUponFirstLogin();
  out["user"] = users.CurrentUser().ToJson();
  // Starts as an array, so a run without requests shows [] and not null. An entry with an empty
  // route shows its full uri under "route".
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

void InstallBackendHooks(engine::Engine&) { AutomationRunner::AddDumpSection("backend", BackendSection); }
