/*
 * Routes the mediation's format-generic calls to per-format virtual operations and keeps the
 * bookkeeping that adapters share. InitMonetizationAds has to come first for a format, since the
 * load and show paths stop at HasConfigPlatform until it has run. Loads asked for before the SDK
 * is ready collect in _adNeedLoadBeforeInit, and OnPlatformInitialized sends them through
 * LoadMonetizationAds again. Callbacks come back through the main-thread dispatcher, guarded by a
 * weak reference to alive_, so work queued for a destroyed adapter is dropped.
 */
#include "ads/OrvaAdTurk.h"

#include <algorithm>

#include "ads/OrvaAdsMainThreadDispatcher.h"
#include "ads/OrvaMonetizationAdsLog.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"

// The bool's value is never read; its lifetime is what counts. The adapter holds the shared_ptr
// and gates hold weak ones, so destroying the adapter expires them.
OrvaAdTurk::OrvaAdTurk() : alive_(std::make_shared<bool>(true)) {}
OrvaAdTurk::~OrvaAdTurk() = default;

void OrvaAdTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK&, const std::vector<std::string>&) {
  LogError(OrvaMonetizationAdsFormat::video,
           OrvaMonetizationAdsNames::ToName(Platform()) +
               " Video is not integrated!!! If you intend it, just ignore this error log");
}

void OrvaAdTurk::InitInterstitial(const OrvaMonetizationAdsInitializationSDK&, const std::vector<std::string>&) {
  LogError(OrvaMonetizationAdsFormat::interstitials,
           OrvaMonetizationAdsNames::ToName(Platform()) +
               " Interstitial is not integrated!!! If you intend it, just ignore this error log");
}

void OrvaAdTurk::InitBanner(const OrvaMonetizationAdsInitializationSDK&, const std::vector<std::string>&) {
  LogError(OrvaMonetizationAdsFormat::banner,
           OrvaMonetizationAdsNames::ToName(Platform()) +
               " Banner is not integrated!!! If you intend it, just ignore this error log");
}

void OrvaAdTurk::InitMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                     const OrvaMonetizationAdsInitializationSDK* config,
                                     const std::vector<std::string>& placementIds) {
  if (!config) return;
  // Stored on repeat calls too, so a later configuration changes the limit that
  // GetMaxConcurrentNumber reads even though the Init operation does not run again.
  _monetizationAdsInitializationSdks[adsFormat] = *config;
  std::vector<std::string>& all = _allPlacementIds[adsFormat];
  // Ids accumulate across calls and duplicates stay, which the membership test in
  // HasConfigInPlacementIdList tolerates. After calls with a, b and then b, c the list is a, b, b,
  // c, while the Init operation was given just a and b.
  all.insert(all.end(), placementIds.begin(), placementIds.end());
  _adNeedLoadBeforeInit[adsFormat];
  if (HasConfigPlatform(adsFormat)) return;
  // Set before the Init operation, because an adapter can become ready inside it, as the Unity one
  // does, and code reached from there must already see the format as configured.
  _hasConfigPlatform[adsFormat] = true;
  switch (adsFormat) {
    case OrvaMonetizationAdsFormat::video: InitVideo(*config, placementIds); break;
    case OrvaMonetizationAdsFormat::interstitials: InitInterstitial(*config, placementIds); break;
    case OrvaMonetizationAdsFormat::banner: InitBanner(*config, placementIds); break;
    case OrvaMonetizationAdsFormat::native: break;
  }
}

