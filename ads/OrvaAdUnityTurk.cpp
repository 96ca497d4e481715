/*
 * Connects the mediation to the Unity Ads SDK for videos, interstitials and one banner at a time.
 * Initializing any of the three formats starts the shared SDK through mInitSDK. For full-screen
 * ads the SDK announces content by placement, and the adapter turns that into load results;
 * showing fetches the content and reports from its start and finish callbacks. Banners are loaded
 * on request and tracked by bannerLoadingId_, bannerLoadedId_ and _currentIsShowingId. SDK
 * callbacks pass through RunOnMainThread, so this state changes on the main thread.
 */
#include "ads/OrvaAdUnityTurk.h"

#include "ads/sdk/OrvaAdNetworkSDKs.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using UnityAdsSdk::PlacementContentState;
using UnityAdsSdk::ShowResult;

// Passed as a plain int to OnBannerEvent, which switches on these values.
enum BannerEvent { kLoaded, kError, kShown, kHidden, kClicked };

}  // namespace

// Forwards content callbacks to the adapter on the main thread. The SDK shares ownership of the
// listener, so it may outlive the adapter; the gate decides whether turk_ may still be used.
class OrvaAdUnityTurk::ContentListener : public UnityAdsSdk::MonetizationListener {
 public:
  ContentListener(OrvaAdUnityTurk* turk, MainThreadGate gate) : turk_(turk), gate_(std::move(gate)) {}
  void OnPlacementContentReady(const std::string& placementId) override {
    // Copied to a local so that the lambda holds the adapter pointer and not the listener, which
    // may be released before the work runs.
    OrvaAdUnityTurk* turk = turk_;
    RunOnMainThread(gate_, [turk, placementId] { turk->OnContentReady(placementId); });
  }
  void OnPlacementContentStateChange(const std::string& placementId, PlacementContentState,
                                     PlacementContentState current) override {
    OrvaAdUnityTurk* turk = turk_;
    RunOnMainThread(gate_, [turk, placementId, current] { turk->OnContentStateChange(placementId, current); });
  }

 private:
  OrvaAdUnityTurk* turk_;
  MainThreadGate gate_;
};

// Listener for a single banner load. It remembers the id that load was made for, because most of
// these callbacks carry none, and OnBannerEvent needs it to recognise results that are out of
// date.
class OrvaAdUnityTurk::BannerEvents : public UnityAdsSdk::BannerListener {
 public:
  BannerEvents(OrvaAdUnityTurk* turk, MainThreadGate gate, std::string placementId)
      : turk_(turk), gate_(std::move(gate)), placementId_(std::move(placementId)) {}
  void OnBannerLoaded(const std::string&) override { Post(kLoaded, ""); }
  void OnBannerError(const std::string& message) override { Post(kError, message); }
  void OnBannerShown() override { Post(kShown, ""); }
  void OnBannerHidden() override { Post(kHidden, ""); }
  void OnBannerClicked() override { Post(kClicked, ""); }

 private:
  void Post(int event, const std::string& message) {
    OrvaAdUnityTurk* turk = turk_;
    std::string id = placementId_;
    RunOnMainThread(gate_, [turk, event, id, message] { turk->OnBannerEvent(event, id, message); });
  }
  OrvaAdUnityTurk* turk_;
  MainThreadGate gate_;
  std::string placementId_;
};

OrvaAdUnityTurk::OrvaAdUnityTurk() = default;

OrvaAdUnityTurk::~OrvaAdUnityTurk() {
  // sdk_ is null when mInitSDK never got as far as finding an SDK. Detaching the listener stops
  // new callbacks, and work already queued is dropped once the gate expires.
  if (sdk_) sdk_->SetListener(nullptr);
}

// Runs for each format's initialization, but the first one that succeeds fixes the game id. An
// empty id or an absent SDK leaves _hasSDKStartInitialize false, so a later format can try again
// with its own settings.
void OrvaAdUnityTurk::mInitSDK(const std::string& gameId) {
  if (_hasSDKStartInitialize) return;
  if (gameId.empty()) {
    LogError(F::video, "app id is empty");
    return;
  }
  sdk_ = OrvaAdNetworkSDKs::Current().unity;
  if (!sdk_) {
    LogError(F::video, "the SDK of the unity network is not installed");
    return;
  }
  _hasSDKStartInitialize = true;
  UnityAdsSdk::MetaData gdpr;
  gdpr.category = "gdpr";
  gdpr.Set("consent", "true");
  // Consent and the listener are set before Initialize, so that the SDK starts with the consent
  // value and early content callbacks have a receiver.
  sdk_->SetMetaData(gdpr);
  sdk_->SetListener(std::make_shared<ContentListener>(this, Gate()));
  sdk_->Initialize(gameId, IsDebugBuild());
  // Ready is declared as soon as Initialize returns, without waiting for a callback. Loads queued
  // by a format whose own start attempt failed are replayed here.
  OnPlatformInitialized(true, "");
}

