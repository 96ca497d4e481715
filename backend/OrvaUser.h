/*
 * Holds the user record and the coin change entry as plain data, with VisitFields pairing members
 * with their JSON keys. Reading and writing both go through OrvaConfigJson, so a new member needs
 * a line in that list to take part in either.
 */
#pragma once
// The backend's user record. Member names are the JSON names.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaUser {
 public:
  std::string user_id;  // empty before the first login
  std::string name;
  std::string user_name;
  int coins = 0;
  std::string country_code;
  std::string email;
  std::string device_token;
  std::string ut;  // user type
  int first_signup_user = 0;
  std::string custom_group;  // A/B group, "group_1" .. "group_4"
  int timezone = 0;

  // `Self` is deduced, so one list serves a const record being written and a mutable one being
  // read. OrvaUserInfoCache also saves this JSON on the device, so after a key is renamed, a value
  // saved under the old key is no longer found.
  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("user_id", self.user_id);
    field("name", self.name);
    field("user_name", self.user_name);
    field("coins", self.coins);
    field("country_code", self.country_code);
    field("email", self.email);
    field("device_token", self.device_token);
    field("ut", self.ut);
    field("first_signup_user", self.first_signup_user);
    field("custom_group", self.custom_group);
    field("timezone", self.timezone);
  }

  static std::optional<OrvaUser> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaUser>(object, "user", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

// One entry of a coin change list.
class OrvaUserCoinsChangeItem {
 public:
  int64_t coins_count_change = 0;
  std::string reason;
  int64_t timestamp = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("coins_count_change", self.coins_count_change);
    field("reason", self.reason);
    field("timestamp", self.timestamp);
  }
};

}  // namespace OrvaClient
