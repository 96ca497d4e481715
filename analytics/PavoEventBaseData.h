#pragma once
// The common device and user data of the event SDK: filled once at initialization and
// copied into every batch, where its fields come first, in declaration order.

#include <string>

#include <nlohmann/json.hpp>

#include "analytics/PavoEventJsonWriter.h"

namespace PavoEventSystem {

struct PavoEventBaseData {
  std::string bundle_id;
  std::string app_name;
  std::string platform;
  std::string app_version;
  std::string os_version;
  std::string session;
  std::string init_time;
  std::string time;  // set on a batch just before each send
  bool wifi = false;
  std::string country_code;
  std::string user_id;
  std::string appsflyer_device_id;
  std::string customer_user_id;
  std::string user_group;
  std::string device_type;
  std::string android_id;
  std::string gaid;
  std::string ad_sdk_version;

  // The fields in declaration order, as members of the object being written.
  void WriteFields(PavoEventJsonWriter& writer) const;
  // Fields present with the right kind of value are taken; the others keep their value.
  void ReadFields(const nlohmann::ordered_json& object);
  // Every field but `time`; `platform` lower-cased.
  void CopyCommonInto(PavoEventBaseData& batch) const;
};

}  // namespace PavoEventSystem
