/*
 * Converts a format's configuration to JSON and back. Writing nests records by hand in a fixed key
 * order. Reading goes down level by level, each level with its own reader and a path for messages,
 * and the first error ends the whole read. Sub-records are filled in temporaries and moved into
 * place only once they are complete, so the caller gets a full model or none. Text input passes a
 * size check and a parse before it takes the same route.
 */
#include "ads/OrvaMonetizationAdsInitializationModel.h"

#include "backend/OrvaJsonReader.h"
#include "engine/util/JsonParse.h"

using OrvaClient::OrvaJsonReader;

namespace {

// These key strings must stay equal to the ones in ReadSdk: a key changed on one side only would
// be ignored as unknown, and its field would silently fall back to the default.
nlohmann::ordered_json SdkToJson(const OrvaMonetizationAdsInitializationSDK& s) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["app_id"] = s.app_id;
  j["api_key"] = s.api_key;
  j["is_child_directed"] = s.is_child_directed;
  j["id_failure_retry_interval"] = s.id_failure_retry_interval;
  j["id_max_failure_count"] = s.id_max_failure_count;
  j["id_max_continous_failure_count"] = s.id_max_continous_failure_count;
  j["max_concurrent_placement_number"] = s.max_concurrent_placement_number;
  return j;
}

// Pairs each network's JSON key with its field in one place, so writing and reading cannot drift
// apart. Models is deduced as const when writing and mutable when reading. A network missing here
// would be neither saved nor loaded.
template <class Models, class F>
void VisitNetworks(Models& m, F&& f) {
  f("unity", m.unity);
  f("ironsource", m.ironsource);
  f("applovin", m.applovin);
  f("facebook", m.facebook);
  f("admob", m.admob);
  f("chartboost", m.chartboost);
  f("bytedance", m.bytedance);
  f("tapjoy", m.tapjoy);
  f("adcolony", m.adcolony);
  f("mira", m.mira);
}

bool ReadSdk(const nlohmann::json& j, const std::string& path, OrvaMonetizationAdsInitializationSDK& out,
             std::string& error) {
  OrvaJsonReader r(j, path);
  // The reader remembers a failure, so the fields can be read in a row and checked once at the
  // end.
  r.String("app_id", out.app_id);
  r.String("api_key", out.api_key);
  r.Bool("is_child_directed", out.is_child_directed);
  r.Int("id_failure_retry_interval", out.id_failure_retry_interval);
  r.Int("id_max_failure_count", out.id_max_failure_count);
  r.Int("id_max_continous_failure_count", out.id_max_continous_failure_count);
  r.Int("max_concurrent_placement_number", out.max_concurrent_placement_number);
  if (!r.ok()) error = r.error();
  return r.ok();
}

// Expects error to be empty on entry: the visitor and the result both take a non-empty error as
// failure.
bool ReadSdkModels(const nlohmann::json& j, const std::string& path, OrvaMonetizationAdsInitializationSDKModels& out,
                   std::string& error) {
  OrvaJsonReader r(j, path);
  if (!r.ok()) {
    error = r.error();
    return false;
  }
  VisitNetworks(out, [&](const char* key, std::optional<OrvaMonetizationAdsInitializationSDK>& entry) {
    // The visit cannot be stopped early, so after the first error the remaining networks are
    // skipped here and the first message survives. An absent key leaves the entry as it was.
    if (!error.empty() || !r.Present(key)) return;
    const nlohmann::json* v = r.Find(key);
    // The key is present but its value is null, which is how ToJson writes a network without
    // settings.
    if (!v) {
      entry.reset();
      return;
    }
    OrvaMonetizationAdsInitializationSDK sdk;
    if (ReadSdk(*v, path + "." + key, sdk, error)) entry = std::move(sdk);
  });
  return error.empty();
}

// An enumeration stored as its number.
template <class E>
bool ReadEnum(OrvaJsonReader& r, const char* key, E& out, std::optional<E> (*fromNumber)(long long), const char* what) {
  // An absent or null value keeps the present value of out and counts as success, unless the
  // reader had failed before.
  if (!r.ok() || !r.Find(key)) return r.ok();
  int number = static_cast<int>(out);
  r.Int(key, number);
  if (!r.ok()) return false;
  // Checked before out is assigned, so an unknown number never becomes an enumerator. For
  // "platform", 13 is accepted as count while 14 fails with "must be a platform number".
  std::optional<E> value = fromNumber(number);
  if (!value) {
    r.Fail(std::string("\"") + key + "\" must be " + what);
    return false;
  }
  out = *value;
  return true;
}

bool ReadIdModel(const nlohmann::json& j, const std::string& path, OrvaMonetizationAdsPlacementIdModel& out,
                 std::string& error) {
  OrvaJsonReader r(j, path);
  // The result can be ignored because a failure stays in the reader and is picked up by the ok()
  // check below.
  ReadEnum(r, "platform", out.platform, &OrvaMonetizationAdsNames::PlatformFromNumber, "a platform number");
  r.String("placementId", out.placementId);
  r.Int("cap", out.cap);
  r.Int("placementOrder", out.placementOrder);
  if (!r.ok()) error = r.error();
  return r.ok();
}

// A list of records; null gives an empty list.
template <class T, class ReadItem>
bool ReadList(OrvaJsonReader& r, const char* key, std::vector<T>& out, ReadItem readItem, std::string& error) {
  // Also reports a failure left by an earlier read on the same reader, which callers rely on when
  // they don't check in between.
  if (!r.ok()) {
    error = r.error();
    return false;
  }
  if (!r.Present(key)) return true;
  const nlohmann::json* v = r.Find(key);
  if (!v) {
    out.clear();
    return true;
  }
  if (!v->is_array()) {
    r.WrongKind(key, "a list of objects");
    error = r.error();
    return false;
  }
  // Elements start with their default values, so keys absent from a record keep those defaults.
  // Filling a separate list leaves out untouched if a later element fails.
  std::vector<T> items(v->size());
  for (size_t i = 0; i < v->size(); ++i)
    if (!readItem((*v)[i], r.section() + "." + key + "[" + std::to_string(i) + "]", items[i], error)) return false;
  out = std::move(items);
  return true;
}

