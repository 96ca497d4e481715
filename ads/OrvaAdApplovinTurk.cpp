/*
 * Runs rewarded videos, interstitials and banners through the AppLovin SDK by remembering which
 * zone is in which state. A load writes the zone into _currentIsLoadingId before calling the SDK,
 * and OnApplovinEvent takes it out again when the result arrives. Showing works in the same way
 * through _currentIsShowingId, whose entry later events read and the hidden event of a full-screen
 * ad removes. Banners add a third state, bannerLoadedId_, which lies between the end of the load
 * and the call that shows them.
 */
#include "ads/OrvaAdApplovinTurk.h"

#include "ads/AdSDKInitializationCoordinator.h"
#include "ads/sdk/OrvaAdNetworkSDKs.h"
#include "engine/core/Engine.h"

namespace {

using F = OrvaMonetizationAdsFormat;
constexpr const char* kNotPlayable = "not playable";

}  // namespace

OrvaAdApplovinTurk::OrvaAdApplovinTurk() = default;

OrvaAdApplovinTurk::~OrvaAdApplovinTurk() {
  // An id of 0 means that no observer was registered. The observer holds a plain pointer to this
  // adapter, so it has to go before the adapter does.
  if (observerId_) AdSDKInitializationCoordinator::RemoveApplovinEventObserver(observerId_);
}

std::map<OrvaMonetizationAdsFormat, int> OrvaAdApplovinTurk::MaxRequestConcurrentNumber() const {
  return {{F::video, 1}, {F::interstitials, 1}, {F::banner, 1}};
}

void OrvaAdApplovinTurk::mInitSDK(const std::string& sdkKey) {
  // The three Init methods share this start, and the first usable key wins. The flag is set after
  // both checks below, so a call with an empty key does not stop a later format from starting the
  // SDK.
  if (_hasSDKStartInitialize) return;
  if (sdkKey.empty()) {
    LogError(F::video, "app key is empty");
    return;
  }
  sdk_ = OrvaAdNetworkSDKs::Current().applovin;
  if (!sdk_) {
    LogError(F::video, "the AppLovin SDK is not installed");
    return;
  }
  _hasSDKStartInitialize = true;
  sdk_->SetSdkKey(sdkKey);
  if (IsDebugBuild()) {
    sdk_->SetVerboseLoggingOn(true);
    sdk_->SetTestAdsEnabled(true);
  }
  sdk_->SetHasUserConsent("true");
  if (engine::Engine::TryGet()) AdSDKInitializationCoordinator::Instance();
  // Registered before InitializeSdk so that an event sent during the start is not missed.
  observerId_ =
      AdSDKInitializationCoordinator::AddApplovinEventObserver([this](const std::string& ev) { OnApplovinEvent(ev); });
  sdk_->SetUnityAdListener(AdSDKInitializationCoordinator::kObjectName);
  sdk_->InitializeSdk();
  OnPlatformInitialized(true, "");
}

std::string OrvaAdApplovinTurk::TakeLoading(OrvaMonetizationAdsFormat format) {
  auto it = _currentIsLoadingId.find(format);
  // Removing the id also opens the format for the next load, since the CanExplicitLoad methods
  // refuse while an entry exists. With nothing loading, the result is empty.
  if (it == _currentIsLoadingId.end()) return "";
  std::string id = it->second;
  _currentIsLoadingId.erase(it);
  return id;
}

std::string OrvaAdApplovinTurk::Showing(OrvaMonetizationAdsFormat format) const {
  auto it = _currentIsShowingId.find(format);
  return it == _currentIsShowingId.end() ? "" : it->second;
}

// Video.

void OrvaAdApplovinTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                   const std::vector<std::string>&) {
  mInitSDK(sdkConfig.app_id);
}

// One load in flight blocks the whole format: while zone "a" loads, "b" is refused too. Once "a"
// has loaded, "b" is accepted, but "a" is refused while the SDK has it ready.
bool OrvaAdApplovinTurk::CanExplicitLoadVideo(const std::string& placementId) {
  return !placementId.empty() && !_currentIsLoadingId.count(F::video) &&
         !(sdk_ && sdk_->IsIncentInterstitialReady(placementId));
}

