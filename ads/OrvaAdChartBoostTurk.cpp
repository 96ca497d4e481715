/*
 * Runs rewarded videos through Chartboost and turns the SDK's callbacks into mediation reports.
 * InitVideo has to succeed first, because loading and playing rest on the SDK pointer it obtains.
 * Each callback passes through the listener's Post to the main thread and ends in OnEvent. There
 * it is matched with what LoadVideo and PlayVideo recorded: the pending locations, the location on
 * screen and the reward flag.
 */
#include "ads/OrvaAdChartBoostTurk.h"

#include "ads/sdk/OrvaAdNetworkSDKs.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using Event = OrvaAdChartBoostTurk::Event;
using ChartboostSdk::CBImpressionError;

}  // namespace

class OrvaAdChartBoostTurk::Listener : public ChartboostSdk::Listener {
 public:
  Listener(OrvaAdChartBoostTurk* turk, MainThreadGate gate) : turk_(turk), gate_(std::move(gate)) {}
  void didCacheRewardedVideo(const std::string& location) override { Post(Event::Cached, location); }
  void didFailToLoadRewardedVideo(const std::string& location, CBImpressionError error) override {
    Post(Event::Failed, location, error);
  }
  void didDisplayRewardedVideo(const std::string& location) override { Post(Event::Displayed, location); }
  void didClickRewardedVideo(const std::string& location) override { Post(Event::Clicked, location); }
  void didCompleteRewardedVideo(const std::string& location, int) override { Post(Event::Completed, location); }
  // Dismissed covers every way the video leaves the screen; the close that may follow
  // it adds nothing.
  void didDismissRewardedVideo(const std::string& location) override { Post(Event::Dismissed, location); }

 private:
  // Copies the pointer and the location into the task, so the task needs neither this listener nor
  // the caller's string when it runs. The default error only fills the parameter for events
  // without one; OnEvent reads it for Failed alone.
  void Post(Event event, const std::string& location, CBImpressionError error = CBImpressionError::Internal) {
    OrvaAdChartBoostTurk* turk = turk_;
    RunOnMainThread(gate_, [turk, event, location, error] { turk->OnEvent(event, location, error); });
  }
  OrvaAdChartBoostTurk* turk_;
  MainThreadGate gate_;
};

OrvaAdChartBoostTurk::OrvaAdChartBoostTurk() = default;

OrvaAdChartBoostTurk::~OrvaAdChartBoostTurk() {
  // The SDK object is shared and can outlive this adapter, while the listener holds a raw pointer
  // to the adapter, so it is detached here.
  if (sdk_) sdk_->SetListener(nullptr);
}

void OrvaAdChartBoostTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                     const std::vector<std::string>&) {
  if (_hasSDKStartInitialize) return;
  if (sdkConfig.app_id.empty() || sdkConfig.api_key.empty()) {
    LogError(F::video, "app id or app signature is empty");
    return;
  }
  sdk_ = OrvaAdNetworkSDKs::Current().chartboost;
  if (!sdk_) {
    LogError(F::video, "the Chartboost SDK is not installed");
    return;
  }
  // Set only after the checks above, so a call that failed for missing keys or a missing SDK can
  // be repeated.
  _hasSDKStartInitialize = true;
  // Consent and listener are in place before Init, so the SDK starts with both.
  sdk_->setPIDataUseConsent(ChartboostSdk::CBPIDataUseConsent::YesBehavioral);
  sdk_->SetListener(std::make_shared<Listener>(this, Gate()));
  sdk_->Init(sdkConfig.app_id, sdkConfig.api_key);
  OnPlatformInitialized(true, "");
}

bool OrvaAdChartBoostTurk::CanExplicitLoadVideo(const std::string& placementId) {
  // An id can be loaded when it is not empty, not pending and not already cached.
  return !placementId.empty() && !loading_.count(placementId) && !(sdk_ && sdk_->hasRewardedVideo(placementId));
}

void OrvaAdChartBoostTurk::LoadVideo(const std::string& placementId) {
  if (!sdk_) return;
  // Marked before the request, so a result that arrives during the call finds the entry to erase.
  loading_.insert(placementId);
  sdk_->cacheRewardedVideo(placementId);
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::video, Platform(), placementId);
}

bool OrvaAdChartBoostTurk::CanPlayVideo(const std::string& placementId) {
  return sdk_ && sdk_->hasRewardedVideo(placementId);
}

void OrvaAdChartBoostTurk::PlayVideo(const std::string& placementId) {
  if (!CanPlayVideo(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::video, Platform(), placementId, "not playable");
    return;
  }
  // Clears the reward of an earlier video; otherwise a video left early could be reported as
  // rewarded.
  _hasRewardedVideoReceivedReward = false;
  // Must precede the show call: OnEvent tells a show failure from a load failure by this entry.
  _currentIsShowingId[F::video] = placementId;
  sdk_->showRewardedVideo(placementId);
}

void OrvaAdChartBoostTurk::OnEvent(Event event, const std::string& location, CBImpressionError error) {
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  // Locations outside the configured video ids are dropped before they touch any state.
  if (!m || !HasConfigInPlacementIdList(F::video, location)) return;
  auto showing = _currentIsShowingId.find(F::video);
  const bool isShowing = showing != _currentIsShowingId.end() && showing->second == location;
  switch (event) {
    case Event::Cached:
      loading_.erase(location);
      m->monetizationAdsLoaded(F::video, Platform(), location);
      break;
    case Event::Failed:
      if (isShowing) {
        _currentIsShowingId.erase(F::video);
        m->monetizationAdsWillStart(F::video, Platform(), location, ChartboostSdk::ToName(error));
      } else {
        loading_.erase(location);
        m->monetizationAdsDidLoadFailed(F::video, Platform(), location, ChartboostSdk::ToName(error));
      }
      break;
    case Event::Displayed: m->monetizationAdsWillStart(F::video, Platform(), location, ""); break;
    case Event::Clicked: m->monetizationAdsDidClick(F::video, Platform(), location); break;
    // Only noted here and reported at the dismissal. Completed then Dismissed closes with true;
    // Dismissed alone closes with false.
    case Event::Completed: _hasRewardedVideoReceivedReward = true; break;
    case Event::Dismissed:
      // The first dismissal erases the entry, so a repeated one stops here and the close is
      // reported once.
      if (!isShowing) return;
      _currentIsShowingId.erase(F::video);
      ReportRewardedClose(location, _hasRewardedVideoReceivedReward);
      break;
  }
}
