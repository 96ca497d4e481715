#pragma once
// The mediation's centre, a process-wide instance: takes one configuration per format
// (saving a copy, so that a later start without one uses the last), runs request passes
// through its dispatcher, answers readiness, shows ads behind a 5 s play guard, and
// reports every step twice: to the game through its five events (the facades'
// source) and to the event SDK (IOrvaMonetizationAdsEventTracker). Adapters report to it
// through IOrvaMonetizationAdsManager. Main thread only (the instance is created under a
// lock); its events fire on the main thread.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/IOrvaMonetizationAdsEventTracker.h"
#include "ads/IOrvaMonetizationAdsManager.h"
#include "ads/OrvaMonetizationAdsRequestStrategyByConfigOrder.h"
#include "ads/OrvaMonetizationAdsWorkDispatcher.h"
#include "engine/ui/UiEvent.h"

class OrvaMonetizationAdsManager : public IOrvaMonetizationAdsManager {
 public:
  static constexpr const char* kVersion = "2.9.11.1";
  // Engine store keys.
  static constexpr const char* kSavedConfigKey = "orva_monetization_ads_local_saved_config_key";
  static constexpr const char* kInternalEventPercentageKey = "orva_ad_internal_event_percentage";
  static constexpr const char* kInternalEventStateKey = "orva_ad_internal_event_state_key";
  // Seconds of game time after a show start in which a further show is refused unless
  // the ad reported its end.
  static constexpr double kPlayGuardSeconds = 5.0;
  static constexpr const char* kAlreadyPlaying = "already a playing ad";
  static constexpr const char* kNothingPlayable = "did not find a playable ad";
  static constexpr const char* kDummyPlacementId = "dummy";

  // Creates the instance on first use (and activates OrvaAdsMainThreadDispatcher when an
  // engine runs).
  static OrvaMonetizationAdsManager& Instance();
  static bool HasInstance();
  // Drops the instance. Tests only; facades must be dropped first.
  static void ResetForTesting();

  // "{format}_orva_monetization_ads_local_saved_config_key".
  static std::string SavedConfigKey(OrvaMonetizationAdsFormat adsFormat);

  OrvaMonetizationAdsManager();
  ~OrvaMonetizationAdsManager() override;

  // (format, placement key, status) after every readiness recomputation.
  engine::UiEvent<OrvaMonetizationAdsFormat, OrvaMonetizationAdsPlacementKey, OrvaMonetizationAdsStatus>
      MonetizationAdsDidUpdateStatus;
  // (format, platform, placement key, placement id, error): the ad starts (error empty)
  // or the show failed (platform count and id "dummy" when nothing could be shown).
  engine::UiEvent<OrvaMonetizationAdsFormat, OrvaMonetizationAdsPlatform, OrvaMonetizationAdsPlacementKey, std::string,
                  std::string>
      MonetizationAdsWillStartPlaying;
  engine::UiEvent<OrvaMonetizationAdsFormat, OrvaMonetizationAdsPlatform, OrvaMonetizationAdsPlacementKey, std::string>
      MonetizationAdsDidImpression;
  engine::UiEvent<OrvaMonetizationAdsFormat, OrvaMonetizationAdsPlatform, OrvaMonetizationAdsPlacementKey, std::string>
      MonetizationAdsDidClick;
  // (format, platform, placement key, placement id, received reward).
  engine::UiEvent<OrvaMonetizationAdsFormat, OrvaMonetizationAdsPlatform, OrvaMonetizationAdsPlacementKey, std::string,
                  bool>
      MonetizationAdsDidFinished;

