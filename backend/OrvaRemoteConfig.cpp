/*
 * Turns the remote configuration's JSON into section objects and back, and masks credentials in
 * such JSON. Text enters through Parse, which checks size and syntax and then hands the tree to
 * FromJson, which fills a new object section by section. A caller gets either a complete
 * configuration or null, never a half-read one. Masking stands apart: it edits the JSON tree it is
 * given and touches no configuration object.
 */
#include "backend/OrvaRemoteConfig.h"

#include <utility>
#include <vector>

#include "engine/util/JsonParse.h"

namespace OrvaClient {
namespace {

// Reads one section over its defaults; absent or null keeps them.
template <class Section>
bool ReadSection(const nlohmann::json& root, const char* key, Section& out, std::string& error) {
  auto it = root.find(key);
  if (it == root.end() || it->is_null()) return true;
  // Whatever a failed read leaves in `out` does not matter, because FromJson then drops the whole
  // new configuration.
  return OrvaConfigJson::ReadRecord(*it, key, out, &error);
}

// Walks the tree with its own stack of node pointers and edits it in place. The pointers stay
// valid because values are only overwritten; no element is added or removed during the walk.
template <class Json>
bool Redact(Json& root) {
  static constexpr const char* kSecretKeys[] = {"api_key", "client_secret", "token"};
  bool replaced = false;
  // Iterative, so that no input depth can exhaust the stack.
  std::vector<Json*> pending{&root};
  while (!pending.empty()) {
    Json* node = pending.back();
    pending.pop_back();
    if (node->is_array()) {
      for (Json& item : *node) pending.push_back(&item);
      continue;
    }
    if (!node->is_object()) continue;
    for (auto it = node->begin(); it != node->end(); ++it) {
      bool secret = false;
      for (const char* key : kSecretKeys) secret = secret || it.key() == key;
      // Only non-empty text is masked. With {"token": {"api_key": "k1"}} the outer value is an
      // object, so it goes to the branch below and is searched, and the inner value becomes "***".
      if (secret && it.value().is_string() && !it.value().template get_ref<const std::string&>().empty()) {
        it.value() = "***";
        replaced = true;
      } else if (it.value().is_structured()) {
        pending.push_back(&it.value());
      }
    }
  }
  return replaced;
}

}  // namespace

OrvaRemoteConfig::OrvaRemoteConfig() : switchers_config(std::make_shared<OrvaSwitcherConfig>()) {}

std::shared_ptr<OrvaRemoteConfig> OrvaRemoteConfig::FromJson(const nlohmann::json& json, std::string* error) {
  std::string err;
  auto fail = [&]() -> std::shared_ptr<OrvaRemoteConfig> {
    if (error) *error = err;
    return nullptr;
  };
  if (!json.is_object()) {
    err = "remote config: must be an object";
    return fail();
  }

  auto config = std::make_shared<OrvaRemoteConfig>();
  // The chain stops at the first section that fails, so `err` holds that section's message and
  // later sections are not read.
  if (!ReadSection(json, "ads_display_config", config->ads_display_config, err) ||
      !ReadSection(json, "native_ads_config", config->native_ads_config, err) ||
      !ReadSection(json, "video_config", config->video_config, err) ||
      !ReadSection(json, "interstitial_ads_config", config->interstitial_ads_config, err) ||
      !ReadSection(json, "banner_config", config->banner_config, err) ||
      !ReadSection(json, "ow_config", config->ow_config, err) ||
      !ReadSection(json, "misc_config", config->misc_config, err) ||
      !ReadSection(json, "ui_params_config", config->ui_params_config, err) ||
      !ReadSection(json, "bonus_config", config->bonus_config, err))
    return fail();

  // Not read through ReadSection, because null has its own meaning here: it removes the default
  // block made by the constructor, while an absent key leaves that block in place.
  if (auto it = json.find("switchers_config"); it != json.end()) {
    if (it->is_null()) {
      config->switchers_config = nullptr;
    } else {
      auto block = OrvaSwitcherConfig::FromJson(*it, &err);
      if (!block) return fail();
      config->switchers_config = std::make_shared<OrvaSwitcherConfig>(std::move(*block));
    }
  }
  return config;
}

std::shared_ptr<OrvaRemoteConfig> OrvaRemoteConfig::Parse(std::string_view text, std::string* error) {
  if (text.size() > kMaxJsonBytes) {
    if (error) *error = "remote config: " + std::to_string(text.size()) + " bytes is too large";
    return nullptr;
  }
  std::string why;
  std::optional<nlohmann::json> parsed = engine::ParseJson(text, &why);
  if (!parsed) {
    if (error) *error = "remote config: malformed JSON (" + why + ")";
    return nullptr;
  }
  return FromJson(*parsed, error);
}

nlohmann::ordered_json OrvaRemoteConfig::ToJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["ads_display_config"] = ads_display_config.ToJson();
  out["native_ads_config"] = native_ads_config.ToJson();
  out["video_config"] = video_config.ToJson();
  out["interstitial_ads_config"] = interstitial_ads_config.ToJson();
  out["banner_config"] = banner_config.ToJson();
  out["ow_config"] = ow_config.ToJson();
  // A missing block is written as null rather than left out; an absent key would come back from
  // FromJson as a default block.
  out["switchers_config"] = switchers_config ? switchers_config->ToJson() : nlohmann::ordered_json();
  out["misc_config"] = misc_config.ToJson();
  out["ui_params_config"] = ui_params_config.ToJson();
  out["bonus_config"] = bonus_config.ToJson();
  return out;
}

bool OrvaRemoteConfig::RedactSecrets(nlohmann::json& json) { return Redact(json); }
bool OrvaRemoteConfig::RedactSecrets(nlohmann::ordered_json& json) { return Redact(json); }

}  // namespace OrvaClient