void OrvaAdUnityTurk::ReportReadyContent(OrvaMonetizationAdsFormat format, const std::vector<std::string>& ids) {
  if (!sdk_) return;
  // Asked now, so that the SDK knows every placement; reported after the configuration
  // that initializes this format has finished.
  std::vector<std::string> ready;
  for (const std::string& id : ids)
    if (IsContentReady(id)) ready.push_back(id);
  if (ready.empty()) return;
  // The ids are copied into the work, and the delegate is tested again for each one because it is
  // read when the work runs.
  RunOnMainThread(Gate(), [this, format, ready] {
    for (const std::string& id : ready)
      if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsLoaded(format, Platform(), id);
  });
}

bool OrvaAdUnityTurk::IsContentReady(const std::string& placementId) {
  if (!sdk_) return false;
  std::shared_ptr<UnityAdsSdk::ShowAdPlacementContent> content = sdk_->GetPlacementContent(placementId);
  // Null content means the SDK has nothing for this placement, which counts as not ready.
  return content && content->IsReady();
}

void OrvaAdUnityTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                const std::vector<std::string>& placementIds) {
  mInitSDK(sdkConfig.app_id);
  ReportReadyContent(F::video, placementIds);
}

bool OrvaAdUnityTurk::CanPlayVideo(const std::string& placementId) { return IsContentReady(placementId); }

void OrvaAdUnityTurk::PlayVideo(const std::string& placementId) { Show(F::video, placementId); }

void OrvaAdUnityTurk::InitInterstitial(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                       const std::vector<std::string>& placementIds) {
  mInitSDK(sdkConfig.app_id);
  ReportReadyContent(F::interstitials, placementIds);
}

bool OrvaAdUnityTurk::CanShowInterstitial(const std::string& placementId) { return IsContentReady(placementId); }

void OrvaAdUnityTurk::ShowInterstitial(const std::string& placementId) { Show(F::interstitials, placementId); }

// Shared by videos and interstitials. The SDK's callbacks do not say which ad they belong to, so
// the format and id travel in the lambdas.
void OrvaAdUnityTurk::Show(OrvaMonetizationAdsFormat format, const std::string& placementId) {
  std::shared_ptr<UnityAdsSdk::ShowAdPlacementContent> content =
      sdk_ ? sdk_->GetPlacementContent(placementId) : nullptr;
  // Without content no callback will follow, so the failure is reported at once as a start with an
  // error.
  if (!content) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(format, Platform(), placementId, kNoContent);
    return;
  }
  // Cleared so that the result of the previous video cannot be taken for this one's.
  if (format == F::video) _hasRewardedVideoReceivedReward = false;
  _currentIsShowingId[format] = placementId;
  MainThreadGate gate = Gate();
  // The callbacks may come after the adapter is gone. They capture this but pass it on without
  // using it, and the gate is tested before OnShowStart or OnShowFinish runs.
  content->Show(
      [this, gate, format, placementId] {
        RunOnMainThread(gate, [this, format, placementId] { OnShowStart(format, placementId); });
      },
      [this, gate, format, placementId](ShowResult result) {
        RunOnMainThread(gate, [this, format, placementId, result] { OnShowFinish(format, placementId, result); });
      });
}

void OrvaAdUnityTurk::OnShowStart(OrvaMonetizationAdsFormat format, const std::string& placementId) {
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsWillStart(format, Platform(), placementId, "");
}

void OrvaAdUnityTurk::OnShowFinish(OrvaMonetizationAdsFormat format, const std::string& placementId,
                                   ShowResult result) {
  // Erased before any report and for every result, so a failed show does not leave the format
  // marked as showing.
  _currentIsShowingId.erase(format);
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  if (!m) return;
  if (result == ShowResult::Failed) {
    // A failed show is reported as a start with an error, and no impression or close follows.
    m->monetizationAdsWillStart(format, Platform(), placementId, kShowFail);
    return;
  }
  if (format == F::video) {
    // Finished alone earns the reward. Any other result that is not Failed still produces an
    // impression and a close, both with reward false.
    _hasRewardedVideoReceivedReward = result == ShowResult::Finished;
    ReportRewardedClose(placementId, _hasRewardedVideoReceivedReward);
    return;
  }
  // Interstitials have no reward to lose, so the flag is true however the ad ended.
  m->monetizationAdsDidImpression(format, Platform(), placementId, true);
  m->monetizationAdsClosedWithReward(format, Platform(), placementId, true);
}

