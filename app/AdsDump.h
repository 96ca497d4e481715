#pragma once
// The automation dump's "ads" section: for each format (video, interstitials, banner)
// "ready" (the facade's readiness), "status", "cache" (the cached ads: platform,
// placement id and count, in cache order), "showing" (the ad on screen, or null) and
// "shows" (every ad shown in this run, oldest first: network, placement id and reward,
// null while it is still on screen). Install once per run, before the mediation
// starts. Main thread only.

#include <nlohmann/json.hpp>

class AdsDump {
 public:
  static void Install();
  static nlohmann::ordered_json Section();
};