bool OrvaAdTurk::CanExplicitLoadMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId) {
  if (!HasConfigPlatform(adsFormat) || placementId.empty()) return false;
  if (!_isPlatformInitialized) {
    // With a limit of 2 and a, b queued, a is refused as a duplicate and c because the queue is
    // full. With just a queued, b passes here and the format's own can-load operation decides.
    const std::vector<std::string>& queued = _adNeedLoadBeforeInit[adsFormat];
    if (std::find(queued.begin(), queued.end(), placementId) != queued.end()) return false;
    if (int(queued.size()) >= GetMaxConcurrentNumber(adsFormat)) return false;
  }
  switch (adsFormat) {
    case OrvaMonetizationAdsFormat::video: return CanExplicitLoadVideo(placementId);
    case OrvaMonetizationAdsFormat::interstitials: return CanExplicitLoadInterstitial(placementId);
    case OrvaMonetizationAdsFormat::banner: return CanExplicitLoadBanner(placementId);
    case OrvaMonetizationAdsFormat::native: return false;
  }
  return false;
}

void OrvaAdTurk::LoadMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId) {
  if (placementId.empty()) {
    LogWarning(adsFormat, "can not load, cuz the placement id is null");
    return;
  }
  if (!HasConfigPlatform(adsFormat)) return;
  if (!_isPlatformInitialized) {
    std::vector<std::string>& queued = _adNeedLoadBeforeInit[adsFormat];
    // A repeated request leaves one entry, so the replay loads an id once per format. The queue
    // limit is applied in CanExplicitLoadMonetizationAds, not here.
    if (std::find(queued.begin(), queued.end(), placementId) == queued.end()) queued.push_back(placementId);
    return;
  }
  switch (adsFormat) {
    case OrvaMonetizationAdsFormat::video: LoadVideo(placementId); break;
    case OrvaMonetizationAdsFormat::interstitials: LoadInterstitial(placementId); break;
    case OrvaMonetizationAdsFormat::banner: LoadBanner(placementId); break;
    case OrvaMonetizationAdsFormat::native: break;
  }
}

bool OrvaAdTurk::CanShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId) {
  if (!HasConfigPlatform(adsFormat) || placementId.empty() || !_isPlatformInitialized) return false;
  switch (adsFormat) {
    case OrvaMonetizationAdsFormat::video: return CanPlayVideo(placementId);
    case OrvaMonetizationAdsFormat::interstitials: return CanShowInterstitial(placementId);
    case OrvaMonetizationAdsFormat::banner: return CanShowBanner(placementId);
    case OrvaMonetizationAdsFormat::native: return false;
  }
  return false;
}

// Unlike CanShowMonetizationAds, this lets through empty ids and calls made before the SDK is
// ready. The Show operations must therefore cope with an ad that cannot be shown, as the Unity
// adapter does by reporting monetizationAdsWillStart with an error.
void OrvaAdTurk::ShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId) {
  if (!HasConfigPlatform(adsFormat)) return;
  switch (adsFormat) {
    case OrvaMonetizationAdsFormat::video: PlayVideo(placementId); break;
    case OrvaMonetizationAdsFormat::interstitials: ShowInterstitial(placementId); break;
    case OrvaMonetizationAdsFormat::banner: ShowBanner(placementId); break;
    case OrvaMonetizationAdsFormat::native: break;
  }
}

void OrvaAdTurk::DestroyMonetizationAds(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId,
                                        const std::string& message) {
  if (adsFormat == OrvaMonetizationAdsFormat::banner && HasConfigPlatform(adsFormat))
    DestroyBanner(placementId, message);
}

int OrvaAdTurk::GetMaxConcurrentNumber(OrvaMonetizationAdsFormat adsFormat) const {
  auto it = _monetizationAdsInitializationSdks.find(adsFormat);
  // Missing settings count as 0, and the floor of 1 lifts that as well as a zero or negative
  // setting: 0 gives 1, -2 gives 1, 3 gives 3.
  int n = it == _monetizationAdsInitializationSdks.end() ? 0 : it->second.max_concurrent_placement_number;
  return std::max(1, n);
}

