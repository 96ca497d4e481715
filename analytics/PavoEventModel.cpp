#include "analytics/PavoEventModel.h"

#include "analytics/PavoEventModelFields.h"

namespace PavoEventSystem {

using ModelFields::Read;

void PavoEventModel::WriteBaseFields(PavoEventJsonWriter& w) const {
  w.Field("event_name", event_name);
  w.Field("time", time);
  w.Field("custom_local_event_id", custom_local_event_id);
  w.Field("milisecs_in_session", milisecs_in_session);
}

void PavoEventModel::ReadBaseFields(const nlohmann::ordered_json& o) {
  Read(o, "event_name", event_name);
  Read(o, "time", time);
  Read(o, "custom_local_event_id", custom_local_event_id);
  Read(o, "milisecs_in_session", milisecs_in_session);
}

void PavoMonetizationEventModel::WriteJson(PavoEventJsonWriter& w) const {
  w.BeginObject();
  WriteBaseFields(w);
  w.Field("ad_platform", ad_platform);
  w.Field("placement_key", placement_key);
  w.Field("placement_id", placement_id);
  w.Field("place", place);
  w.Field("received_reward", received_reward);
  w.Field("price", price);
  w.Field("currency_code", currency_code);
  w.Field("product_id", product_id);
  w.Field("product_name", product_name);
  w.Field("service", service);
  w.Field("receipt", receipt);
  w.Field("order_number", order_number);
  w.EndObject();
}

PavoMonetizationEventModel PavoMonetizationEventModel::FromJson(const nlohmann::ordered_json& o) {
  PavoMonetizationEventModel m;
  m.ReadBaseFields(o);
  Read(o, "ad_platform", m.ad_platform);
  Read(o, "placement_key", m.placement_key);
  Read(o, "placement_id", m.placement_id);
  Read(o, "place", m.place);
  Read(o, "received_reward", m.received_reward);
  Read(o, "price", m.price);
  Read(o, "currency_code", m.currency_code);
  Read(o, "product_id", m.product_id);
  Read(o, "product_name", m.product_name);
  Read(o, "service", m.service);
  Read(o, "receipt", m.receipt);
  Read(o, "order_number", m.order_number);
  return m;
}

void PavoAdSDKInternalEventModel::WriteJson(PavoEventJsonWriter& w) const {
  w.BeginObject();
  WriteBaseFields(w);
  w.Field("ad_format", ad_format);
  w.Field("ad_platform", ad_platform);
  w.Field("placement_key", placement_key);
  w.Field("placement_id", placement_id);
  w.Field("placement_order", placement_order);
  w.Field("error_code", error_code);
  w.Field("error_message", error_message);
  w.Field("place", place);
  w.Field("top_ready_placement_id", top_ready_placement_id);
  w.Field("ms_interval_since_sdk_launch", ms_interval_since_sdk_launch);
  w.Field("try_play_result", try_play_result);
  w.Field("fillth_in_platform_since_launch", fillth_in_platform_since_launch);
  w.Field("fillth_since_launch", fillth_since_launch);
  w.Field("ad_config", ad_config);
  w.Field("request_ids", request_ids);
  w.Field("retention_time", retention_time);
  w.Field("received_reward", received_reward);
  w.EndObject();
}

PavoAdSDKInternalEventModel PavoAdSDKInternalEventModel::FromJson(const nlohmann::ordered_json& o) {
  PavoAdSDKInternalEventModel m;
  m.ReadBaseFields(o);
  Read(o, "ad_format", m.ad_format);
  Read(o, "ad_platform", m.ad_platform);
  Read(o, "placement_key", m.placement_key);
  Read(o, "placement_id", m.placement_id);
  Read(o, "placement_order", m.placement_order);
  Read(o, "error_code", m.error_code);
  Read(o, "error_message", m.error_message);
  Read(o, "place", m.place);
  Read(o, "top_ready_placement_id", m.top_ready_placement_id);
  Read(o, "ms_interval_since_sdk_launch", m.ms_interval_since_sdk_launch);
  Read(o, "try_play_result", m.try_play_result);
  Read(o, "fillth_in_platform_since_launch", m.fillth_in_platform_since_launch);
  Read(o, "fillth_since_launch", m.fillth_since_launch);
  Read(o, "ad_config", m.ad_config);
  Read(o, "request_ids", m.request_ids);
  Read(o, "retention_time", m.retention_time);
  Read(o, "received_reward", m.received_reward);
  return m;
}

void PavoBehaviorEventModel::WriteJson(PavoEventJsonWriter& w) const {
  w.BeginObject();
  WriteBaseFields(w);
  w.EndObject();
}

PavoBehaviorEventModel PavoBehaviorEventModel::FromJson(const nlohmann::ordered_json& o) {
  PavoBehaviorEventModel m;
  m.ReadBaseFields(o);
  return m;
}

}  // namespace PavoEventSystem
