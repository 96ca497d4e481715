#pragma once
// The remote configuration carried by the backend's login reply (and the "set_config"
// message). Member names are the JSON names. A section absent from the JSON keeps
// its defaults; sections are never merged with an older configuration.
//
// Modelled sections: switchers_config, misc_config. The others are kept as their raw
// JSON objects (empty object by default) so that nothing the backend sends is lost.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/OrvaMiscConfig.h"
#include "backend/OrvaSwitcherConfig.h"

namespace OrvaClient {

class OrvaRemoteConfig {
 public:
  // Every section with its defaults; switchers_config is a default block.
  OrvaRemoteConfig();

  nlohmann::json ads_display_config = nlohmann::json::object();
  nlohmann::json native_ads_config = nlohmann::json::object();
  nlohmann::json video_config = nlohmann::json::object();
  nlohmann::json interstitial_ads_config = nlohmann::json::object();
  nlohmann::json banner_config = nlohmann::json::object();
  nlohmann::json ow_config = nlohmann::json::object();
  // Null when the JSON gives the block as null; readers treat null as "no block".
  std::shared_ptr<OrvaSwitcherConfig> switchers_config;
  OrvaMiscConfig misc_config;
  nlohmann::json ui_params_config = nlohmann::json::object();
  nlohmann::json bonus_config = nlohmann::json::object();

  // Reads a configuration object. Absent keys keep their defaults; null
  // switchers_config gives a null block; null for any other section keeps its
  // defaults; unknown keys are ignored. A value of the wrong JSON kind (a section
  // that is not an object, a field of the wrong kind) fails: returns null and sets
  // `error` naming the section and key.
  static std::shared_ptr<OrvaRemoteConfig> FromJson(const nlohmann::json& json, std::string* error = nullptr);
};

}  // namespace OrvaClient