void OrvaAdUnityTurk::OnContentReady(const std::string& placementId) {
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  if (!m) return;
  // The SDK names a placement but not a format, so both id lists are searched. An id configured
  // for both formats is reported once for each, and an unknown id is not reported.
  for (F format : {F::video, F::interstitials})
    if (HasConfigInPlacementIdList(format, placementId)) m->monetizationAdsLoaded(format, Platform(), placementId);
}

void OrvaAdUnityTurk::OnContentStateChange(const std::string& placementId, PlacementContentState state) {
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  // NoFill is the one state treated as a failed load. Readiness arrives through OnContentReady, so
  // the other states are ignored here.
  if (!m || state != PlacementContentState::NoFill) return;
  for (F format : {F::video, F::interstitials})
    if (HasConfigInPlacementIdList(format, placementId))
      m->monetizationAdsDidLoadFailed(format, Platform(), placementId, UnityAdsSdk::ToName(state));
}

// Banners.

void OrvaAdUnityTurk::InitBanner(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                 const std::vector<std::string>& placementIds) {
  mInitSDK(sdkConfig.app_id);
}

bool OrvaAdUnityTurk::CanExplicitLoadBanner(const std::string& placementId) {
  // One banner occupies the slot from load request to destruction. While a is loading, loaded or
  // showing, b is refused; a failed load frees the slot through kError.
  return !placementId.empty() && bannerLoadingId_.empty() && bannerLoadedId_.empty() &&
         !_currentIsShowingId.count(F::banner);
}

void OrvaAdUnityTurk::LoadBanner(const std::string& placementId) {
  if (!sdk_) return;
  // Set before the SDK call, because OnBannerEvent drops a result whose id is not the one being
  // loaded.
  bannerLoadingId_ = placementId;
  sdk_->SetBannerPosition(UnityAdsSdk::BannerPosition::BottomCenter);
  sdk_->LoadBanner(placementId, std::make_shared<BannerEvents>(this, Gate(), placementId));
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::banner, Platform(), placementId);
}

bool OrvaAdUnityTurk::CanShowBanner(const std::string& placementId) {
  // bannerLoadedId_ stays set while the banner is on screen and is cleared by DestroyBanner, so
  // this can still be true after a show.
  return sdk_ && bannerLoadedId_ == placementId && sdk_->IsBannerLoaded();
}

void OrvaAdUnityTurk::ShowBanner(const std::string& placementId) {
  if (!CanShowBanner(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::banner, Platform(), placementId, "not playable");
    return;
  }
  // Blocks further banner loads until DestroyBanner erases it.
  _currentIsShowingId[F::banner] = placementId;
  sdk_->ShowBanner(placementId);
}

void OrvaAdUnityTurk::DestroyBanner(const std::string& placementId, const std::string& message) {
  if (sdk_) sdk_->HideBanner(true);
  // The whole banner state is reset whichever id was passed, since there is a single slot. This
  // happens before the report, so the delegate can ask for a new banner from inside the callback.
  _currentIsShowingId.erase(F::banner);
  bannerLoadedId_.clear();
  bannerLoadingId_.clear();
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidDestroy(F::banner, Platform(), placementId, message);
}

void OrvaAdUnityTurk::OnBannerEvent(int event, const std::string& placementId, const std::string& message) {
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  switch (event) {
    case kLoaded:
      // Drops late results. If a is destroyed while loading, bannerLoadingId_ is empty when its
      // kLoaded arrives, so a is not marked as loaded. The kError case uses the same test.
      if (bannerLoadingId_ != placementId) return;
      bannerLoadingId_.clear();
      bannerLoadedId_ = placementId;
      if (m) m->monetizationAdsLoaded(F::banner, Platform(), placementId);
      break;
    case kError:
      if (bannerLoadingId_ != placementId) return;
      bannerLoadingId_.clear();
      if (m) m->monetizationAdsDidLoadFailed(F::banner, Platform(), placementId, message);
      break;
    case kShown:
      if (m) {
        // Becoming visible counts as both the start and the impression, in that order.
        m->monetizationAdsWillStart(F::banner, Platform(), placementId, "");
        m->monetizationAdsDidImpression(F::banner, Platform(), placementId, true);
      }
      break;
    // Nothing to report: the end of a banner is announced by DestroyBanner itself.
    case kHidden: break;
    case kClicked:
      if (m) m->monetizationAdsDidClick(F::banner, Platform(), placementId);
      break;
  }
}
