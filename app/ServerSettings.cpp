#include "app/ServerSettings.h"

#include <regex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

namespace {

// Scheme and authority of an http(s) URL, then the rest (path, query, fragment).
const std::regex& UrlPattern() {
  static const std::regex re(R"(^(https?://[^/?#\s]+)([/?#].*)?$)", std::regex::icase);
  return re;
}

}  // namespace

bool PointSettingsAt(engine::Settings& settings, const std::string& base, std::string* error) {
  std::string origin = base;
  if (!origin.empty() && origin.back() == '/') origin.pop_back();
  // Scheme, host (a name, an IPv4 address or a bracketed IPv6 address) and an optional port.
  static const std::regex re(R"(^https?://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?$)");
  if (!std::regex_match(origin, re)) {
    if (error) *error = "\"" + base + "\" is not a server address like http://127.0.0.1:8765";
    return false;
  }
  std::vector<std::pair<std::string, std::string>> moved;
  for (auto it = settings.values().begin(); it != settings.values().end(); ++it) {
    if (!it.value().is_string()) continue;
    const std::string value = it.value().get<std::string>();
    std::smatch m;
    if (!std::regex_match(value, m, UrlPattern())) continue;
    moved.emplace_back(it.key(), origin + (m[2].matched ? m[2].str() : "/"));
  }
  for (auto& [key, url] : moved) settings.Set(key, url);
  return true;
}

void InstallNetworking(engine::Engine& engine) {
  if (engine.Service<engine::HttpClient>()) return;
  engine::HttpClient::Install(engine);
  engine::Log::Info("network: catalog at " + engine.settings().GetString("catalog.url"));
}
