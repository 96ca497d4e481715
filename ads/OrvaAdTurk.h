#pragma once
// Base of every network adapter. An adapter turns the mediation's generic operations
// (initialize a format, may this id be loaded, load it, may it be shown, show it,
// destroy the banner) into calls of its network's SDK, and reports the network's
// callbacks to its MonetizationAdsDelegate (the manager).
//
// Contract for a network adapter:
//  - Platform() names the network; register one instance with OrvaAdTurkBuilder.
//  - Override the Init / CanExplicitLoad / Load / CanPlay-CanShow / Play-Show (and
//    DestroyBanner) operations of each format the network serves. The defaults log
//    "{0} Video is not integrated!!! ..." (Init) or answer false / do nothing.
//  - Call OnPlatformInitialized(true, "") once the network SDK accepts requests; loads
//    asked for before that are queued here and replayed then.
//  - Report through ReportOnMainThread (safe from any thread) or, when already on the
//    main thread, straight to MonetizationAdsDelegate: monetizationAdsDidRequest when a
//    load goes out, monetizationAdsLoaded / monetizationAdsDidLoadFailed with its result,
//    monetizationAdsWillStart when a show starts (error "not playable" when the network
//    cannot show it at that moment), monetizationAdsDidImpression, monetizationAdsDidClick,
//    then monetizationAdsClosedWithReward at close, and monetizationAdsDidDestroy from
//    DestroyBanner (before it returns).
//  - Every operation runs on the main thread and never throws.

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/IOrvaMonetizationAdsManager.h"
#include "ads/OrvaMonetizationAdsEnums.h"
#include "ads/OrvaMonetizationAdsInitializationSDK.h"

class OrvaAdTurk {
 public:
  OrvaAdTurk();
  virtual ~OrvaAdTurk();
  OrvaAdTurk(const OrvaAdTurk&) = delete;
  OrvaAdTurk& operator=(const OrvaAdTurk&) = delete;

  virtual OrvaMonetizationAdsPlatform Platform() const = 0;
  // Format → how many loads of the format may be in flight at once; formats without an
  // entry have no limit.
  virtual std::map<OrvaMonetizationAdsFormat, int> MaxRequestConcurrentNumber() const { return {}; }

  virtual void InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                         const std::vector<std::string>& placementIds);
  virtual bool CanExplicitLoadVideo(const std::string& placementId) { return false; }
  virtual void LoadVideo(const std::string& placementId) {}
  virtual bool CanPlayVideo(const std::string& placementId) { return false; }
  virtual void PlayVideo(const std::string& placementId) {}

  virtual void InitInterstitial(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                const std::vector<std::string>& placementIds);
  virtual bool CanExplicitLoadInterstitial(const std::string& placementId) { return false; }
  virtual void LoadInterstitial(const std::string& placementId) {}
  virtual bool CanShowInterstitial(const std::string& placementId) { return false; }
  virtual void ShowInterstitial(const std::string& placementId) {}

  virtual void InitBanner(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                          const std::vector<std::string>& placementIds);
  virtual bool CanExplicitLoadBanner(const std::string& placementId) { return false; }
  virtual void LoadBanner(const std::string& placementId) {}
  virtual bool CanShowBanner(const std::string& placementId) { return false; }
  virtual void ShowBanner(const std::string& placementId) {}
  virtual void DestroyBanner(const std::string& placementId, const std::string& message) {}

  // The mediation's side.

  // Nothing without settings. Stores the settings, appends the ids, and on the format's
  // first initialization calls its Init operation (nothing for native).
  void InitMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const OrvaMonetizationAdsInitializationSDK* config,
                           const std::vector<std::string>& placementIds);
  // False unless the format is initialized and the id is not empty; before the SDK is
  // ready also false when the id is queued or the format's queue is full
  // (GetMaxConcurrentNumber ids); otherwise the format's can-load operation.
  bool CanExplicitLoadMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId);
  // Queued while the SDK is not ready; otherwise the format's load operation.
  void LoadMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId);
  // The format is initialized, the id is not empty, the SDK is ready and the format's
  // can-show operation agrees.
  bool CanShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId);
  void ShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId);
  // Banners only.
  void DestroyMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId,
                              const std::string& message);
  // How many ads of the format the network may hold loaded or loading: the format's
  // max_concurrent_placement_number, at least 1. Adapters whose network holds one ad
  // of a format at a time override it.
  virtual int GetMaxConcurrentNumber(OrvaMonetizationAdsFormat adsFormat) const;
  // The MaxRequestConcurrentNumber entry of the format, or INT_MAX.
  int GetMaxRequestConcurrentNumber(OrvaMonetizationAdsFormat adsFormat) const;

  bool HasConfigPlatform(OrvaMonetizationAdsFormat adsFormat) const;
  bool HasConfigInPlacementIdList(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId) const;
  bool IsPlatformInitialized() const { return _isPlatformInitialized; }

  // Debug builds ask the networks for test ads and name test devices; on this platform
  // the setting "app.debug_build" makes a build one (false without an engine).
  static bool IsDebugBuild();

  // Set by the registry before initialization; not owned.
  IOrvaMonetizationAdsManager* MonetizationAdsDelegate = nullptr;

 protected:
  // Marks the SDK ready (once, on success) and replays the queued loads in order.
  void OnPlatformInitialized(bool success, const std::string& error);
  // Any thread: `report` runs on the main thread with the delegate, unless the adapter
  // is gone or has no delegate by then. Capture values, not references.
  void ReportOnMainThread(std::function<void(IOrvaMonetizationAdsManager&)> report);
  // For SDK listeners, which may outlive the adapter and call from any thread: hold the
  // adapter's gate and hand work over with RunOnMainThread; the work runs on the main
  // thread, or not at all once the adapter is gone.
  using MainThreadGate = std::weak_ptr<bool>;
  MainThreadGate Gate() const { return alive_; }
  static void RunOnMainThread(const MainThreadGate& gate, std::function<void()> work);
  // The rewarded close: an impression with `reward`, then the close with it.
  void ReportRewardedClose(const std::string& placementId, bool reward);
  void LogWarning(OrvaMonetizationAdsFormat adsFormat, const std::string& message) const;
  void LogError(OrvaMonetizationAdsFormat adsFormat, const std::string& message) const;

  std::map<OrvaMonetizationAdsFormat, OrvaMonetizationAdsInitializationSDK> _monetizationAdsInitializationSdks;
  std::map<OrvaMonetizationAdsFormat, std::vector<std::string>> _allPlacementIds;
  std::map<OrvaMonetizationAdsFormat, bool> _hasConfigPlatform;
  std::map<OrvaMonetizationAdsFormat, std::vector<std::string>> _adNeedLoadBeforeInit;
  bool _isPlatformInitialized = false;
  bool _hasSDKStartInitialize = false;
  bool _hasRewardedVideoReceivedReward = false;
  std::map<OrvaMonetizationAdsFormat, std::string> _currentIsShowingId;
  std::map<OrvaMonetizationAdsFormat, std::string> _currentIsLoadingId;

 private:
  std::shared_ptr<bool> alive_;
};
