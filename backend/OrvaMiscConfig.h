#pragma once
// Small game parameters of the remote configuration ("misc_config"). Member names are
// the JSON names; a key absent from the JSON keeps the default written here.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace OrvaClient {

class OrvaMiscConfig {
 public:
  int event_open_level = 0;
  int free_stars = 0;
  int save_life_times = 2;
  std::string feedback_email;
  // Share in percent (0..100) of the ad SDKs' internal events that are sent.
  int ad_sdk_event_percentage = 0;

  // Reads the section; None (and `error` set, naming the key) on a wrong JSON kind.
  static std::optional<OrvaMiscConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr);
};

}  // namespace OrvaClient
