#include "analytics/MonetizationAppsFlyerManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"
#include "engine/util/Log.h"

namespace {

// A field's text form: strings as they are, other values as JSON text.
std::string TextOf(const nlohmann::json& object, const char* key, const std::string& fallback) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

MonetizationAppsFlyerManager& MonetizationAppsFlyerManager::Instance() {
  return engine::Singleton<MonetizationAppsFlyerManager>::Instance();
}

void MonetizationAppsFlyerManager::ResetForTesting() { engine::Singleton<MonetizationAppsFlyerManager>::ResetForTesting(); }

void MonetizationAppsFlyerManager::didReceiveConversionData(const std::string& text) {
  if (text.empty()) return;
  std::string category = "Organic";
  std::string firstLaunch = "true";
  std::string mediaSource, afChannel, campaignId;
  nlohmann::json parsed =
      text.size() <= kMaxConversionBytes ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
  if (parsed.is_object()) {
    category = TextOf(parsed, "af_status", "Organic");
    firstLaunch = TextOf(parsed, "is_first_launch", "false");
    mediaSource = TextOf(parsed, "media_source", "");
    afChannel = TextOf(parsed, "af_channel", "");
    campaignId = TextOf(parsed, "campaign_id", "");
  } else {
    engine::Log::Warning("attribution: the conversion data is not a JSON object; using the defaults");
  }
  bool changed = userCategory_ != category;
  userCategory_ = category;
  isFirstLaunch_ = firstLaunch;
  mediaSource_ = mediaSource;
  afChannel_ = afChannel;
  campaignId_ = campaignId;
  UserCategoryChanged.Invoke(changed);
}
