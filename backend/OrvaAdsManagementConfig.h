#pragma once
// "management_config" of an ad format section: cache and cap settings.

namespace OrvaClient {

class OrvaAdsManagementConfig {
 public:
  int platform_cache_count = 0;
  // Seconds between cap resets; 0 or less keeps the mediation's interval.
  int cap_reset_interval = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("platform_cache_count", self.platform_cache_count);
    field("cap_reset_interval", self.cap_reset_interval);
  }
};

}  // namespace OrvaClient