  // Configures a format. Without a model the saved copy is used (none: the format stays
  // unconfigured); a model is saved as JSON under SavedConfigKey. Placement orders are
  // numbered 1.. in every list; adapters are prepared.
  void ConfigMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                             const std::optional<OrvaMonetizationAdsInitializationModel>& model);
  // A request pass.
  void StartRequest(OrvaMonetizationAdsFormat adsFormat);
  // The last computed status is Ready. With `logEvent` also the ad status event.
  bool IsMonetizationAdsReady(OrvaMonetizationAdsFormat adsFormat, const std::string& place, bool logEvent);
  // Shows the format's best ready ad; the outcome arrives through the events.
  void ShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey,
                           const std::string& place);
  void DestroyMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& message);
  std::optional<OrvaMonetizationAdsAdCacheItem> GetTopPriorityReadyAds(OrvaMonetizationAdsFormat adsFormat,
                                                                       OrvaMonetizationAdsPlacementKey placementKey);
  const OrvaMonetizationAdsInitializationModel* GetMonetizationInitializationConfig(
      OrvaMonetizationAdsFormat adsFormat) const;
  std::optional<OrvaMonetizationAdsAdCacheItem> GetIsShowingMonetizationAds(OrvaMonetizationAdsFormat adsFormat);

  // Expires when this manager is destroyed.
  std::weak_ptr<void> LifeToken() const { return lifeToken_; }

  OrvaMonetizationAdsStatus Status(OrvaMonetizationAdsFormat adsFormat) const;
  bool IsPlaying(OrvaMonetizationAdsFormat adsFormat) const;
  int TotalFillCount() const { return mTotalFillCount; }
  int PlatformFillCount(OrvaMonetizationAdsPlatform platform) const;
  OrvaMonetizationAdsWorkDispatcher& WorkDispatcher() { return *mWorkDispatcher; }

  // IOrvaMonetizationAdsManager.
  void monetizationAdsDidRequest(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                 const std::string& placementId) override;
  void monetizationAdsLoaded(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                             const std::string& placementId) override;
  void monetizationAdsDidLoadFailed(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                    const std::string& placementId, const std::string& error) override;
  void monetizationAdsWillStart(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                const std::string& placementId, const std::string& error) override;
  void monetizationAdsDidImpression(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                    const std::string& placementId, bool receivedReward) override;
  void monetizationAdsClosedWithReward(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                       const std::string& placementId, bool receivedReward) override;
  void monetizationAdsDidClick(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                               const std::string& placementId) override;
  void monetizationAdsDidDestroy(OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlatform platform,
                                 const std::string& placementId, const std::string& message) override;

 private:
  // Decides once per process whether this install sends ad-SDK-internal events.
  void mEnableAdInternalEventByPercentage(int percentage);
  std::optional<OrvaMonetizationAdsInitializationModel> LoadSavedConfig(OrvaMonetizationAdsFormat adsFormat) const;
  void SaveConfig(OrvaMonetizationAdsFormat adsFormat, const OrvaMonetizationAdsInitializationModel& model) const;
  // Ready when the cache holds an ad for an id of the global placement model, else
  // Loading; fires MonetizationAdsDidUpdateStatus.
  void UpdateStatus(OrvaMonetizationAdsFormat adsFormat);
  void TrackInternal(OrvaAdSDKInternalEvent event, OrvaMonetizationAdsFormat adsFormat,
                     OrvaMonetizationAdsPlatform platform, const std::string& placementId, const std::string& msg,
                     bool receivedReward = true);
  int PlacementOrder(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId) const;

  std::map<OrvaMonetizationAdsFormat, OrvaMonetizationAdsStatus> monetizationAdsStatus;
  std::unique_ptr<OrvaMonetizationAdsRequestStrategyByConfigOrder> mCurrentRequestStrategy;
  std::unique_ptr<OrvaMonetizationAdsWorkDispatcher> mWorkDispatcher;
  bool mIsFirstConfigMonetizationAds = true;
  std::map<OrvaMonetizationAdsFormat, bool> mIsPlaying;
  std::map<OrvaMonetizationAdsFormat, double> mLastBeginPlayingTime;
  std::map<OrvaMonetizationAdsFormat, std::string> mPlace;
  bool _hasConfigAdInternalEventPercentage = false;
  int mTotalFillCount = 0;
  std::map<OrvaMonetizationAdsPlatform, int> mPlatformsFillCount;
  std::shared_ptr<void> lifeToken_ = std::make_shared<int>(0);
};