void OrvaAdApplovinTurk::LoadVideo(const std::string& placementId) {
  if (!sdk_) return;
  // Written before the SDK call, so that the result event finds the zone it belongs to.
  _currentIsLoadingId[F::video] = placementId;
  sdk_->LoadRewardedInterstitial(placementId);
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::video, Platform(), placementId);
}

bool OrvaAdApplovinTurk::CanPlayVideo(const std::string& placementId) {
  return sdk_ && sdk_->IsIncentInterstitialReady(placementId);
}

void OrvaAdApplovinTurk::PlayVideo(const std::string& placementId) {
  if (!CanPlayVideo(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::video, Platform(), placementId, kNotPlayable);
    return;
  }
  // Example: the show sets true, USERCLOSEDEARLY turns it false, and HIDDENREWARDED then reports
  // the close without a reward. If neither that event nor REWARDTIMEOUT comes, the close counts as
  // rewarded, even without REWARDAPPROVED.
  _hasRewardedVideoReceivedReward = true;
  _currentIsShowingId[F::video] = placementId;
  sdk_->ShowRewardedInterstitial(placementId);
}

// Interstitials.

void OrvaAdApplovinTurk::InitInterstitial(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                          const std::vector<std::string>&) {
  mInitSDK(sdkConfig.app_id);
}

bool OrvaAdApplovinTurk::CanExplicitLoadInterstitial(const std::string& placementId) {
  return !placementId.empty() && !_currentIsLoadingId.count(F::interstitials) &&
         !(sdk_ && sdk_->HasPreloadedInterstitial(placementId));
}

void OrvaAdApplovinTurk::LoadInterstitial(const std::string& placementId) {
  if (!sdk_) return;
  _currentIsLoadingId[F::interstitials] = placementId;
  sdk_->PreloadInterstitial(placementId);
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidRequest(F::interstitials, Platform(), placementId);
}

bool OrvaAdApplovinTurk::CanShowInterstitial(const std::string& placementId) {
  return sdk_ && sdk_->HasPreloadedInterstitial(placementId);
}

void OrvaAdApplovinTurk::ShowInterstitial(const std::string& placementId) {
  if (!CanShowInterstitial(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::interstitials, Platform(), placementId, kNotPlayable);
    return;
  }
  _currentIsShowingId[F::interstitials] = placementId;
  sdk_->ShowInterstitial(placementId);
}

// Banners.

void OrvaAdApplovinTurk::InitBanner(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                    const std::vector<std::string>&) {
  mInitSDK(sdkConfig.app_id);
}

bool OrvaAdApplovinTurk::CanExplicitLoadBanner(const std::string& placementId) {
  return !placementId.empty() && !_currentIsLoadingId.count(F::banner) && bannerLoadedId_ != placementId;
}

void OrvaAdApplovinTurk::LoadBanner(const std::string& placementId) {
  if (!sdk_) return;
  _currentIsLoadingId[F::banner] = placementId;
  sdk_->ShowAd(placementId, kOffScreenX, kOffScreenY);
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::banner, Platform(), placementId);
}

bool OrvaAdApplovinTurk::CanShowBanner(const std::string& placementId) {
  // The test for an empty id matters because bannerLoadedId_ is empty when no banner is loaded,
  // and the two would compare equal.
  return !placementId.empty() && bannerLoadedId_ == placementId;
}

void OrvaAdApplovinTurk::ShowBanner(const std::string& placementId) {
  if (!CanShowBanner(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::banner, Platform(), placementId, kNotPlayable);
    return;
  }
  _currentIsShowingId[F::banner] = placementId;
  // The SDK is not called here, so the start is reported directly and not from an event.
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsWillStart(F::banner, Platform(), placementId, "");
}

void OrvaAdApplovinTurk::DestroyBanner(const std::string& placementId, const std::string& message) {
  if (sdk_) sdk_->HideAd();
  _currentIsShowingId.erase(F::banner);
  _currentIsLoadingId.erase(F::banner);
  bannerLoadedId_.clear();
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidDestroy(F::banner, Platform(), placementId, message);
}

