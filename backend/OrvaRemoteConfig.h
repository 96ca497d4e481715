#pragma once
// The remote configuration carried by the backend's login reply (and the "set_config"
// message). Member names are the JSON names. Every section starts with its defaults; a
// section absent from the JSON keeps them, and so does a field absent from a section.
// Sections are never merged with an older configuration.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "backend/OrvaAdDisplayConfig.h"
#include "backend/OrvaBannerAdsConfig.h"
#include "backend/OrvaBonusConfig.h"
#include "backend/OrvaInterstitialAdsConfig.h"
#include "backend/OrvaMiscConfig.h"
#include "backend/OrvaNativeAdConfig.h"
#include "backend/OrvaOwConfig.h"
#include "backend/OrvaSwitcherConfig.h"
#include "backend/OrvaUIParamsConfig.h"
#include "backend/OrvaVideoAdsConfig.h"

namespace OrvaClient {

class OrvaRemoteConfig {
 public:
  // Texts above this size are refused unread.
  static constexpr size_t kMaxJsonBytes = size_t(4) << 20;

  // Every section with its defaults; switchers_config is a default block.
  OrvaRemoteConfig();

  OrvaAdDisplayConfig ads_display_config;
  OrvaNativeAdConfig native_ads_config;
  OrvaVideoAdsConfig video_config;
  OrvaInterstitialAdsConfig interstitial_ads_config;
  OrvaBannerAdsConfig banner_config;
  OrvaOwConfig ow_config;
  // Null when the JSON gives the block as null; readers treat null as "no block".
  std::shared_ptr<OrvaSwitcherConfig> switchers_config;
  OrvaMiscConfig misc_config;
  OrvaUIParamsConfig ui_params_config;
  OrvaBonusConfig bonus_config;

  // Reads a configuration object. Absent keys keep their defaults; null
  // switchers_config gives a null block; null for any other section keeps its
  // defaults; unknown keys are ignored. A value of the wrong JSON kind (a section
  // that is not an object, a field of the wrong kind) fails: returns null and sets
  // `error` naming the section and key.
  static std::shared_ptr<OrvaRemoteConfig> FromJson(const nlohmann::json& json, std::string* error = nullptr);
  // The same from JSON text: null (with `error`) when the text is larger than
  // kMaxJsonBytes, is not JSON, nests deeper than engine::kMaxJsonDepth, or fails
  // FromJson. Never throws.
  static std::shared_ptr<OrvaRemoteConfig> Parse(std::string_view text, std::string* error = nullptr);

  // Every section under its JSON name, in the order above; FromJson of it gives an
  // equal configuration.
  nlohmann::ordered_json ToJson() const;

  // `json` with the values of credential fields ("api_key", "client_secret", "token")
  // that are non-empty texts replaced by "***", at any depth; for log lines and dumps.
  // Returns whether anything was replaced.
  static bool RedactSecrets(nlohmann::json& json);
  static bool RedactSecrets(nlohmann::ordered_json& json);
};

}  // namespace OrvaClient
