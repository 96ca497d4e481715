#pragma once
// One ad network's settings for one ad format. The three failure fields feed the
// request state's retry rules, the concurrency field the adapters; counts and intervals
// of 0 or less leave the defaults in force. `app_id` and `api_key` are the network's
// credentials: they come from the remote configuration, never from code.

#include <string>

struct OrvaMonetizationAdsInitializationSDK {
  std::string app_id;
  std::string api_key;
  bool is_child_directed = false;
  int id_failure_retry_interval = 0;  // seconds
  int id_max_failure_count = 0;
  int id_max_continous_failure_count = 0;
  int max_concurrent_placement_number = 0;

  bool operator==(const OrvaMonetizationAdsInitializationSDK&) const = default;
};
