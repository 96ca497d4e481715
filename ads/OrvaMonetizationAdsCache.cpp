/*
 * Tracks, per format, which placements hold a loaded ad and how many shows each placement has
 * left. Config seeds the caps, a load report adds an item unless its cap is spent, and a take
 * removes the item and reports a mediation request. Shows are counted separately through
 * OnShowMonetizationAds, so taking an ad does not spend its cap. The caps of every format share
 * one map, one reset interval and one reset time.
 */
#include "ads/OrvaMonetizationAdsCache.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "ads/IOrvaMonetizationAdsEventTracker.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "ads/OrvaMonetizationAdsLog.h"

namespace {

// "yyyy-MM-ddTHH:mm:ss.fffZ" of now, UTC.
std::string UtcNowText() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Whole seconds go to the calendar conversion and the remainder is printed as the fraction: 1500
  // ms gives second 1 and ".500".
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted before printing.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return text;
}

}  // namespace

std::string OrvaMonetizationAdsCache::CacheKey(OrvaMonetizationAdsPlatform platform, const std::string& placementId) {
  // Empty ids of one platform share this key, so at most one such ad per format and platform is
  // cached.
  if (placementId.empty()) return OrvaMonetizationAdsNames::ToName(platform) + "_missed_placement";
  return OrvaMonetizationAdsNames::ToName(platform) + "_" + placementId;
}

std::string OrvaMonetizationAdsCache::CapKey(OrvaMonetizationAdsFormat adsFormat,
                                             OrvaMonetizationAdsPlacementKey placementKey,
                                             OrvaMonetizationAdsPlatform platform, const std::string& placementId) {
  return OrvaMonetizationAdsNames::ToName(adsFormat) + "_" + OrvaMonetizationAdsNames::ToName(placementKey) + "_" +
         OrvaMonetizationAdsNames::ToName(platform) + "_" + placementId;
}

OrvaMonetizationAdsCache::OrvaMonetizationAdsCache() {
  for (OrvaMonetizationAdsFormat f : OrvaMonetizationAdsNames::kAllFormats) {
    // Indexing creates the empty entry, so each format in kAllFormats is present from the start.
    mCachedAds[f];
    mPlacementModels[f];
  }
}

void OrvaMonetizationAdsCache::Config(OrvaMonetizationAdsFormat adsFormat,
                                      const std::vector<OrvaMonetizationAdsPlacementModel>& placementModels,
                                      int capRestInterval) {
  // Zero or a negative value keeps the current interval. The interval is shared, so the last
  // positive one configured applies to all formats.
  if (capRestInterval > 0) mCapResetInterval = capRestInterval;
  mPlacementModels[adsFormat] = placementModels;
  ResetCaps(adsFormat);
}

void OrvaMonetizationAdsCache::ResetCaps(OrvaMonetizationAdsFormat adsFormat) {
  mLastResetCapTime = OrvaMonetizationAdsClock::Realtime();
  // Only entries named by the format's models are overwritten; one created by a show of an
  // unconfigured placement keeps its count. Spent shows are forgotten, because the configured cap
  // is written back.
  for (const OrvaMonetizationAdsPlacementModel& model : mPlacementModels[adsFormat])
    for (const OrvaMonetizationAdsPlacementIdModel& id : model.placementIdModels)
      caps[CapKey(adsFormat, model.placementKey, id.platform, id.placementId)] = id.cap;
}

void OrvaMonetizationAdsCache::CacheReadyMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                         OrvaMonetizationAdsPlatform aPlatform,
                                                         const std::string& aPlacementId) {
  // An empty id only logs a warning; the ad is still cached, under the missed-placement key, since
  // the cap check lets empty ids through.
  if (aPlacementId.empty()) {
    OrvaMonetizationAdsLog::Warning(adsFormat, "about to cache " + OrvaMonetizationAdsNames::ToName(aPlatform) +
                                                   " ad, but the placement id is empty");
  }
  std::string key = CacheKey(aPlatform, aPlacementId);
  Items& items = mCachedAds[adsFormat];
  for (const auto& entry : items)
    if (entry.first == key) return;
  if (IsCapReached(adsFormat, OrvaMonetizationAdsPlacementKey::global, aPlatform, aPlacementId)) return;
  // Must run before the insertion, because the empty list is what identifies the first ad.
  if (items.empty()) MarkMediationFill(adsFormat);
  items.emplace_back(key, OrvaMonetizationAdsAdCacheItem{adsFormat, aPlatform, aPlacementId});
}

