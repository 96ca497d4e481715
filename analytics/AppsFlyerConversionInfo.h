#pragma once
// The attribution result the attribution manager keeps: all texts, as the conversion
// data gave them. Value record.

#include <nlohmann/json.hpp>
#include <string>

struct AppsFlyerConversionInfo {
  std::string UserCategory;   // "af_status": "Organic" or a campaign category such as "Non-organic"
  std::string AFChannel;      // "af_channel"
  std::string CampaignID;     // "campaign_id"
  std::string MediaSource;    // "media_source"
  std::string AFSiteId;       // "af_siteid"
  std::string Campaign;       // "campaign"
  std::string IsFirstLaunch;  // "is_first_launch": "true" or "false"

  bool operator==(const AppsFlyerConversionInfo&) const = default;

  nlohmann::ordered_json ToJson() const {
    return {{"UserCategory", UserCategory},  {"AFChannel", AFChannel}, {"CampaignID", CampaignID},
            {"MediaSource", MediaSource},    {"AFSiteId", AFSiteId},   {"Campaign", Campaign},
            {"IsFirstLaunch", IsFirstLaunch}};
  }
};
