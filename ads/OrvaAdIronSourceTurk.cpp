/*
 * Runs rewarded videos and interstitials through IronSource, asking the SDK itself whether an
 * instance is ready instead of keeping ad objects or load state. Both init methods lead to
 * mStartSDK, which sets the SDK up once and then initializes the ad unit asked for. Loading and
 * showing need the SDK pointer obtained there. The listener tags each callback with its format and
 * posts it to the main thread, where OnEvent reports it to the mediation. The reward flag and the
 * id on screen are set when a show begins and settled by the events that end it.
 */
#include "ads/OrvaAdIronSourceTurk.h"

#include "ads/AdSDKInitializationCoordinator.h"
#include "ads/sdk/OrvaAdNetworkSDKs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using Event = OrvaAdIronSourceTurk::Event;
using IronSourceSdk::IronSourceError;
constexpr const char* kNotPlayable = "not playable";

}  // namespace

// One listener covers both formats. The SDK has separate callbacks for each, so the format is
// fixed in the method that receives the call, and error objects are turned into text before they
// leave it.
class OrvaAdIronSourceTurk::Listener : public IronSourceSdk::DemandOnlyListener {
 public:
  Listener(OrvaAdIronSourceTurk* turk, MainThreadGate gate) : turk_(turk), gate_(std::move(gate)) {}

  void onRewardedVideoAdLoadedDemandOnlyEvent(const std::string& id) override { Post(F::video, Event::Loaded, id); }
  void onRewardedVideoAdLoadFailedDemandOnlyEvent(const std::string& id, const IronSourceError& e) override {
    Post(F::video, Event::LoadFailed, id, e.ToString());
  }
  void onRewardedVideoAdOpenedDemandOnlyEvent(const std::string& id) override { Post(F::video, Event::Opened, id); }
  void onRewardedVideoAdRewardedDemandOnlyEvent(const std::string& id) override { Post(F::video, Event::Rewarded, id); }
  void onRewardedVideoAdClosedDemandOnlyEvent(const std::string& id) override { Post(F::video, Event::Closed, id); }
  void onRewardedVideoAdShowFailedDemandOnlyEvent(const std::string& id, const IronSourceError& e) override {
    Post(F::video, Event::ShowFailed, id, e.ToString());
  }
  void onRewardedVideoAdClickedDemandOnlyEvent(const std::string& id) override { Post(F::video, Event::Clicked, id); }

  void onInterstitialAdReadyDemandOnlyEvent(const std::string& id) override {
    Post(F::interstitials, Event::Loaded, id);
  }
  void onInterstitialAdLoadFailedDemandOnlyEvent(const std::string& id, const IronSourceError& e) override {
    Post(F::interstitials, Event::LoadFailed, id, e.ToString());
  }
  void onInterstitialAdOpenedDemandOnlyEvent(const std::string& id) override {
    Post(F::interstitials, Event::Opened, id);
  }
  void onInterstitialAdClosedDemandOnlyEvent(const std::string& id) override {
    Post(F::interstitials, Event::Closed, id);
  }
  void onInterstitialAdShowFailedDemandOnlyEvent(const std::string& id, const IronSourceError& e) override {
    Post(F::interstitials, Event::ShowFailed, id, e.ToString());
  }
  void onInterstitialAdClickedDemandOnlyEvent(const std::string& id) override {
    Post(F::interstitials, Event::Clicked, id);
  }

 private:
  // The id and the error are copied into the task, since the references passed by the SDK need not
  // last until it runs. Events without an error carry an empty string.
  void Post(F format, Event event, const std::string& id, const std::string& error = "") {
    OrvaAdIronSourceTurk* turk = turk_;
    RunOnMainThread(gate_, [turk, format, event, id, error] { turk->OnEvent(format, event, id, error); });
  }
  OrvaAdIronSourceTurk* turk_;
  MainThreadGate gate_;
};

OrvaAdIronSourceTurk::OrvaAdIronSourceTurk() = default;

OrvaAdIronSourceTurk::~OrvaAdIronSourceTurk() {
  // Zero means that no handler was registered, which is the case when the SDK never started.
  if (pauseHandlerId_) AdSDKInitializationCoordinator::RemoveApplicationPauseHandler(pauseHandlerId_);
  // The listener points back to this adapter without owning it, and the shared SDK object may live
  // on, so the link is cut here.
  if (sdk_) sdk_->setListener(nullptr);
}

void OrvaAdIronSourceTurk::mStartSDK(const std::string& appKey, IronSourceSdk::AdUnit adUnit) {
  // Checked on every call, as each format brings its own configuration; the ad unit decides which
  // format the error is logged for.
  if (appKey.empty()) {
    LogError(adUnit == IronSourceSdk::AdUnit::REWARDED_VIDEO ? F::video : F::interstitials, "app key is empty");
    return;
  }
  // One-time setup. With InitVideo followed by InitInterstitial, this block runs once, while the
  // ad unit initialization below runs twice, first for REWARDED_VIDEO and then for INTERSTITIAL.
  if (!_hasSDKStartInitialize) {
    sdk_ = OrvaAdNetworkSDKs::Current().ironsource;
    if (!sdk_) {
      LogError(F::video, "the IronSource SDK is not installed");
      return;
    }
    _hasSDKStartInitialize = true;
    sdk_->setConsent(true);
    // The bridge needs a game object to attach to, so it is skipped when there is no engine or no
    // coordinator.
    if (engine::Engine::TryGet())
      if (AdSDKInitializationCoordinator* host = AdSDKInitializationCoordinator::Instance())
        sdk_->AttachEventsBridge(*host->gameObject());
    // The handler is stored outside this adapter, so it holds the SDK weakly: it does not prolong
    // the SDK's life and does nothing once the SDK is gone.
    std::weak_ptr<IronSourceSdk::Agent> weak = sdk_;
    pauseHandlerId_ = AdSDKInitializationCoordinator::AddApplicationPauseHandler([weak](bool paused) {
      if (auto sdk = weak.lock()) sdk->onApplicationPause(paused);
    });
    sdk_->validateIntegration();
    // Set before the first ad unit is initialized, so the listener is there for whatever that call
    // triggers.
    sdk_->setListener(std::make_shared<Listener>(this, Gate()));
  }
  sdk_->initISDemandOnly(appKey, adUnit);
  // Reported right after the call, without waiting for an answer from the SDK, and once for each
  // format that is started.
  OnPlatformInitialized(true, "");
}

void OrvaAdIronSourceTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                     const std::vector<std::string>&) {
  mStartSDK(sdkConfig.app_id, IronSourceSdk::AdUnit::REWARDED_VIDEO);
}

bool OrvaAdIronSourceTurk::CanExplicitLoadVideo(const std::string& placementId) {
  // Refuses only an instance that already has a video available. Before the SDK is started this
  // returns true, and LoadVideo then returns without a request.
  return !(sdk_ && sdk_->isISDemandOnlyRewardedVideoAvailable(placementId));
}

void OrvaAdIronSourceTurk::LoadVideo(const std::string& placementId) {
  if (!sdk_) return;
  sdk_->loadISDemandOnlyRewardedVideo(placementId);
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::video, Platform(), placementId);
}

bool OrvaAdIronSourceTurk::CanPlayVideo(const std::string& placementId) {
  return sdk_ && sdk_->isISDemandOnlyRewardedVideoAvailable(placementId);
}

void OrvaAdIronSourceTurk::PlayVideo(const std::string& placementId) {
  // Availability is asked again at the moment of showing, because an ad that was ready earlier may
  // be gone by now.
  if (!CanPlayVideo(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::video, Platform(), placementId, kNotPlayable);
    return;
  }
  // Starts the new video without a reward; only its own Rewarded event may set the flag.
  _hasRewardedVideoReceivedReward = false;
  _currentIsShowingId[F::video] = placementId;
  sdk_->showISDemandOnlyRewardedVideo(placementId);
}

void OrvaAdIronSourceTurk::InitInterstitial(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                            const std::vector<std::string>&) {
  mStartSDK(sdkConfig.app_id, IronSourceSdk::AdUnit::INTERSTITIAL);
}

bool OrvaAdIronSourceTurk::CanExplicitLoadInterstitial(const std::string& placementId) {
  // Works like the video check, with the SDK's interstitial readiness as the only condition.
  return !(sdk_ && sdk_->isISDemandOnlyInterstitialReady(placementId));
}

void OrvaAdIronSourceTurk::LoadInterstitial(const std::string& placementId) {
  if (!sdk_) return;
  sdk_->loadISDemandOnlyInterstitial(placementId);
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidRequest(F::interstitials, Platform(), placementId);
}

bool OrvaAdIronSourceTurk::CanShowInterstitial(const std::string& placementId) {
  return sdk_ && sdk_->isISDemandOnlyInterstitialReady(placementId);
}

void OrvaAdIronSourceTurk::ShowInterstitial(const std::string& placementId) {
  // The refusal is reported as a start with an error text, so the mediation gets an answer
  // although nothing was shown.
  if (!CanShowInterstitial(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::interstitials, Platform(), placementId, kNotPlayable);
    return;
  }
  _currentIsShowingId[F::interstitials] = placementId;
  sdk_->showISDemandOnlyInterstitial(placementId);
}

void OrvaAdIronSourceTurk::OnEvent(OrvaMonetizationAdsFormat format, Event event, const std::string& id,
                                   const std::string& error) {
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  // Filters by format as well as id: an instance configured only for video is ignored when it
  // arrives as an interstitial.
  if (!m || !HasConfigInPlacementIdList(format, id)) return;
  switch (event) {
    case Event::Loaded: m->monetizationAdsLoaded(format, Platform(), id); break;
    case Event::LoadFailed: m->monetizationAdsDidLoadFailed(format, Platform(), id, error); break;
    // An empty text means the ad did start; ShowFailed uses the same report with the error filled
    // in.
    case Event::Opened: m->monetizationAdsWillStart(format, Platform(), id, ""); break;
    // Closed reads this flag, so the reward counts when Rewarded has been handled first. Opened,
    // Rewarded, Closed ends with true; Opened, Closed ends with false.
    case Event::Rewarded: _hasRewardedVideoReceivedReward = true; break;
    case Event::Closed:
      _currentIsShowingId.erase(format);
      if (format == F::video) {
        ReportRewardedClose(id, _hasRewardedVideoReceivedReward);
      } else {
        // Interstitials report their impression here, ahead of the close, and the close carries a
        // fixed true because there is no reward to track.
        m->monetizationAdsDidImpression(format, Platform(), id, true);
        m->monetizationAdsClosedWithReward(format, Platform(), id, true);
      }
      break;
    case Event::ShowFailed:
      // The ad never reached the screen, so its entry is removed before the failure is reported.
      _currentIsShowingId.erase(format);
      m->monetizationAdsWillStart(format, Platform(), id, error);
      break;
    case Event::Clicked: m->monetizationAdsDidClick(format, Platform(), id); break;
  }
}
