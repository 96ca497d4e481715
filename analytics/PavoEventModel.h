#pragma once
// The records of the event SDK's three channels. Each writes its fields in declaration
// order, the base fields first; every field is always written (text never set as "").
// Reading takes the fields present with the right kind of value and leaves the others
// at their defaults, so a stored batch of an older build still loads.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/PavoEventJsonWriter.h"

namespace PavoEventSystem {

struct PavoEventModel {
  std::string event_name;
  std::string time;
  int32_t custom_local_event_id = 0;
  int64_t milisecs_in_session = 0;

 protected:
  void WriteBaseFields(PavoEventJsonWriter& writer) const;
  void ReadBaseFields(const nlohmann::ordered_json& object);
};

struct PavoMonetizationEventModel : PavoEventModel {
  static constexpr const char* kTypeName = "PavoEventSystem.PavoMonetizationEventModel";

  std::string ad_platform;
  std::string placement_key;
  std::string placement_id;
  std::string place;
  bool received_reward = false;
  double price = 0;
  std::string currency_code;
  std::string product_id;
  std::string product_name;
  std::string service;
  std::string receipt;
  std::string order_number;

  void WriteJson(PavoEventJsonWriter& writer) const;
  static PavoMonetizationEventModel FromJson(const nlohmann::ordered_json& object);
};

struct PavoAdSDKInternalEventModel : PavoEventModel {
  static constexpr const char* kTypeName = "PavoEventSystem.PavoAdSDKInternalEventModel";

  std::string ad_format;
  std::string ad_platform;
  std::string placement_key;
  std::string placement_id;
  int32_t placement_order = 0;
  std::string error_code;  // never filled
  std::string error_message;
  std::string place;
  std::string top_ready_placement_id;
  int64_t ms_interval_since_sdk_launch = 0;
  std::string try_play_result;
  int32_t fillth_in_platform_since_launch = 0;
  int32_t fillth_since_launch = 0;
  std::string ad_config;
  std::string request_ids;
  int64_t retention_time = 0;
  bool received_reward = false;

  void WriteJson(PavoEventJsonWriter& writer) const;
  static PavoAdSDKInternalEventModel FromJson(const nlohmann::ordered_json& object);
};

struct PavoBehaviorEventModel : PavoEventModel {
  static constexpr const char* kTypeName = "PavoEventSystem.PavoBehaviorEventModel";

  void WriteJson(PavoEventJsonWriter& writer) const;
  static PavoBehaviorEventModel FromJson(const nlohmann::ordered_json& object);
};

}  // namespace PavoEventSystem
