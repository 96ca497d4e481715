/*
 * Sits between the game, the adapters and the event tracker. A configuration goes through
 * ConfigMonetizationAds into the work dispatcher, which also takes request passes, shows and
 * destroys. Adapter reports come back through the monetizationAds... methods, which track the
 * step, pass it to the dispatcher where it concerns the cache, then fire the game's events.
 * Readiness is a stored status per format that UpdateStatus recomputes from the dispatcher's
 * cache, so the dispatcher must hear of a change before UpdateStatus runs. The per-format playing
 * flag and last start time together form the guard against overlapping shows.
 */
#include "ads/OrvaMonetizationAdsManager.h"

#include "ads/IOrvaMonetizationAdsEventTracker.h"
#include "ads/OrvaAdsMainThreadDispatcher.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "ads/OrvaMonetizationAdsLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Random.h"

namespace {

// Adapter reports carry no placement key, so their lookups, tracked records and game events all
// use this one.
constexpr OrvaMonetizationAdsPlacementKey kGlobal = OrvaMonetizationAdsPlacementKey::global;

// Fetched for each call and not kept, so no reference to an earlier tracker outlives its
// replacement.
IOrvaMonetizationAdsEventTracker& Tracker() { return IOrvaMonetizationAdsEventTracker::Current(); }

// Maps a format to its impression event; nullopt for native means the caller sends no ad event,
// only the internal record.
std::optional<OrvaMonetizationAdEvent> ImpressionEvent(OrvaMonetizationAdsFormat format) {
  switch (format) {
    case OrvaMonetizationAdsFormat::video: return OrvaMonetizationAdEvent::video_imp;
    case OrvaMonetizationAdsFormat::interstitials: return OrvaMonetizationAdEvent::interstitial_imp;
    case OrvaMonetizationAdsFormat::banner: return OrvaMonetizationAdEvent::banner_imp;
    case OrvaMonetizationAdsFormat::native: return std::nullopt;
  }
  // Reached only by a value outside the enumerators, such as a cast integer; such a value is
  // treated like native.
  return std::nullopt;
}

// The click counterpart of ImpressionEvent, with the same nullopt result for native.
std::optional<OrvaMonetizationAdEvent> ClickEvent(OrvaMonetizationAdsFormat format) {
  switch (format) {
    case OrvaMonetizationAdsFormat::video: return OrvaMonetizationAdEvent::video_click;
    case OrvaMonetizationAdsFormat::interstitials: return OrvaMonetizationAdEvent::interstitial_click;
    case OrvaMonetizationAdsFormat::banner: return OrvaMonetizationAdEvent::banner_click;
    case OrvaMonetizationAdsFormat::native: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

OrvaMonetizationAdsManager& OrvaMonetizationAdsManager::Instance() {
  return engine::Singleton<OrvaMonetizationAdsManager>::Instance();
}

bool OrvaMonetizationAdsManager::HasInstance() { return engine::Singleton<OrvaMonetizationAdsManager>::HasInstance(); }

void OrvaMonetizationAdsManager::ResetForTesting() { engine::Singleton<OrvaMonetizationAdsManager>::ResetForTesting(); }

// One key per format, so saving one format's configuration leaves the saved copies of the others
// alone.
std::string OrvaMonetizationAdsManager::SavedConfigKey(OrvaMonetizationAdsFormat adsFormat) {
  return OrvaMonetizationAdsNames::ToName(adsFormat) + "_" + kSavedConfigKey;
}

// The dispatcher is built from a reference to the strategy, so the strategy must exist first.
// Members initialize in declaration order, which makes the order of the two fields in the class
// matter; it also makes the dispatcher go before the strategy on destruction.
OrvaMonetizationAdsManager::OrvaMonetizationAdsManager()
    : mCurrentRequestStrategy(std::make_unique<OrvaMonetizationAdsRequestStrategyByConfigOrder>()),
      mWorkDispatcher(std::make_unique<OrvaMonetizationAdsWorkDispatcher>(*mCurrentRequestStrategy)) {
  // Gives every listed format an entry, so a format reads as NotInitialize and not playing until
  // something is reported for it.
  for (OrvaMonetizationAdsFormat f : OrvaMonetizationAdsNames::kAllFormats) {
    monetizationAdsStatus[f] = OrvaMonetizationAdsStatus::NotInitialize;
    mIsPlaying[f] = false;
  }
  OrvaAdsMainThreadDispatcher::Activate();
}

// Members are destroyed in reverse declaration order, so lifeToken_ goes first: weak pointers from
// LifeToken() have expired before the dispatcher is torn down, unless someone holds a locked copy.
OrvaMonetizationAdsManager::~OrvaMonetizationAdsManager() = default;

// Picks the model to use, settles the internal event switch, hands the numbered model to the
// dispatcher and, on the first call only, tries the launch event. The switch has to be settled
// before the launch event, which is sent only while internal events are enabled.
void OrvaMonetizationAdsManager::ConfigMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat, const std::optional<OrvaMonetizationAdsInitializationModel>& model) {
  // Also brings the scene object back after the engine's world was replaced.
  OrvaAdsMainThreadDispatcher::Activate();
  Tracker().OnlyMonetizationAdsInternalCall_ConfigSDKVersion(kVersion);

  // A working copy: the caller's model is const and stays unnumbered. It remains empty when
  // neither a model nor a readable saved copy exists, and the dispatcher is still told so.
  std::optional<OrvaMonetizationAdsInitializationModel> effective;
  if (!model) {
    effective = LoadSavedConfig(adsFormat);
    if (effective) mEnableAdInternalEventByPercentage(effective->internalEventPercentage);
  } else {
    mEnableAdInternalEventByPercentage(model->internalEventPercentage);
    // Saved before the numbering below, so the stored text holds the orders as given; they are
    // numbered afresh on each load.
    SaveConfig(adsFormat, *model);
    effective = model;
  }
  if (effective) {
    // Orders follow list position and restart in each placement model: lists of three and two ids
    // get 1, 2, 3 and 1, 2. Orders already in the model are overwritten.
    for (OrvaMonetizationAdsPlacementModel& placement : effective->placementModels)
      for (size_t i = 0; i < placement.placementIdModels.size(); ++i)
        placement.placementIdModels[i].placementOrder = int(i) + 1;
  }

  mWorkDispatcher->OnInitializationConfig(adsFormat, effective, this);

  // The flag drops before the tracker is asked, so the launch event gets one chance per manager.
  // If the tracker is not initialized or internal events are off at that moment, later
  // configurations do not send it.
  if (mIsFirstConfigMonetizationAds) {
    mIsFirstConfigMonetizationAds = false;
    if (Tracker().IsInitialized() && Tracker().IsAdInternalEventEnabled())
      Tracker().OnlyMonetizationAdsInternalCall_TrackAdSDKLaunchEvent();
  }
}

// Gives nullopt without an engine, without stored text, or when the text does not parse; only the
// last case is logged.
std::optional<OrvaMonetizationAdsInitializationModel> OrvaMonetizationAdsManager::LoadSavedConfig(
    OrvaMonetizationAdsFormat adsFormat) const {
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return std::nullopt;
  std::string text = e->prefs().GetString(SavedConfigKey(adsFormat), "");
  if (text.empty()) return std::nullopt;
  std::string error;
  std::optional<OrvaMonetizationAdsInitializationModel> saved =
      OrvaMonetizationAdsInitializationModel::FromJsonText(text, &error);
  // The stored text stays as it is: a later configuration replaces it.
  if (!saved) OrvaMonetizationAdsLog::Error(adsFormat, "the saved config cannot be read, " + error);
  return saved;
}

// Does nothing without an engine. An empty JSON text is not written either, so the previously
// saved copy survives.
void OrvaMonetizationAdsManager::SaveConfig(OrvaMonetizationAdsFormat adsFormat,
                                            const OrvaMonetizationAdsInitializationModel& model) const {
  engine::Engine* e = engine::Engine::TryGet();
  if (!e) return;
  std::string text = model.ToJsonText();
  if (text.empty()) return;
  e->prefs().SetString(SavedConfigKey(adsFormat), text);
  e->prefs().Save();
}

// The first configuration with a usable model decides for the life of this manager; percentages
// from later formats are ignored. A call that found no model never gets here and leaves the
// decision open.
void OrvaMonetizationAdsManager::mEnableAdInternalEventByPercentage(int percentage) {
  if (_hasConfigAdInternalEventPercentage) return;
  _hasConfigAdInternalEventPercentage = true;
  int state = 0;
  if (engine::Engine* e = engine::Engine::TryGet()) {
    engine::PlayerPrefs& prefs = e->prefs();
    // The draw is kept with the percentage it was made for, so an install keeps its answer across
    // starts until the percentage changes. With nothing stored both values read as 0, so a first
    // percentage of 0 makes no draw and leaves the state at 0.
    int storedPercentage = prefs.GetInt(kInternalEventPercentageKey, 0);
    state = prefs.GetInt(kInternalEventStateKey, 0);
    if (storedPercentage != percentage) {
      prefs.SetInt(kInternalEventPercentageKey, percentage);
      int draw = engine::Random::Range(0, 100);
      state = draw <= percentage ? 1 : -1;
      prefs.SetInt(kInternalEventStateKey, state);
      prefs.Save();
    }
  }
  // Only a state of 1 enables the events; -1 and 0 both disable them. Without an engine the state
  // stays 0, so the tracker is told to keep them off.
  Tracker().OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(state > 0);
}

// Passes nullopt for the dispatcher's second argument. Results come back later through
// monetizationAdsDidRequest, monetizationAdsLoaded and monetizationAdsDidLoadFailed.
void OrvaMonetizationAdsManager::StartRequest(OrvaMonetizationAdsFormat adsFormat) {
  mWorkDispatcher->RequestMonetizationAds(adsFormat, std::nullopt);
}

// Looks up with find because the method is const and operator[] would insert an entry.
OrvaMonetizationAdsStatus OrvaMonetizationAdsManager::Status(OrvaMonetizationAdsFormat adsFormat) const {
  auto it = monetizationAdsStatus.find(adsFormat);
  return it == monetizationAdsStatus.end() ? OrvaMonetizationAdsStatus::NotInitialize : it->second;
}

bool OrvaMonetizationAdsManager::IsPlaying(OrvaMonetizationAdsFormat adsFormat) const {
  auto it = mIsPlaying.find(adsFormat);
  return it != mIsPlaying.end() && it->second;
}

int OrvaMonetizationAdsManager::PlatformFillCount(OrvaMonetizationAdsPlatform platform) const {
  auto it = mPlatformsFillCount.find(platform);
  return it == mPlatformsFillCount.end() ? 0 : it->second;
}

// Answers from the stored status, without asking the cache. The logged placement id is looked up
// at the time of the call, so the two can differ if the cache changed since the last UpdateStatus.
// When no ad is found the record carries "get nothing".
bool OrvaMonetizationAdsManager::IsMonetizationAdsReady(OrvaMonetizationAdsFormat adsFormat, const std::string& place,
                                                        bool logEvent) {
  bool ready = Status(adsFormat) == OrvaMonetizationAdsStatus::Ready;
  if (logEvent) {
    std::optional<OrvaMonetizationAdsAdCacheItem> top =
        mWorkDispatcher->GetTopPriorityReadyMonetizationAds(adsFormat, kGlobal);
    Tracker().OnlyMonetizationAdsInternalCall_TrackAdSDKAdStatus(ready, adsFormat, place,
                                                                 top ? top->placementId : "get nothing");
  }
  return ready;
}

// Runs the play guard, then asks the dispatcher to show. A refused or failed show is reported here
// through MonetizationAdsWillStartPlaying with the dummy id; for an accepted one that event comes
// from monetizationAdsWillStart.
void OrvaMonetizationAdsManager::ShowMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                     OrvaMonetizationAdsPlacementKey placementKey,
                                                     const std::string& place) {
  double now = OrvaMonetizationAdsClock::GameTime();
  // Frees a flag whose ad never reported its end. After a show at 100.0 s, a call at 103.0 s is
  // still refused, while at 105.0 s the difference reaches 5 and the flag is cleared.
  if (now - mLastBeginPlayingTime[adsFormat] >= kPlayGuardSeconds) mIsPlaying[adsFormat] = false;
  if (mIsPlaying[adsFormat]) {
    Tracker().OnlyMonetizationAdsInternalCall_TrackTryPlay(adsFormat, place, "there's already a ad playing");
    MonetizationAdsWillStartPlaying.Invoke(adsFormat, OrvaMonetizationAdsPlatform::count, placementKey,
                                           kDummyPlacementId, kAlreadyPlaying);
    return;
  }
  // Stored only past the guard, so a refused call cannot replace the place that the running ad's
  // impression and click events will carry.
  mPlace[adsFormat] = place;
  // Set before the dispatcher call, because an adapter may report a failed start during it and
  // monetizationAdsWillStart then clears the flag; setting it afterwards would undo that.
  mIsPlaying[adsFormat] = true;
  if (mWorkDispatcher->ShowMonetizationAds(adsFormat, placementKey)) {
    // Only an accepted show moves the guard's start time; a failed one leaves the earlier time in
    // place.
    mLastBeginPlayingTime[adsFormat] = now;
    Tracker().OnlyMonetizationAdsInternalCall_TrackTryPlay(adsFormat, place, "ok");
    return;
  }
  Tracker().OnlyMonetizationAdsInternalCall_TrackTryPlay(adsFormat, place, kNothingPlayable);
  UpdateStatus(adsFormat);
  // Cleared before the failure event fires, so a listener that calls ShowMonetizationAds again
  // from its handler is not refused as already playing.
  mIsPlaying[adsFormat] = false;
  MonetizationAdsWillStartPlaying.Invoke(adsFormat, OrvaMonetizationAdsPlatform::count, placementKey, kDummyPlacementId,
                                         kNothingPlayable);
  // UpdateStatus has already announced the status under the global key; this second event carries
  // the key the caller passed.
  MonetizationAdsDidUpdateStatus.Invoke(adsFormat, placementKey, Status(adsFormat));
}

void OrvaMonetizationAdsManager::DestroyMonetizationAds(OrvaMonetizationAdsFormat adsFormat,
                                                        const std::string& message) {
  mWorkDispatcher->DestroyMonetizationAds(adsFormat, message);
}

// Uses the caller's placement key, unlike the readiness check, which works on the global one.
std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsManager::GetTopPriorityReadyAds(
    OrvaMonetizationAdsFormat adsFormat, OrvaMonetizationAdsPlacementKey placementKey) {
  return mWorkDispatcher->GetTopPriorityReadyMonetizationAds(adsFormat, placementKey);
}

const OrvaMonetizationAdsInitializationModel* OrvaMonetizationAdsManager::GetMonetizationInitializationConfig(
    OrvaMonetizationAdsFormat adsFormat) const {
  return mWorkDispatcher->GetMonetizationInitializationConfig(adsFormat);
}

std::optional<OrvaMonetizationAdsAdCacheItem> OrvaMonetizationAdsManager::GetIsShowingMonetizationAds(
    OrvaMonetizationAdsFormat adsFormat) {
  return mWorkDispatcher->GetIsShowingMonetizationAds(adsFormat);
}

// Moves a format only between Ready and Loading, never back to NotInitialize. The event fires on
// every call, even when the status has not changed, so listeners must accept repeats.
void OrvaMonetizationAdsManager::UpdateStatus(OrvaMonetizationAdsFormat adsFormat) {
  OrvaMonetizationAdsStatus status = mWorkDispatcher->MonetizationCache().HasCacheAtPlacementKey(adsFormat, kGlobal)
                                         ? OrvaMonetizationAdsStatus::Ready
                                         : OrvaMonetizationAdsStatus::Loading;
  monetizationAdsStatus[adsFormat] = status;
  MonetizationAdsDidUpdateStatus.Invoke(adsFormat, kGlobal, status);
}

// The order comes from the strategy, whose lookup takes the global key and the placement id.
int OrvaMonetizationAdsManager::PlacementOrder(OrvaMonetizationAdsFormat adsFormat,
                                               const std::string& placementId) const {
  return mWorkDispatcher->Strategy().GetPlacementIdOrder(adsFormat, kGlobal, placementId);
}

// Shared path for the adapter reports other than fills, which need the two counters. It adds the
// global key's name and the placement order to what the adapter supplied.
void OrvaMonetizationAdsManager::TrackInternal(OrvaAdSDKInternalEvent event, OrvaMonetizationAdsFormat adsFormat,
                                               OrvaMonetizationAdsPlatform platform, const std::string& placementId,
                                               const std::string& msg, bool receivedReward) {
  Tracker().OnlyMonetizationAdsInternalCall_TrackAdSDKInternalEvent(
      event, adsFormat, platform, OrvaMonetizationAdsNames::ToName(kGlobal), placementId,
      PlacementOrder(adsFormat, placementId), msg, receivedReward);
}

void OrvaMonetizationAdsManager::monetizationAdsDidRequest(OrvaMonetizationAdsFormat adsFormat,
                                                           OrvaMonetizationAdsPlatform platform,
                                                           const std::string& placementId) {
  TrackInternal(OrvaAdSDKInternalEvent::request, adsFormat, platform, placementId, "");
  mWorkDispatcher->OnRequestBegin(adsFormat, platform, placementId);
}

// Both counters go up before the record is sent, so it includes this fill: the third fill overall
// and second on its platform is sent as 3 and 2. The dispatcher then takes the result before
// UpdateStatus reads the cache.
void OrvaMonetizationAdsManager::monetizationAdsLoaded(OrvaMonetizationAdsFormat adsFormat,
                                                       OrvaMonetizationAdsPlatform platform,
                                                       const std::string& placementId) {
  mTotalFillCount += 1;
  mPlatformsFillCount[platform] += 1;
  Tracker().OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
      adsFormat, platform, OrvaMonetizationAdsNames::ToName(kGlobal), placementId,
      PlacementOrder(adsFormat, placementId), mTotalFillCount, mPlatformsFillCount[platform]);
  mWorkDispatcher->OnRequestFinished(adsFormat, kGlobal, platform, placementId, true, "");
  UpdateStatus(adsFormat);
}