// Events.

void OrvaAdApplovinTurk::OnApplovinEvent(const std::string& ev) {
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  if (!m) return;
  const OrvaMonetizationAdsPlatform platform = Platform();
  // Rewarded video.
  if (ev == "LOADEDREWARDED") {
    // TakeLoading runs before the delegate is called, so a new load started from the callback is
    // neither blocked nor erased by this one.
    m->monetizationAdsLoaded(F::video, platform, TakeLoading(F::video));
  } else if (ev == "LOADREWARDEDFAILED") {
    m->monetizationAdsDidLoadFailed(F::video, platform, TakeLoading(F::video), ev);
  } else if (ev == "REWARDAPPROVED") {
    _hasRewardedVideoReceivedReward = true;
  } else if (ev == "USERCLOSEDEARLY" || ev == "REWARDTIMEOUT") {
    _hasRewardedVideoReceivedReward = false;
  } else if (ev == "HIDDENREWARDED") {
    // Read and erased before the report, so a video started from the callback keeps its own entry.
    const std::string id = Showing(F::video);
    _currentIsShowingId.erase(F::video);
    ReportRewardedClose(id, _hasRewardedVideoReceivedReward);
  } else if (ev == "VIDEOBEGAN") {
    // Interstitials report their start as DISPLAYEDINTER.
    if (_currentIsShowingId.count(F::video)) m->monetizationAdsWillStart(F::video, platform, Showing(F::video), "");
  } else if (ev == "LOADEDINTER") {
    m->monetizationAdsLoaded(F::interstitials, platform, TakeLoading(F::interstitials));
  } else if (ev == "LOADINTERFAILED") {
    m->monetizationAdsDidLoadFailed(F::interstitials, platform, TakeLoading(F::interstitials), ev);
  } else if (ev == "DISPLAYEDINTER") {
    m->monetizationAdsWillStart(F::interstitials, platform, Showing(F::interstitials), "");
  } else if (ev == "HIDDENINTER") {
    const std::string id = Showing(F::interstitials);
    _currentIsShowingId.erase(F::interstitials);
    m->monetizationAdsDidImpression(F::interstitials, platform, id, true);
    m->monetizationAdsClosedWithReward(F::interstitials, platform, id, true);
  } else if (ev == "LOADEDBANNER") {
    // Stored before the report, so CanShowBanner is already true inside the callback.
    bannerLoadedId_ = TakeLoading(F::banner);
    m->monetizationAdsLoaded(F::banner, platform, bannerLoadedId_);
  } else if (ev == "LOADBANNERFAILED") {
    m->monetizationAdsDidLoadFailed(F::banner, platform, TakeLoading(F::banner), ev);
  } else if (ev == "DISPLAYEDBANNER") {
    // LoadBanner shows the banner off screen, which can raise this event too; it counts as an
    // impression only after ShowBanner has recorded the zone.
    if (_currentIsShowingId.count(F::banner))
      m->monetizationAdsDidImpression(F::banner, platform, Showing(F::banner), true);
  } else if (ev == "DISPLAYFAILED") {
    // A failed display goes out as a start with the event text as its message, the same form as a
    // refused show.
    if (_currentIsShowingId.count(F::banner)) m->monetizationAdsWillStart(F::banner, platform, Showing(F::banner), ev);
  } else if (ev == "LEFTAPPLICATION") {
    if (_currentIsShowingId.count(F::banner)) m->monetizationAdsDidClick(F::banner, platform, Showing(F::banner));
  } else if (ev == "CLICKED") {
    // The full-screen ad on top gets the click; otherwise the banner.
    for (F format : {F::video, F::interstitials, F::banner}) {
      // Example: with an interstitial and a banner both recorded as showing, the click goes to the
      // interstitial, and the break keeps it to one report.
      if (!_currentIsShowingId.count(format)) continue;
      m->monetizationAdsDidClick(format, platform, Showing(format));
      break;
    }
  }
  // VIDEOSTOPPED, DISPLAYEDREWARDED, HIDDENBANNER, OPENEDFULLSCREEN and CLOSEDFULLSCREEN
  // change nothing.
}