bool OrvaMonetizationAdsCache::IsCapReached(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey,
                                            OrvaMonetizationAdsPlatform platform, const std::string& placementId) {
  if (placementId.empty()) {
    OrvaMonetizationAdsLog::Warning(adsFormat, OrvaMonetizationAdsNames::ToName(adsFormat) + " about to confirm " +
                                                   OrvaMonetizationAdsNames::ToName(platform) +
                                                   " cap reached , but the placement id is empty");
    return false;
  }
  // With the default 1800 seconds and a last reset at 100, a check at 1899 leaves the caps alone
  // and one at 1900 re-seeds them.
  if (OrvaMonetizationAdsClock::Realtime() - mLastResetCapTime >= mCapResetInterval) ResetCaps(adsFormat);
  bool matched = false;
  for (const auto& [key, remaining] : caps) {
    // The search covers the keys of all formats, platforms and placement keys. For id "X",
    // "video_global_admob_X" at 0 alone means capped, but one more key containing "X" with 1 left
    // means not capped.
    if (key.find(placementId) == std::string::npos) continue;
    matched = true;
    if (remaining >= 1) return false;
  }
  // Still false when no key contained the id, so an unconfigured placement is not capped.
  return matched;
}

void OrvaMonetizationAdsCache::OnShowMonetizationAds(OrvaMonetizationAdsFormat adFormat,
                                                     OrvaMonetizationAdsPlacementKey placementKey,
                                                     OrvaMonetizationAdsPlatform platform,
                                                     const std::string& placementId) {
  std::string key = CapKey(adFormat, placementKey, platform, placementId);
  // A missing entry reads as 999, so its first show stores 998. The count may fall below zero,
  // which still reads as used up.
  caps[key] = CapValue(key) - 1;
}

int OrvaMonetizationAdsCache::CapValue(const std::string& capKey) const {
  auto it = caps.find(capKey);
  return it == caps.end() ? kMissingCap : it->second;
}

bool OrvaMonetizationAdsCache::HasCache(OrvaMonetizationAdsFormat adsFormat) const {
  return GetCacheCount(adsFormat) > 0;
}

std::vector<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsCache::CachedItems(
    OrvaMonetizationAdsFormat adsFormat) const {
  std::vector<OrvaMonetizationAdsAdCacheItem> out;
  auto it = mCachedAds.find(adsFormat);
  if (it != mCachedAds.end())
    for (const auto& [key, item] : it->second) out.push_back(item);
  return out;
}

int OrvaMonetizationAdsCache::GetCacheCount(OrvaMonetizationAdsFormat adsFormat) const {
  auto it = mCachedAds.find(adsFormat);
  return it == mCachedAds.end() ? 0 : int(it->second.size());
}

bool OrvaMonetizationAdsCache::HasCacheAtPlacementKey(OrvaMonetizationAdsFormat adsFormat,
                                                      OrvaMonetizationAdsPlacementKey placementKey) const {
  auto models = mPlacementModels.find(adsFormat);
  if (models == mPlacementModels.end()) return false;
  for (const OrvaMonetizationAdsPlacementModel& model : models->second) {
    // The first model with this key decides the answer; a later one with the same key is not
    // looked at.
    if (model.placementKey != placementKey) continue;
    for (const OrvaMonetizationAdsPlacementIdModel& id : model.placementIdModels)
      if (HasCacheAtPlacementId(adsFormat, id.platform, id.placementId)) return true;
    return false;
  }
  return false;
}