// Leaves the stored status alone and fires no game event; the failure reaches the tracker and the
// dispatcher only.
void OrvaMonetizationAdsManager::monetizationAdsDidLoadFailed(OrvaMonetizationAdsFormat adsFormat,
                                                              OrvaMonetizationAdsPlatform platform,
                                                              const std::string& placementId,
                                                              const std::string& error) {
  TrackInternal(OrvaAdSDKInternalEvent::fill_failed, adsFormat, platform, placementId, error);
  mWorkDispatcher->OnRequestFinished(adsFormat, kGlobal, platform, placementId, false, error);
}

// An empty error means the ad started. On an error the playing flag is cleared at once, so the
// next show need not wait out the guard.
void OrvaMonetizationAdsManager::monetizationAdsWillStart(OrvaMonetizationAdsFormat adsFormat,
                                                          OrvaMonetizationAdsPlatform platform,
                                                          const std::string& placementId, const std::string& error) {
  TrackInternal(OrvaAdSDKInternalEvent::will_play, adsFormat, platform, placementId, error);
  if (!error.empty()) mIsPlaying[adsFormat] = false;
  mWorkDispatcher->OnMonetizationAdsWillStart(adsFormat, platform, placementId, error);
  MonetizationAdsWillStartPlaying.Invoke(adsFormat, platform, kGlobal, placementId, error);
  UpdateStatus(adsFormat);
}

