/*
 * Builds the mediation's model from a video ad section by passing the network settings through
 * JSON and parsing placement texts one by one. An interstitial section is first turned into a
 * video record by FromInterstitialConfig, and toInitializationModel then handles both alike.
 * Unreadable network settings fail the whole conversion, while a bad placement text costs only its
 * own entry.
 */
#include "ads/OrvaVideoAdConfigConvert.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "ads/OrvaMonetizationAdsLog.h"

namespace {

constexpr OrvaMonetizationAdsFormat kLogFormat = OrvaMonetizationAdsFormat::video;

// Returns at least one part, even for empty text, so callers may read parts[0] unchecked. Empty
// parts are kept: "a##3" gives "a", "" and "3". The parts are views into `text` and must not
// outlive it.
std::vector<std::string_view> SplitAtHash(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t hash = text.find('#', start);
    if (hash == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, hash - start));
    start = hash + 1;
  }
}

// A decimal int with optional surrounding blanks and sign.
std::optional<int> ParseCap(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus sign, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "3x" is refused, as are an empty text and a value too
  // large for int.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The same document without member order. Texts that are not valid UTF-8 are replaced
// rather than thrown over.
nlohmann::json ToPlainJson(const nlohmann::ordered_json& ordered) {
  // Goes through text because the two JSON types store their objects differently; the replace
  // handler keeps dump from throwing on invalid UTF-8.
  return nlohmann::json::parse(ordered.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Network credentials stay out of log lines.
void MaskCredentials(nlohmann::ordered_json& sdks) {
  if (!sdks.is_object()) return;
  for (auto& [network, entry] : sdks.items()) {
    if (!entry.is_object()) continue;
    // Only non-empty strings are masked, so a credential left blank still shows as blank in the
    // log.
    for (const char* key : {"app_id", "api_key"}) {
      auto it = entry.find(key);
      if (it != entry.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) *it = "***";
    }
  }
}

}  // namespace

std::optional<OrvaMonetizationAdsPlacementIdModel> OrvaVideoAdConfigConvert::ParsePlacementText(std::string_view text) {
  std::vector<std::string_view> parts = SplitAtHash(text);
  std::optional<OrvaMonetizationAdsPlatform> platform;
  // These two configuration names are matched first and with exact case; the remaining texts go to
  // the platform name lookup. For example, "facebook#123#5" becomes fb_an with id "123" and cap 5.
  if (parts[0] == "facebook") {
    platform = OrvaMonetizationAdsPlatform::fb_an;
  } else if (parts[0] == "bytedance") {
    platform = OrvaMonetizationAdsPlatform::bytedance_union;
  } else {
    platform = OrvaMonetizationAdsNames::ParsePlatform(parts[0], true);
  }
  // `count` can come out of the name lookup but is not a network, so it is refused like an unknown
  // name.
  if (!platform || *platform == OrvaMonetizationAdsPlatform::count) {
    OrvaMonetizationAdsLog::Warning(kLogFormat,
                                    "placement \"" + std::string(text) + "\" names no known network, dropped");
    return std::nullopt;
  }
  OrvaMonetizationAdsPlacementIdModel model;
  model.platform = *platform;
  model.placementId = parts.size() > 1 ? std::string(parts[1]) : "";
  model.cap = 1;
  // The cap defaults to 1 only when the second hash is missing. "facebook#123#" has an empty third
  // part, which is no number, so the entry is dropped. Parts after the third are ignored.
  if (parts.size() > 2) {
    std::optional<int> cap = ParseCap(parts[2]);
    if (!cap) {
      OrvaMonetizationAdsLog::Warning(kLogFormat,
                                      "placement \"" + std::string(text) + "\" has a cap that is no number, dropped");
      return std::nullopt;
    }
    model.cap = *cap;
  }
  return model;
}

std::optional<OrvaMonetizationAdsInitializationModel> OrvaVideoAdConfigConvert::toInitializationModel(
    const std::optional<OrvaClient::OrvaVideoAdsConfig>& videoAdsConfig) {
  if (!videoAdsConfig || !videoAdsConfig->sdk_config) {
    OrvaMonetizationAdsLog::Error(kLogFormat, "video config is null or empty");
    return std::nullopt;
  }
  OrvaMonetizationAdsInitializationModel model;

  // Copied by field name: the mediation's record reads the networks it knows and skips
  // the rest.
  nlohmann::ordered_json sdkJson = OrvaClient::OrvaConfigJson::ToJson(*videoAdsConfig->sdk_config);
  // FromJson reads a complete model, so the settings are wrapped under the key it expects; only
  // the resulting SDKs are taken over.
  nlohmann::ordered_json savedShape = {{"SDKs", sdkJson}};
  std::string error;
  std::optional<OrvaMonetizationAdsInitializationModel> sdks =
      OrvaMonetizationAdsInitializationModel::FromJson(ToPlainJson(savedShape), &error);
  if (!sdks || !sdks->SDKs) {
    OrvaMonetizationAdsLog::Error(kLogFormat, "sdk config cannot be read, " + error);
    return std::nullopt;
  }
  model.SDKs = std::move(sdks->SDKs);
  // Masking works on a copy made for the log; the model has already received the real credentials.
  nlohmann::ordered_json masked = sdkJson;
  MaskCredentials(masked);
  OrvaMonetizationAdsLog::Debug(
      kLogFormat, "sdk config " + masked.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));

  OrvaMonetizationAdsPlacementModel global;
  global.placementKey = OrvaMonetizationAdsPlacementKey::global;
  if (videoAdsConfig->placement_config) {
    for (const std::string& text : videoAdsConfig->placement_config->global)
      if (std::optional<OrvaMonetizationAdsPlacementIdModel> id = ParsePlacementText(text))
        global.placementIdModels.push_back(std::move(*id));
  }
  // Added even when its list is empty or placement_config is absent, so the model always has a
  // global placement entry.
  model.placementModels.push_back(std::move(global));

  OrvaMonetizationAdsManagementConfigModel management;
  if (videoAdsConfig->management_config) {
    management.cap_reset_interval = videoAdsConfig->management_config->cap_reset_interval;
    OrvaMonetizationAdsLog::Debug(
        kLogFormat,
        "management_config " + OrvaClient::OrvaConfigJson::ToJson(*videoAdsConfig->management_config).dump());
  }
  // Set in every case, so the dispatcher takes the reset interval from here rather than from its
  // own fallback of 0.
  model.management_config = management;
  model.internalEventPercentage = 0;
  return model;
}

OrvaClient::OrvaVideoAdsConfig OrvaVideoAdConfigConvert::FromInterstitialConfig(
    const OrvaClient::OrvaInterstitialAdsConfig& interstitialConfig) {
  // The JSON form carries the values across by field name, which spares a member-by-member copy
  // between the two record types.
  nlohmann::json json = ToPlainJson(interstitialConfig.ToJson());
  // Both records are built from the same kinds of fields, so the read cannot fail; the
  // default record is the fallback all the same.
  std::optional<OrvaClient::OrvaVideoAdsConfig> video =
      OrvaClient::OrvaVideoAdsConfig::FromJson(json, nullptr, "interstitial_ads_config");
  return video ? std::move(*video) : OrvaClient::OrvaVideoAdsConfig{};
}
