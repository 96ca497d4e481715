#pragma once
// Small game parameters of the remote configuration ("misc_config"). Member names are
// the JSON names; a key absent from the JSON keeps the default written here.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaMiscConfig {
 public:
  int event_open_level = 0;
  int free_stars = 0;
  int save_life_times = 2;
  std::string feedback_email;
  // Share in percent (0..100) of the ad SDKs' internal events that are sent.
  int ad_sdk_event_percentage = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("event_open_level", self.event_open_level);
    field("free_stars", self.free_stars);
    field("save_life_times", self.save_life_times);
    field("feedback_email", self.feedback_email);
    field("ad_sdk_event_percentage", self.ad_sdk_event_percentage);
  }

  // Reads the section; None (and `error` set, naming the key) on a wrong JSON kind.
  static std::optional<OrvaMiscConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaMiscConfig>(object, "misc_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