// Sends the internal record for every format, then the ad event for those that have one, with the
// place stored by the last show that passed the guard.
void OrvaMonetizationAdsManager::monetizationAdsDidImpression(OrvaMonetizationAdsFormat adsFormat,
                                                              OrvaMonetizationAdsPlatform platform,
                                                              const std::string& placementId, bool receivedReward) {
  TrackInternal(OrvaAdSDKInternalEvent::impression, adsFormat, platform, placementId, "", receivedReward);
  if (std::optional<OrvaMonetizationAdEvent> ev = ImpressionEvent(adsFormat)) {
    Tracker().OnlyMonetizationAdsInternalCall_TrackAdEvent(*ev, platform, OrvaMonetizationAdsNames::ToName(kGlobal),
                                                           placementId, mPlace[adsFormat], receivedReward);
  }
  MonetizationAdsDidImpression.Invoke(adsFormat, platform, kGlobal, placementId);
}

// Ends the show: the flag is cleared and the dispatcher informed before the event fires, so a
// listener can start the next ad from its handler without waiting for the guard.
void OrvaMonetizationAdsManager::monetizationAdsClosedWithReward(OrvaMonetizationAdsFormat adsFormat,
                                                                 OrvaMonetizationAdsPlatform platform,
                                                                 const std::string& placementId, bool receivedReward) {
  TrackInternal(OrvaAdSDKInternalEvent::close, adsFormat, platform, placementId,
                receivedReward ? "has reward" : "no reward");
  mIsPlaying[adsFormat] = false;
  mWorkDispatcher->OnMonetizationAdsClose(adsFormat, platform, placementId, receivedReward);
  MonetizationAdsDidFinished.Invoke(adsFormat, platform, kGlobal, placementId, receivedReward);
}

