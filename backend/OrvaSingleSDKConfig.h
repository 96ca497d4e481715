#pragma once
// One ad network's settings for one ad format in the remote configuration (an entry of
// "sdk_config"). Credentials (app_id, api_key) come from the backend, never from code.
// Counts and intervals of 0 or less leave the mediation's defaults in force.

#include <string>

namespace OrvaClient {

class OrvaSingleSDKConfig {
 public:
  std::string app_id;
  std::string api_key;
  int id_failure_retry_interval = 0;  // seconds
  int id_max_failure_count = 0;
  int id_max_continous_failure_count = 0;
  int max_concurrent_placement_number = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("app_id", self.app_id);
    field("api_key", self.api_key);
    field("id_failure_retry_interval", self.id_failure_retry_interval);
    field("id_max_failure_count", self.id_max_failure_count);
    field("id_max_continous_failure_count", self.id_max_continous_failure_count);
    field("max_concurrent_placement_number", self.max_concurrent_placement_number);
  }
};

// The same record under the names of the video and interstitial sections.
using OrvaVideoSingleSDKConfig = OrvaSingleSDKConfig;
using OrvaInterstitialSingleSDKConfig = OrvaSingleSDKConfig;
using OrvaBannerSingleSDKConfig = OrvaSingleSDKConfig;

}  // namespace OrvaClient
