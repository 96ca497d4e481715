#pragma once
// "ow_config" of the remote configuration: offer walls by name. Not read by this app.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OfferConfig {
 public:
  std::string app_id;
  std::string client_secret;
  bool enable = false;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("app_id", self.app_id);
    field("client_secret", self.client_secret);
    field("enable", self.enable);
  }
};

class OrvaOwConfig {
 public:
  // Offer-wall name -> its settings.
  std::map<std::string, OfferConfig> offerwall_list;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("offerwall_list", self.offerwall_list);
  }

  static std::optional<OrvaOwConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaOwConfig>(object, "ow_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
