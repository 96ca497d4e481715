/*
 * Connects AdColony to the mediation for rewarded video and interstitials. Configuration waits
 * until both formats are configured, because the zones of both go into a single Configure call.
 * Loads and shows then go out through Request and Play, and the SDK's answers return through
 * Listener, which hands them to OnEvent on the main thread. OnEvent keeps the loading marks and
 * the ad store up to date and reports to the delegate.
 */
#include "ads/OrvaAdAdColonyTurk.h"

#include "ads/sdk/OrvaAdNetworkSDKs.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using Event = OrvaAdAdColonyTurk::Event;
using AdColonySdk::InterstitialAd;
constexpr const char* kNotPlayable = "not playable";

}  // namespace

// Reduces each SDK callback to an event, a zone id and an ad, so that all state changes happen in
// OnEvent. Failures and rewards arrive with a zone id only and pass a null ad.
class OrvaAdAdColonyTurk::Listener : public AdColonySdk::Listener {
 public:
  Listener(OrvaAdAdColonyTurk* turk, MainThreadGate gate) : turk_(turk), gate_(std::move(gate)) {}
  void OnRequestInterstitial(std::shared_ptr<InterstitialAd> ad) override { Post(Event::Loaded, ad->ZoneId(), ad); }
  void OnRequestInterstitialFailedWithZone(const std::string& zoneId) override { Post(Event::Failed, zoneId, nullptr); }
  void OnOpened(std::shared_ptr<InterstitialAd> ad) override { Post(Event::Opened, ad->ZoneId(), ad); }
  void OnClosed(std::shared_ptr<InterstitialAd> ad) override { Post(Event::Closed, ad->ZoneId(), ad); }
  void OnExpiring(std::shared_ptr<InterstitialAd> ad) override { Post(Event::Expiring, ad->ZoneId(), ad); }
  void OnRewardGranted(const std::string& zoneId, bool success, const std::string&, int) override {
    Post(success ? Event::Reward : Event::NoReward, zoneId, nullptr);
  }
  void OnClicked(std::shared_ptr<InterstitialAd> ad) override { Post(Event::Clicked, ad->ZoneId(), ad); }

 private:
  void Post(Event event, const std::string& zoneId, std::shared_ptr<InterstitialAd> ad) {
    // Copied to a local so that the task holds the adapter pointer and not this listener, which
    // may be gone when the task runs.
    OrvaAdAdColonyTurk* turk = turk_;
    RunOnMainThread(gate_, [turk, event, zoneId, ad] { turk->OnEvent(event, zoneId, ad); });
  }
  OrvaAdAdColonyTurk* turk_;
  MainThreadGate gate_;
};

OrvaAdAdColonyTurk::OrvaAdAdColonyTurk() = default;

OrvaAdAdColonyTurk::~OrvaAdAdColonyTurk() {
  // Detaches the listener, which holds a raw pointer to this adapter. sdk_ is null if
  // configuration never got as far as finding the SDK.
  if (sdk_) sdk_->SetListener(nullptr);
}

void OrvaAdAdColonyTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK&, const std::vector<std::string>&) {
  ConfigureWhenBothFormats();
}

void OrvaAdAdColonyTurk::InitInterstitial(const OrvaMonetizationAdsInitializationSDK&,
                                          const std::vector<std::string>&) {
  ConfigureWhenBothFormats();
}

void OrvaAdAdColonyTurk::ConfigureWhenBothFormats() {
  // Both Init methods end here, and the call returns while either format still lacks its
  // configuration. The flag keeps later calls from configuring twice. It is set only after the app
  // id and SDK checks, so a call that failed on those can be repeated.
  if (_hasSDKStartInitialize || !HasConfigPlatform(F::video) || !HasConfigPlatform(F::interstitials)) return;
  const std::string appId = _monetizationAdsInitializationSdks[F::video].app_id;
  if (appId.empty()) {
    LogError(F::video, "app id is empty");
    return;
  }
  sdk_ = OrvaAdNetworkSDKs::Current().adcolony;
  if (!sdk_) {
    LogError(F::video, "the AdColony SDK is not installed");
    return;
  }
  _hasSDKStartInitialize = true;
  std::vector<AdColonySdk::Zone> zones;
  // The flag tells the formats apart: video zone "a" and interstitial zone "b" give {"a", true}
  // and {"b", false}.
  for (const std::string& id : _allPlacementIds[F::video]) zones.push_back({id, true});
  for (const std::string& id : _allPlacementIds[F::interstitials]) zones.push_back({id, false});
  AdColonySdk::AppOptions options;
  options.orientation = "all";
  options.disableLogging = !IsDebugBuild();
  options.testModeEnabled = IsDebugBuild();
  options.gdprRequired = true;
  // The listener goes in before Configure so that no callback is missed.
  sdk_->SetListener(std::make_shared<Listener>(this, Gate()));
  sdk_->Configure(appId, options, zones);
  // Success is reported as soon as Configure returns, without waiting for a callback.
  OnPlatformInitialized(true, "");
}

std::optional<OrvaMonetizationAdsFormat> OrvaAdAdColonyTurk::FormatOf(const std::string& zoneId) const {
  // Video is checked first, so a zone listed under both formats counts as video.
  for (F format : {F::video, F::interstitials})
    if (HasConfigInPlacementIdList(format, zoneId)) return format;
  return std::nullopt;
}