bool ReadPlacementModel(const nlohmann::json& j, const std::string& path, OrvaMonetizationAdsPlacementModel& out,
                        std::string& error) {
  OrvaJsonReader r(j, path);
  ReadEnum(r, "placementKey", out.placementKey, &OrvaMonetizationAdsNames::PlacementKeyFromNumber,
           "a placement key number");
  // A bad placementKey is caught here too, by the reader check at the start of ReadList. With
  // ReadIdModel as the item reader, this makes the inner of two nested list levels.
  return ReadList(r, "placementIdModels", out.placementIdModels, ReadIdModel, error);
}

}  // namespace

const OrvaMonetizationAdsPlacementModel* OrvaMonetizationAdsInitializationModel::GetPlacementModel(
    OrvaMonetizationAdsPlacementKey placementKey) const {
  for (const OrvaMonetizationAdsPlacementModel& m : placementModels)
    if (m.placementKey == placementKey) return &m;
  return nullptr;
}

nlohmann::ordered_json OrvaMonetizationAdsInitializationModel::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (management_config) {
    // nlohmann turns a braced list of pairs that each start with a string into an object, so this
    // is a record with one key and not an array.
    j["management_config"] = {{"cap_reset_interval", management_config->cap_reset_interval}};
  } else {
    j["management_config"] = nullptr;
  }
  if (SDKs) {
    nlohmann::ordered_json sdks = nlohmann::ordered_json::object();
    VisitNetworks(*SDKs, [&](const char* key, const std::optional<OrvaMonetizationAdsInitializationSDK>& entry) {
      // A default-constructed JSON value is null, so a network without settings still appears
      // under its key.
      sdks[key] = entry ? SdkToJson(*entry) : nlohmann::ordered_json();
    });
    j["SDKs"] = std::move(sdks);
  } else {
    j["SDKs"] = nullptr;
  }
  nlohmann::ordered_json models = nlohmann::ordered_json::array();
  for (const OrvaMonetizationAdsPlacementModel& m : placementModels) {
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    // List order is kept in the array, and reading restores it.
    for (const OrvaMonetizationAdsPlacementIdModel& id : m.placementIdModels) {
      ids.push_back({{"platform", static_cast<int>(id.platform)},
                     {"placementId", id.placementId},
                     {"cap", id.cap},
                     {"placementOrder", id.placementOrder}});
    }
    nlohmann::ordered_json model = nlohmann::ordered_json::object();
    model["placementKey"] = static_cast<int>(m.placementKey);
    model["placementIdModels"] = std::move(ids);
    models.push_back(std::move(model));
  }
  j["placementModels"] = std::move(models);
  j["internalEventPercentage"] = internalEventPercentage;
  return j;
}

std::optional<OrvaMonetizationAdsInitializationModel> OrvaMonetizationAdsInitializationModel::FromJson(
    const nlohmann::json& json, std::string* error) {
  OrvaMonetizationAdsInitializationModel out;
  std::string err;
  // Captures err by reference, so each caller sets err first and then returns fail(). A null error
  // pointer just drops the message.
  auto fail = [&]() -> std::optional<OrvaMonetizationAdsInitializationModel> {
    if (error) *error = err;
    return std::nullopt;
  };
  OrvaJsonReader r(json, "config");
  if (!r.ok()) {
    err = r.error();
    return fail();
  }
  if (r.Present("management_config")) {
    // A null value skips the block, leaving the optional empty just as an absent key does.
    if (const nlohmann::json* v = r.Find("management_config")) {
      OrvaJsonReader m(*v, "config.management_config");
      OrvaMonetizationAdsManagementConfigModel management;
      m.Int("cap_reset_interval", management.cap_reset_interval);
      if (!m.ok()) {
        err = m.error();
        return fail();
      }
      out.management_config = management;
    }
  }
  if (r.Present("SDKs")) {
    if (const nlohmann::json* v = r.Find("SDKs")) {
      OrvaMonetizationAdsInitializationSDKModels sdks;
      if (!ReadSdkModels(*v, "config.SDKs", sdks, err)) return fail();
      out.SDKs = std::move(sdks);
    }
  }
  if (!ReadList(r, "placementModels", out.placementModels, ReadPlacementModel, err)) return fail();
  // Read after the list; the check below then covers this field.
  r.Int("internalEventPercentage", out.internalEventPercentage);
  if (!r.ok()) {
    err = r.error();
    return fail();
  }
  return out;
}

std::optional<OrvaMonetizationAdsInitializationModel> OrvaMonetizationAdsInitializationModel::FromJsonText(
    std::string_view text, std::string* error) {
  // Tested before parsing, so an oversized text costs no parsing work. The limit is 4 << 20 =
  // 4194304 bytes, and a text of exactly that size is still accepted.
  if (text.size() > kMaxJsonBytes) {
    if (error) *error = "config: text of " + std::to_string(text.size()) + " bytes is too large";
    return std::nullopt;
  }
  std::string parseError;
  // Failure comes back as an empty optional with a message, so no exception has to be caught here.
  std::optional<nlohmann::json> json = engine::ParseJson(text, &parseError);
  if (!json) {
    if (error) *error = "config: " + parseError;
    return std::nullopt;
  }
  return FromJson(*json, error);
}
