#pragma once
// Which placement ids hold a loaded, showable ad, per format (the ads themselves stay
// with their adapters), with each id's show cap and the reset clock of the caps. Also
// sends the mediation request and fill events to the event SDK. All in memory. Main
// thread only.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/OrvaMonetizationAdsAdCacheItem.h"
#include "ads/OrvaMonetizationAdsPlacementModel.h"

class OrvaMonetizationAdsCache {
 public:
  static constexpr double kDefaultCapResetInterval = 1800;  // seconds
  // What a cap entry that does not exist reads as.
  static constexpr int kMissingCap = 999;

  // "{platform}_{placementId}", or "{platform}_missed_placement" for an empty id.
  static std::string CacheKey(OrvaMonetizationAdsPlatform platform, const std::string& placementId);
  // "{format}_{placementKey}_{platform}_{placementId}", e.g. "video_global_admob_X".
  static std::string CapKey(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
                            OrvaMonetizationAdsPlatform platform, const std::string& placementId);

  OrvaMonetizationAdsCache();

  // A positive interval (seconds) becomes the interval of every format; stores the
  // format's placement models and re-seeds its caps.
  void Config(OrvaMonetizationAdsFormat adsFormat,
              const std::vector<OrvaMonetizationAdsPlacementModel>& placementModels, int capRestInterval);

  // Records a loaded ad, unless its key is cached already or its cap is used up. The
  // first ad of an empty format marks a mediation fill.
  void CacheReadyMonetizationAds(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform aPlatform,
                                 const std::string& aPlacementId);
  // True when every cap entry whose key contains `placementId` is used up (below 1). An
  // id no cap key contains is never capped; an empty id is not either (with a warning).
  // Re-seeds this format's caps first when the reset interval has passed since the last
  // reset of any format.
  bool IsCapReached(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
                    OrvaMonetizationAdsPlatform platform, const std::string& placementId);
  // Spends one show of exactly this entry.
  void OnShowMonetizationAds(OrvaMonetizationAdsFormat adFormat, OrvaMonetizationAdsPlacementKey placementKey,
                             OrvaMonetizationAdsPlatform platform, const std::string& placementId);

  bool HasCache(OrvaMonetizationAdsFormat adsFormat) const;
  int GetCacheCount(OrvaMonetizationAdsFormat adsFormat) const;
  // The format's cached items, oldest first.
  std::vector<OrvaMonetizationAdsAdCacheItem> CachedItems(OrvaMonetizationAdsFormat adsFormat) const;
  // Some id of the key's placement model holds an ad.
  bool HasCacheAtPlacementKey(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey) const;
  bool HasCacheAtPlacementId(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                             const std::string& placementId) const;
  int GetCachedCountInPlatform(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform) const;

  // Removes and returns the item (marking a mediation request with fill check), or none.
  // The placement key is not consulted.
  std::optional<OrvaMonetizationAdsAdCacheItem> TakeMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                                    OrvaMonetizationAdsPlatform platform,
                                                                    const std::string& placementId,
                                                                    OrvaMonetizationAdsPlacementKey placementKey);
  // The same for the oldest item of the format.
  std::optional<OrvaMonetizationAdsAdCacheItem> TakeAnyMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                                       OrvaMonetizationAdsPlacementKey placementKey);
  // Like the takes, without removing and without events.
  std::optional<OrvaMonetizationAdsAdCacheItem> GetMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                                   OrvaMonetizationAdsPlatform platform,
                                                                   const std::string& placementId,
                                                                   OrvaMonetizationAdsPlacementKey placementKey) const;
  std::optional<OrvaMonetizationAdsAdCacheItem> GetAnyMonetizationAds(
      OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey) const;

  // Sends mediation_request; with `CheckFill`, also a mediation fill while the format
  // still holds ads.
  void mMarkMediationRequest(OrvaMonetizationAdsFormat adsFormat, bool CheckFill);

  // Remaining shows of a cap entry (kMissingCap when it does not exist).
  int CapValue(const std::string& capKey) const;
  double CapResetInterval() const { return mCapResetInterval; }

 private:
  using Items = std::vector<std::pair<std::string, OrvaMonetizationAdsAdCacheItem>>;  // insertion order

  void ResetCaps(OrvaMonetizationAdsFormat adsFormat);
  void MarkMediationFill(OrvaMonetizationAdsFormat adsFormat);
  std::optional<OrvaMonetizationAdsAdCacheItem> Take(OrvaMonetizationAdsFormat adsFormat, Items::iterator it);

  std::map<OrvaMonetizationAdsFormat, Items> mCachedAds;
  std::map<std::string, int> caps;
  double mCapResetInterval = kDefaultCapResetInterval;
  double mLastResetCapTime = 0;
  std::map<OrvaMonetizationAdsFormat, std::vector<OrvaMonetizationAdsPlacementModel>> mPlacementModels;
};
