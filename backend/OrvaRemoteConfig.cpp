/*
 * Builds a complete configuration from one JSON object, or nothing at all. Raw sections are copied
 * after an object check, while the switch block and the misc section go through their own
 * FromJson. Each step writes its message to the shared err, and the first failure ends the read
 * through the fail lambda, dropping the partly filled config.
 */
#include "backend/OrvaRemoteConfig.h"

namespace OrvaClient {
namespace {

bool ReadRaw(const nlohmann::json& root, const char* key, nlohmann::json& out, std::string& error) {
  auto it = root.find(key);
  // Absent and null both count as success and leave out untouched, so the default empty object
  // stays.
  if (it == root.end() || it->is_null()) return true;
  if (!it->is_object()) {
    error = std::string(key) + ": must be an object";
    return false;
  }
  out = *it;
  return true;
}

}  // namespace

OrvaRemoteConfig::OrvaRemoteConfig() : switchers_config(std::make_shared<OrvaSwitcherConfig>()) {}

std::shared_ptr<OrvaRemoteConfig> OrvaRemoteConfig::FromJson(const nlohmann::json& json, std::string* error) {
  std::string err;
  // Captures err by reference, so it reports whatever the failing step wrote just before the call.
  auto fail = [&]() -> std::shared_ptr<OrvaRemoteConfig> {
    if (error) *error = err;
    return nullptr;
  };
  if (!json.is_object()) {
    err = "remote config: must be an object";
    return fail();
  }

  auto config = std::make_shared<OrvaRemoteConfig>();
  // Each pair ties a JSON key to the address of its member, so ReadRaw writes straight into
  // config.
  for (auto [key, field] : {std::pair{"ads_display_config", &config->ads_display_config},
                            std::pair{"native_ads_config", &config->native_ads_config},
                            std::pair{"video_config", &config->video_config},
                            std::pair{"interstitial_ads_config", &config->interstitial_ads_config},
                            std::pair{"banner_config", &config->banner_config},
                            std::pair{"ow_config", &config->ow_config},
                            std::pair{"ui_params_config", &config->ui_params_config},
                            std::pair{"bonus_config", &config->bonus_config}}) {
    if (!ReadRaw(json, key, *field, err)) return fail();
  }

  if (auto it = json.find("switchers_config"); it != json.end()) {
    // Null must be handled apart from an absent key: it replaces the default block made by the
    // constructor, while an absent key keeps that block.
    if (it->is_null()) {
      config->switchers_config = nullptr;
    } else {
      auto block = OrvaSwitcherConfig::FromJson(*it, &err);
      if (!block) return fail();
      config->switchers_config = std::make_shared<OrvaSwitcherConfig>(std::move(*block));
    }
  }

  if (auto it = json.find("misc_config"); it != json.end() && !it->is_null()) {
    auto misc = OrvaMiscConfig::FromJson(*it, &err);
    if (!misc) return fail();
    config->misc_config = std::move(*misc);
  }
  return config;
}

}  // namespace OrvaClient