int OrvaAdTurk::GetMaxRequestConcurrentNumber(OrvaMonetizationAdsFormat adsFormat) const {
  // Kept in a local because the virtual returns the map by value and the iterator below points
  // into it.
  std::map<OrvaMonetizationAdsFormat, int> limits = MaxRequestConcurrentNumber();
  auto it = limits.find(adsFormat);
  return it == limits.end() ? INT_MAX : it->second;
}

bool OrvaAdTurk::HasConfigPlatform(OrvaMonetizationAdsFormat adsFormat) const {
  auto it = _hasConfigPlatform.find(adsFormat);
  return it != _hasConfigPlatform.end() && it->second;
}

bool OrvaAdTurk::HasConfigInPlacementIdList(OrvaMonetizationAdsFormat adsFormat, const std::string& placementId) const {
  auto it = _allPlacementIds.find(adsFormat);
  if (it == _allPlacementIds.end()) return false;
  return std::find(it->second.begin(), it->second.end(), placementId) != it->second.end();
}

void OrvaAdTurk::OnPlatformInitialized(bool success, const std::string& error) {
  // A failure changes nothing: the queues stay and a later success replays them. A second success
  // is ignored, so the replay happens once.
  if (_isPlatformInitialized || !success) return;
  _isPlatformInitialized = true;
  // Emptied before the replay, so that a replayed load sees the queue as it is afterwards.
  std::map<OrvaMonetizationAdsFormat, std::vector<std::string>> queued;
  queued.swap(_adNeedLoadBeforeInit);
  for (auto& [format, ids] : queued) {
    _adNeedLoadBeforeInit[format];
    // The ready flag is already true, so these calls reach the Load operations instead of queueing
    // again. Formats go in enum order, ids in the order they were asked for.
    for (const std::string& id : ids) LoadMonetizationAds(format, id);
  }
}

void OrvaAdTurk::ReportOnMainThread(std::function<void(IOrvaMonetizationAdsManager&)> report) {
  std::weak_ptr<bool> alive = alive_;
  OrvaAdsMainThreadDispatcher::Enqueue([this, alive, report = std::move(report)] {
    // The order of the tests matters: reading MonetizationAdsDelegate goes through this, which
    // dangles once the adapter is gone. The delegate is looked up when the work runs, so a report
    // goes to the one set by then.
    if (alive.expired() || !MonetizationAdsDelegate) return;
    report(*MonetizationAdsDelegate);
  });
}

bool OrvaAdTurk::IsDebugBuild() {
  engine::Engine* e = engine::Engine::TryGet();
  return e && e->settings().GetBool("app.debug_build", false);
}

void OrvaAdTurk::RunOnMainThread(const MainThreadGate& gate, std::function<void()> work) {
  // Captures the gate and the work but no adapter, so a listener that has outlived its adapter can
  // still call this. Raw pointers inside the work are touched only after the gate test.
  OrvaAdsMainThreadDispatcher::Enqueue([gate, work = std::move(work)] {
    if (!gate.expired()) work();
  });
}

// Calls the delegate directly, so the caller must already be on the main thread. The impression
// comes before the close, and both carry the same reward value.
void OrvaAdTurk::ReportRewardedClose(const std::string& placementId, bool reward) {
  if (!MonetizationAdsDelegate) return;
  MonetizationAdsDelegate->monetizationAdsDidImpression(OrvaMonetizationAdsFormat::video, Platform(), placementId,
                                                        reward);
  MonetizationAdsDelegate->monetizationAdsClosedWithReward(OrvaMonetizationAdsFormat::video, Platform(), placementId,
                                                           reward);
}

void OrvaAdTurk::LogWarning(OrvaMonetizationAdsFormat adsFormat, const std::string& message) const {
  engine::Log::Warning(OrvaMonetizationAdsLog::TurkLine(adsFormat, Platform(), message));
}

void OrvaAdTurk::LogError(OrvaMonetizationAdsFormat adsFormat, const std::string& message) const {
  engine::Log::Error(OrvaMonetizationAdsLog::TurkLine(adsFormat, Platform(), message));
}
