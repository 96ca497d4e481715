#include "analytics/PavoEventBaseData.h"

#include <cctype>

#include "analytics/PavoEventModelFields.h"

namespace PavoEventSystem {

void PavoEventBaseData::WriteFields(PavoEventJsonWriter& w) const {
  w.Field("bundle_id", bundle_id);
  w.Field("app_name", app_name);
  w.Field("platform", platform);
  w.Field("app_version", app_version);
  w.Field("os_version", os_version);
  w.Field("session", session);
  w.Field("init_time", init_time);
  w.Field("time", time);
  w.Field("wifi", wifi);
  w.Field("country_code", country_code);
  w.Field("user_id", user_id);
  w.Field("appsflyer_device_id", appsflyer_device_id);
  w.Field("customer_user_id", customer_user_id);
  w.Field("user_group", user_group);
  w.Field("device_type", device_type);
  w.Field("android_id", android_id);
  w.Field("gaid", gaid);
  w.Field("ad_sdk_version", ad_sdk_version);
}

void PavoEventBaseData::ReadFields(const nlohmann::ordered_json& o) {
  using ModelFields::Read;
  Read(o, "bundle_id", bundle_id);
  Read(o, "app_name", app_name);
  Read(o, "platform", platform);
  Read(o, "app_version", app_version);
  Read(o, "os_version", os_version);
  Read(o, "session", session);
  Read(o, "init_time", init_time);
  Read(o, "time", time);
  Read(o, "wifi", wifi);
  Read(o, "country_code", country_code);
  Read(o, "user_id", user_id);
  Read(o, "appsflyer_device_id", appsflyer_device_id);
  Read(o, "customer_user_id", customer_user_id);
  Read(o, "user_group", user_group);
  Read(o, "device_type", device_type);
  Read(o, "android_id", android_id);
  Read(o, "gaid", gaid);
  Read(o, "ad_sdk_version", ad_sdk_version);
}

void PavoEventBaseData::CopyCommonInto(PavoEventBaseData& batch) const {
  std::string keepTime = std::move(batch.time);
  batch = *this;
  batch.time = std::move(keepTime);
  for (char& c : batch.platform) c = char(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace PavoEventSystem
