/*
 * Decides whether a collector request body holds an acceptable batch, and says why when it does
 * not. Read unwraps the envelope, decodes and decrypts it, then hands the plain text to Check,
 * which can also be called on its own. Check compares the batch with the common field table and
 * passes the elements of events to CheckRecord, which picks its field table and event names by
 * channel. The first mismatch ends the work: its text goes into reason and nothing is returned.
 */
#include "tools/server/CollectorPayload.h"

#include <cctype>
#include <limits>
#include <regex>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/util/JsonParse.h"

namespace {

using nlohmann::ordered_json;

enum class Kind { Text, Bool, Int32, Int64, Number, Array };

struct Field {
  const char* name;
  Kind kind;
};

// The order here is the order the batch must have. Check later reads several of these members with
// the const operator[], which needs the key to exist, so a name dropped here must be dropped there
// too.
const std::vector<Field> kCommon = {
    {"bundle_id", Kind::Text},        {"app_name", Kind::Text},   {"platform", Kind::Text},
    {"app_version", Kind::Text},      {"os_version", Kind::Text}, {"session", Kind::Text},
    {"init_time", Kind::Text},        {"time", Kind::Text},       {"wifi", Kind::Bool},
    {"country_code", Kind::Text},     {"user_id", Kind::Text},    {"appsflyer_device_id", Kind::Text},
    {"customer_user_id", Kind::Text}, {"user_group", Kind::Text}, {"device_type", Kind::Text},
    {"android_id", Kind::Text},       {"gaid", Kind::Text},       {"ad_sdk_version", Kind::Text},
    {"events", Kind::Array},
};

// Must stand above the tables built with WithBase: globals of one source file are initialised from
// top to bottom, and WithBase copies this vector while they are being built.
const std::vector<Field> kBase = {
    {"event_name", Kind::Text},
    {"time", Kind::Text},
    {"custom_local_event_id", Kind::Int32},
    {"milisecs_in_session", Kind::Int64},
};

std::vector<Field> WithBase(std::vector<Field> own) {
  std::vector<Field> all = kBase;
  all.insert(all.end(), own.begin(), own.end());
  return all;
}

const std::vector<Field> kMonetization = WithBase({
    {"ad_platform", Kind::Text},
    {"placement_key", Kind::Text},
    {"placement_id", Kind::Text},
    {"place", Kind::Text},
    {"received_reward", Kind::Bool},
    {"price", Kind::Number},
    {"currency_code", Kind::Text},
    {"product_id", Kind::Text},
    {"product_name", Kind::Text},
    {"service", Kind::Text},
    {"receipt", Kind::Text},
    {"order_number", Kind::Text},
});

const std::vector<Field> kAdSdkInternal = WithBase({
    {"ad_format", Kind::Text},
    {"ad_platform", Kind::Text},
    {"placement_key", Kind::Text},
    {"placement_id", Kind::Text},
    {"placement_order", Kind::Int32},
    {"error_code", Kind::Text},
    {"error_message", Kind::Text},
    {"place", Kind::Text},
    {"top_ready_placement_id", Kind::Text},
    {"ms_interval_since_sdk_launch", Kind::Int64},
    {"try_play_result", Kind::Text},
    {"fillth_in_platform_since_launch", Kind::Int32},
    {"fillth_since_launch", Kind::Int32},
    {"ad_config", Kind::Text},
    {"request_ids", Kind::Text},
    {"retention_time", Kind::Int64},
    {"received_reward", Kind::Bool},
});

// Names are matched exactly, case included, and per channel: first_launch passes for monetization
// only, launch for both lists.
const std::vector<std::string> kMonetizationEvents = {
    "first_launch", "launch",    "ad_imp",      "ad_click",         "banner_imp",
    "banner_click", "video_imp", "video_click", "interstitial_imp", "interstitial_click"};
const std::vector<std::string> kInternalEvents = {
    "launch",         "request", "fill",      "fill_failed", "impression", "click", "mediation_request",
    "mediation_fill", "ready",   "not_ready", "try_play",    "will_play",  "close", "scan"};
const std::vector<std::string> kFormats = {"", "native", "video", "interstitials", "banner"};

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  for (const auto& x : list)
    if (x == s) return true;
  return false;
}

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Text: return "a text";
    case Kind::Bool: return "a bool";
    case Kind::Int32: return "a 32-bit integer";
    case Kind::Int64: return "an integer";
    case Kind::Number: return "a number";
    case Kind::Array: return "an array";
  }
  return "?";
}

