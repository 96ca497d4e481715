/*
 * Collects ad shows as they happen and joins them with the ads manager's current state when a dump
 * is asked for. Install registers the section and subscribes two listeners, which write each start
 * and finish into a static list per format. Section reads status, cache and the ad on screen live
 * from the manager and adds those lists. Shows that happen before Install are not recovered, so it
 * has to come before the first ad.
 */
#include "app/AdsDump.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/OrvaMonetizationAdsManager.h"
#include "app/AutomationRunner.h"

using nlohmann::ordered_json;
using F = OrvaMonetizationAdsFormat;

namespace {

// One ad shown; `reward` stays empty from the start event until the matching finish event.
struct Show {
  std::string network, placementId;
  std::optional<bool> reward;
};

std::map<F, std::vector<Show>>& Shows() {
  static std::map<F, std::vector<Show>> shows;
  return shows;
}

bool& Subscribed() {
  static bool subscribed = false;
  return subscribed;
}

}  // namespace

void AdsDump::Install() {
  AutomationRunner::AddDumpSection("ads", [] { return Section(); });
  // Only the listeners are guarded: subscribing them twice would record each show twice.
  if (Subscribed()) return;
  Subscribed() = true;
  OrvaMonetizationAdsManager& manager = OrvaMonetizationAdsManager::Instance();
  manager.MonetizationAdsWillStartPlaying.AddListener([](F format, OrvaMonetizationAdsPlatform platform,
                                                         OrvaMonetizationAdsPlacementKey, std::string id,
                                                         std::string error) {
    // A start that carries an error text is not counted as a show.
    if (error.empty()) Shows()[format].push_back({OrvaMonetizationAdsNames::ToName(platform), id, std::nullopt});
  });
  manager.MonetizationAdsDidFinished.AddListener(
      [](F format, OrvaMonetizationAdsPlatform platform, OrvaMonetizationAdsPlacementKey, std::string id, bool reward) {
        std::vector<Show>& shows = Shows()[format];
        const std::string network = OrvaMonetizationAdsNames::ToName(platform);
        // Searches newest first for a show still open with the same network and placement. If one
        // placement was shown twice and the first show has its reward, the finish goes to the
        // second.
        for (auto it = shows.rbegin(); it != shows.rend(); ++it)
          if (!it->reward && it->network == network && it->placementId == id) {
            it->reward = reward;
            return;
          }
        // A finish with no open start still gets an entry, already complete.
        shows.push_back({network, id, reward});
      });
}

ordered_json AdsDump::Section() {
  ordered_json out = ordered_json::object();
  // With no manager the section is an empty object, without any format keys.
  if (!OrvaMonetizationAdsManager::HasInstance()) return out;
  OrvaMonetizationAdsManager& manager = OrvaMonetizationAdsManager::Instance();
  for (F format : {F::video, F::interstitials, F::banner}) {
    ordered_json section;
    section["ready"] = manager.Status(format) == OrvaMonetizationAdsStatus::Ready;
    section["status"] = OrvaMonetizationAdsNames::ToName(manager.Status(format));
    ordered_json cache = ordered_json::array();
    // A vector of pairs, not a map, keeps the order of first appearance: cached ads A, B, A give A
    // with count 2, then B with count 1.
    std::vector<std::pair<std::pair<std::string, std::string>, int>> counts;
    for (const OrvaMonetizationAdsAdCacheItem& item :
         manager.WorkDispatcher().MonetizationCache().CachedItems(format)) {
      std::pair<std::string, std::string> key{OrvaMonetizationAdsNames::ToName(item.platform), item.placementId};
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
      if (it == counts.end())
        counts.push_back({key, 1});
      else
        ++it->second;
    }
    for (const auto& [key, count] : counts)
      cache.push_back({{"platform", key.first}, {"placementId", key.second}, {"count", count}});
    section["cache"] = cache;
    if (auto showing = manager.GetIsShowingMonetizationAds(format))
      section["showing"] = {{"network", OrvaMonetizationAdsNames::ToName(showing->platform)},
                            {"placementId", showing->placementId}};
    else
      section["showing"] = nullptr;
    ordered_json shows = ordered_json::array();
    // Both arms of the reward choice are wrapped in ordered_json because bool and nullptr have no
    // common type. An open show thus reads null, distinct from a finished one with false.
    for (const Show& s : Shows()[format])
      shows.push_back({{"network", s.network},
                       {"placementId", s.placementId},
                       {"reward", s.reward ? ordered_json(*s.reward) : ordered_json(nullptr)}});
    section["shows"] = shows;
    out[OrvaMonetizationAdsNames::ToName(format)] = section;
  }
  return out;
}
