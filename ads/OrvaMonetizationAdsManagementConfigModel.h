#pragma once
// Cache settings of one ad format.

struct OrvaMonetizationAdsManagementConfigModel {
  // Seconds between cap resets; 0 or less keeps the cache's interval.
  int cap_reset_interval = 0;

  bool operator==(const OrvaMonetizationAdsManagementConfigModel&) const = default;
};