bool HasKind(const ordered_json& v, Kind k) {
  switch (k) {
    case Kind::Text: return v.is_string();
    case Kind::Bool: return v.is_boolean();
    case Kind::Int32:
      // The JSON library stores a parsed integer without a minus sign as unsigned, so the upper
      // bound is tested on the unsigned value; converting a huge one to int64_t could wrap into
      // range. 2147483647 passes, 2147483648 does not.
      if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
      return v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
             v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    case Kind::Int64:
      if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max());
      // A signed integer fits by its type. 5.0 is read as a floating-point number and fails here,
      // though it passes as Kind::Number.
      return v.is_number_integer();
    case Kind::Number: return v.is_number();
    case Kind::Array: return v.is_array();
  }
  return false;
}

// Wants exactly three millisecond digits and the closing Z; hour 24 and second 60 fail. The
// pattern is static, so it is compiled once, on the first call.
bool IsTimeText(const std::string& s) {
  static const std::regex re(
      R"(^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d{3}Z$)");
  return std::regex_match(s, re);
}

// A value the behavior channel's trimming would have removed.
bool Trimmable(const ordered_json& v) {
  if (v.is_boolean()) return !v.get<bool>();
  if (v.is_string()) return v.get_ref<const std::string&>().empty();
  if (v.is_number()) return v.get<double>() == 0;
  return true;
}

// Members of `object` exactly as `fields`, in order.
bool CheckExact(const ordered_json& object, const std::vector<Field>& fields, const std::string& where,
                std::string& reason) {
  // Counts members and table rows together. A field left out in the middle therefore shows up as a
  // wrong name: a batch without platform is reported as field 3 being "app_version" where
  // "platform" was expected.
  size_t i = 0;
  for (auto it = object.begin(); it != object.end(); ++it, ++i) {
    if (i >= fields.size()) {
      reason = where + "unexpected field \"" + it.key() + "\" after \"" + fields.back().name + "\"";
      return false;
    }
    if (it.key() != fields[i].name) {
      reason =
          where + "field " + std::to_string(i + 1) + " is \"" + it.key() + "\", expected \"" + fields[i].name + "\"";
      return false;
    }
    if (!HasKind(it.value(), fields[i].kind)) {
      reason = where + "\"" + it.key() + "\" is not " + KindName(fields[i].kind);
      return false;
    }
  }
  // The members ran out before the table did, so the gap is at its end and fields[i] is the first
  // field missing.
  if (i < fields.size()) {
    reason = where + "field \"" + fields[i].name + "\" is missing";
    return false;
  }
  return true;
}

// Members of `object` as a subsequence of `fields`, none with a trimmable value.
bool CheckTrimmed(const ordered_json& object, const std::vector<Field>& fields, const std::string& where,
                  std::string& reason) {
  // First table row still open to the next member. With the base fields, counted from 0, {time,
  // milisecs_in_session} matches rows 1 and 3 and passes; {time, event_name} fails, because after
  // time the search starts at row 2. An object with no members passes.
  size_t next = 0;
  for (auto it = object.begin(); it != object.end(); ++it) {
    size_t at = next;
    while (at < fields.size() && it.key() != fields[at].name) ++at;
    if (at == fields.size()) {
      reason = where + "field \"" + it.key() + "\" is unknown or out of order";
      return false;
    }
    if (!HasKind(it.value(), fields[at].kind)) {
      reason = where + "\"" + it.key() + "\" is not " + KindName(fields[at].kind);
      return false;
    }
    if (Trimmable(it.value())) {
      reason = where + "\"" + it.key() + "\" holds a value that is trimmed before sending";
      return false;
    }
    next = at + 1;
  }
  return true;
}

// Checks the record's shape against the channel's table, then its values. The value tests rely on
// the shape test for kinds and, outside the behavior channel, for presence, so the shape test must
// stay first.
bool CheckRecord(CollectorPayload::Channel channel, const ordered_json& r, const std::string& where,
                 std::string& reason) {
  if (!r.is_object()) {
    reason = where + "is not an object";
    return false;
  }
  using Channel = CollectorPayload::Channel;
  if (channel == Channel::Behavior) {
    if (!CheckTrimmed(r, kBase, where, reason)) return false;
  } else if (!CheckExact(r, channel == Channel::Monetization ? kMonetization : kAdSdkInternal, where, reason)) {
    return false;
  }
  // The contains() test matters for behavior records, where a base field may be absent; records of
  // the other two channels have passed CheckExact and do have it.
  if (r.contains("custom_local_event_id") && r["custom_local_event_id"].get<int64_t>() < 1) {
    reason = where + "custom_local_event_id is below 1";
    return false;
  }
  if (r.contains("time") && !IsTimeText(r["time"].get<std::string>())) {
    reason = where + "time \"" + r["time"].get<std::string>() + "\" is not a UTC time with milliseconds";
    return false;
  }
  // A behavior record may lack event_name, and the const operator[] below needs the key, so this
  // return must come first. Behavior event names are not held against a list.
  if (channel == Channel::Behavior) return true;
  const std::string& name = r["event_name"].get_ref<const std::string&>();
  if (!Contains(channel == Channel::Monetization ? kMonetizationEvents : kInternalEvents, name)) {
    reason = where + "event_name \"" + name + "\" is not an event of this channel";
    return false;
  }
  if (channel == Channel::AdSdkInternal && !Contains(kFormats, r["ad_format"].get<std::string>())) {
    reason = where + "ad_format \"" + r["ad_format"].get<std::string>() + "\" is not an ad format";
    return false;
  }
  return true;
}

}  // namespace