void OrvaAdAdColonyTurk::Request(OrvaMonetizationAdsFormat format, const std::string& zoneId) {
  if (!sdk_) return;
  // Marked before the request goes out, so an explicit load of the same zone is refused until
  // Loaded or Failed clears the mark.
  loading_.insert(zoneId);
  AdColonySdk::AdOptions options;
  options.showPrePopup = false;
  options.showPostPopup = false;
  sdk_->RequestInterstitialAd(zoneId, options);
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(format, Platform(), zoneId);
}

std::shared_ptr<InterstitialAd> OrvaAdAdColonyTurk::Playable(OrvaMonetizationAdsFormat format,
                                                             const std::string& zoneId) {
  std::shared_ptr<InterstitialAd> ad =
      format == F::video ? store_.SafeGetVideoAd(zoneId) : store_.SafeGetInterstitialAd(zoneId);
  // Expiry is asked at each call, since an ad can lapse before its Expiring event has reached the
  // main thread.
  return ad && !ad->Expired() ? ad : nullptr;
}

void OrvaAdAdColonyTurk::Play(OrvaMonetizationAdsFormat format, const std::string& zoneId) {
  std::shared_ptr<InterstitialAd> ad = Playable(format, zoneId);
  if (!ad || !sdk_) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(format, Platform(), zoneId, kNotPlayable);
    return;
  }
  // Clears the result of the previous video, so that an earlier reward is not carried over to this
  // one.
  if (format == F::video) _hasRewardedVideoReceivedReward = false;
  if (!sdk_->ShowAd(ad)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(format, Platform(), zoneId, kNotPlayable);
    return;
  }
  // Noted only once the SDK accepted the show. The successful start is not reported here but when
  // Opened arrives.
  _currentIsShowingId[format] = zoneId;
}

bool OrvaAdAdColonyTurk::CanExplicitLoadVideo(const std::string& placementId) {
  // An empty id, a load under way or a stored ad each refuse a new load.
  return !placementId.empty() && !loading_.count(placementId) && !store_.HasVideoAd(placementId);
}

void OrvaAdAdColonyTurk::LoadVideo(const std::string& placementId) { Request(F::video, placementId); }

bool OrvaAdAdColonyTurk::CanPlayVideo(const std::string& placementId) {
  return Playable(F::video, placementId) != nullptr;
}

void OrvaAdAdColonyTurk::PlayVideo(const std::string& placementId) { Play(F::video, placementId); }

bool OrvaAdAdColonyTurk::CanExplicitLoadInterstitial(const std::string& placementId) {
  return !placementId.empty() && !loading_.count(placementId) && !store_.HasInterstitialAd(placementId);
}

void OrvaAdAdColonyTurk::LoadInterstitial(const std::string& placementId) { Request(F::interstitials, placementId); }

bool OrvaAdAdColonyTurk::CanShowInterstitial(const std::string& placementId) {
  return Playable(F::interstitials, placementId) != nullptr;
}

void OrvaAdAdColonyTurk::ShowInterstitial(const std::string& placementId) { Play(F::interstitials, placementId); }

void OrvaAdAdColonyTurk::OnEvent(Event event, const std::string& zoneId, const std::shared_ptr<InterstitialAd>& ad) {
  std::optional<F> format = FormatOf(zoneId);
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  // Events for a zone in neither format, or without a delegate, are dropped before they change any
  // state.
  if (!format || !m) return;
  auto remove = [&] {
    std::shared_ptr<InterstitialAd> held =
        *format == F::video ? store_.SafeGetVideoAd(zoneId) : store_.SafeGetInterstitialAd(zoneId);
    // Removes only the ad the event is about. If ad A is showing and ad B has since been stored
    // for the same zone, the close of A finds B here and leaves it in place.
    if (held != ad) return;
    if (*format == F::video)
      store_.RemoveVideoAd(zoneId);
    else
      store_.RemoveInterstitialAd(zoneId);
  };
  switch (event) {
    case Event::Loaded:
      // The mark is cleared and the ad stored before the report, so a delegate that asks about
      // this zone from the callback sees the new state.
      loading_.erase(zoneId);
      if (*format == F::video)
        store_.SaveVideoAd(zoneId, ad);
      else
        store_.SaveInterstitialAd(zoneId, ad);
      m->monetizationAdsLoaded(*format, Platform(), zoneId);
      break;
    case Event::Failed:
      loading_.erase(zoneId);
      m->monetizationAdsDidLoadFailed(*format, Platform(), zoneId, kLoadFailed);
      break;
    case Event::Expiring: remove(); break;
    case Event::Opened: m->monetizationAdsWillStart(*format, Platform(), zoneId, ""); break;
    // Only remembered here; the value is passed on when the video closes.
    case Event::Reward: _hasRewardedVideoReceivedReward = true; break;
    case Event::NoReward: _hasRewardedVideoReceivedReward = false; break;
    case Event::Clicked: m->monetizationAdsDidClick(*format, Platform(), zoneId); break;
    case Event::Closed:
      // The closed ad leaves the store before the reports, so it does not block a load that the
      // delegate starts in response.
      remove();
      _currentIsShowingId.erase(*format);
      if (*format == F::video) {
        ReportRewardedClose(zoneId, _hasRewardedVideoReceivedReward);
      } else {
        // No impression event comes from the listener, so an interstitial's impression is reported
        // here, just before its close.
        m->monetizationAdsDidImpression(*format, Platform(), zoneId, true);
        m->monetizationAdsClosedWithReward(*format, Platform(), zoneId, true);
      }
      break;
  }
}