// Same two-step tracking as an impression; the playing flag is not touched, since a click does not
// end the ad.
void OrvaMonetizationAdsManager::monetizationAdsDidClick(OrvaMonetizationAdsFormat adsFormat,
                                                         OrvaMonetizationAdsPlatform platform,
                                                         const std::string& placementId) {
  TrackInternal(OrvaAdSDKInternalEvent::click, adsFormat, platform, placementId, "");
  if (std::optional<OrvaMonetizationAdEvent> ev = ClickEvent(adsFormat)) {
    Tracker().OnlyMonetizationAdsInternalCall_TrackAdEvent(*ev, platform, OrvaMonetizationAdsNames::ToName(kGlobal),
                                                           placementId, mPlace[adsFormat], true);
  }
  MonetizationAdsDidClick.Invoke(adsFormat, platform, kGlobal, placementId);
}

// Goes to the dispatcher only: no record is tracked, no game event fires and the stored status is
// not recomputed here.
void OrvaMonetizationAdsManager::monetizationAdsDidDestroy(OrvaMonetizationAdsFormat adsFormat,
                                                           OrvaMonetizationAdsPlatform platform,
                                                           const std::string& placementId, const std::string& message) {
  mWorkDispatcher->OnMoetizationAdsDestroy(adsFormat, platform, placementId, message);
}