std::optional<CollectorPayload::Channel> CollectorPayload::ChannelOf(std::string_view route) {
  if (route == "/v2/in-app-liquidate") return Channel::Monetization;
  if (route == "/v2/in-app-behavior") return Channel::Behavior;
  if (route == "/v2/in-app-ad") return Channel::AdSdkInternal;
  return std::nullopt;
}

std::optional<CollectorPayload::Batch> CollectorPayload::Read(Channel channel, std::string_view body,
                                                              const std::string& key, std::string& reason) {
  std::string error;
  auto envelope = engine::ParseJson(body, &error, 4);
  if (!envelope || !envelope->is_object() || envelope->size() != 1 || !envelope->contains("data") ||
      !(*envelope)["data"].is_string()) {
    reason = "the body is not a JSON object with the one text field \"data\"";
    return std::nullopt;
  }
  auto cipher = engine::crypto::Base64Decode((*envelope)["data"].get<std::string>());
  if (!cipher) {
    reason = "\"data\" is not Base64";
    return std::nullopt;
  }
  auto plain = engine::crypto::AesEcbDecrypt(key, *cipher);
  if (!plain) {
    reason = "\"data\" does not decrypt with the collector key";
    return std::nullopt;
  }
  return Check(channel, *plain, reason);
}

std::optional<CollectorPayload::Batch> CollectorPayload::Check(Channel channel, std::string_view plaintext,
                                                               std::string& reason) {
  std::string error;
  // The ordered type keeps members as they stood in the text. The plain json type sorts them by
  // name, which would leave CheckExact and CheckTrimmed no order to judge.
  auto parsed = engine::ParseOrderedJson(plaintext, &error, 16);
  if (!parsed) {
    reason = "the batch is not JSON: " + error;
    return std::nullopt;
  }
  if (!parsed->is_object()) {
    reason = "the batch is not a JSON object";
    return std::nullopt;
  }
  const ordered_json& b = *parsed;
  if (!CheckExact(b, kCommon, "batch: ", reason)) return std::nullopt;
  const std::string& platform = b["platform"].get_ref<const std::string&>();
  // Only upper-case letters are refused. The cast is needed because isupper is undefined for a
  // negative char.
  for (char c : platform)
    if (std::isupper(static_cast<unsigned char>(c))) {
      reason = "batch: platform \"" + platform + "\" is not lower-case";
      return std::nullopt;
    }
  for (const char* t : {"time", "init_time"})
    if (!IsTimeText(b[t].get<std::string>())) {
      reason = std::string("batch: ") + t + " \"" + b[t].get<std::string>() + "\" is not a UTC time with milliseconds";
      return std::nullopt;
    }
  const std::string& cuid = b["customer_user_id"].get_ref<const std::string&>();
  const std::string& session = b["session"].get_ref<const std::string&>();
  static const std::regex seconds(R"(^_\d+$)");
  // The prefix test must come first: substr throws when cuid is longer than session, and in that
  // case compare has already found a difference. With customer_user_id "u7", session "u7_1234"
  // leaves "_1234" and passes; "u7_12.5" does not.
  if (session.compare(0, cuid.size(), cuid) != 0 || !std::regex_match(session.substr(cuid.size()), seconds)) {
    reason = "batch: session \"" + session + "\" is not the customer user id, '_' and whole seconds";
    return std::nullopt;
  }
  const ordered_json& events = b["events"];
  if (events.empty()) {
    reason = "batch: events is empty";
    return std::nullopt;
  }
  for (size_t i = 0; i < events.size(); ++i)
    if (!CheckRecord(channel, events[i], "events[" + std::to_string(i) + "]: ", reason)) return std::nullopt;

  // The text is written anew from the parsed batch, so its spacing may differ from what was sent.
  // session refers into the parsed batch and is copied before that goes away.
  Batch out;
  out.json = b;
  out.text = b.dump();
  out.session = session;
  out.time = b["time"].get<std::string>();
  out.records = int64_t(events.size());
  return out;
}