bool OrvaMonetizationAdsCache::HasCacheAtPlacementId(OrvaMonetizationAdsFormat adsFormat,
                                                     OrvaMonetizationAdsPlatform platform,
                                                     const std::string& placementId) const {
  // The global key is only there to fill the parameter; the lookup goes by platform and id.
  return GetMonetizationAds(adsFormat, platform, placementId, OrvaMonetizationAdsPlacementKey::global).has_value();
}

int OrvaMonetizationAdsCache::GetCachedCountInPlatform(OrvaMonetizationAdsFormat adsFormat,
                                                       OrvaMonetizationAdsPlatform platform) const {
  auto it = mCachedAds.find(adsFormat);
  if (it == mCachedAds.end()) return 0;
  int n = 0;
  for (const auto& entry : it->second)
    if (entry.second.platform == platform) ++n;
  return n;
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsCache::Take(OrvaMonetizationAdsFormat adsFormat,
                                                                             Items::iterator it) {
  // Copied before the erase, which destroys the stored item and invalidates the iterator. The
  // iterator must belong to this format's list.
  OrvaMonetizationAdsAdCacheItem item = it->second;
  mCachedAds[adsFormat].erase(it);
  // Runs after the erase, so the fill check sees only what remains: taking one of two ads reports
  // a request and a fill, taking the last one only a request.
  mMarkMediationRequest(adsFormat, true);
  return item;
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsCache::TakeMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform, const std::string& placementId,
    OrvaMonetizationAdsPlacementKey) {
  std::string key = CacheKey(platform, placementId);
  Items& items = mCachedAds[adsFormat];
  for (auto it = items.begin(); it != items.end(); ++it)
    if (it->first == key) return Take(adsFormat, it);
  return std::nullopt;
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsCache::TakeAnyMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey) {
  Items& items = mCachedAds[adsFormat];
  if (items.empty()) return std::nullopt;
  // New items are appended, so the front is the oldest.
  return Take(adsFormat, items.begin());
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsCache::GetMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform, const std::string& placementId,
    OrvaMonetizationAdsPlacementKey) const {
  auto items = mCachedAds.find(adsFormat);
  if (items == mCachedAds.end()) return std::nullopt;
  std::string key = CacheKey(platform, placementId);
  for (const auto& entry : items->second)
    if (entry.first == key) return entry.second;
  // Reached when the id holds no ad; a hit returns a copy, and the cached item stays available to
  // a later take.
  return std::nullopt;
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsCache::GetAnyMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey) const {
  auto items = mCachedAds.find(adsFormat);
  if (items == mCachedAds.end() || items->second.empty()) return std::nullopt;
  return items->second.front().second;
}

void OrvaMonetizationAdsCache::mMarkMediationRequest(OrvaMonetizationAdsFormat adsFormat, bool CheckFill) {
  // Handed to the tracker without the checks that guard the fill record below.
  IOrvaMonetizationAdsEventTracker::Current().OnlyMonetizationAdsInternalCall_TrackAdSDKMediationEvent(
      OrvaAdSDKInternalEvent::mediation_request, adsFormat);
  if (CheckFill && HasCache(adsFormat)) MarkMediationFill(adsFormat);
}

void OrvaMonetizationAdsCache::MarkMediationFill(OrvaMonetizationAdsFormat adsFormat) {
  IOrvaMonetizationAdsEventTracker& tracker = IOrvaMonetizationAdsEventTracker::Current();
  // Both conditions are needed; otherwise the fill is dropped, not kept for later.
  if (!tracker.IsInitialized() || !tracker.IsAdInternalEventEnabled()) return;
  OrvaAdSDKInternalRecord record;
  record.event_name = ToName(OrvaAdSDKInternalEvent::mediation_fill);
  record.ad_format = OrvaMonetizationAdsNames::ToName(adsFormat);
  record.time = UtcNowText();
  // Seconds since launch, rounded to the nearest millisecond: launch at 2.0 and now at 3.2346
  // gives 1235.
  record.ms_interval_since_sdk_launch =
      static_cast<int64_t>(std::llround((OrvaMonetizationAdsClock::Realtime() - tracker.AdSDKLaunchTime()) * 1000.0));
  tracker.AddAdSDKInternalRecord(record);
}
