/*
 * Serves rewarded videos, interstitials and banners from Audience Network, keeping one SDK object
 * per placement id in a map for each format. Whichever format is initialized first starts the
 * shared SDK, and loading does nothing until that has worked. A load creates the object, attaches
 * a listener, stores it and then requests the ad. Callbacks reach OnEvent on the main thread
 * together with their object, and count only while the map still holds that same object. A
 * failure, a close or a banner's destruction removes the object, which frees the id for another
 * load.
 */
#include "ads/OrvaAdFacebookTurk.h"

#include "ads/sdk/OrvaAdNetworkSDKs.h"
#include "engine/core/Engine.h"
#include "engine/util/Settings.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using Event = OrvaAdFacebookTurk::Event;
constexpr const char* kNotPlayable = "not playable";

}  // namespace

// One ad object's events, handed to the main thread with the object and the
// mediation's placement id.
template <class Ad, class ListenerBase>
class OrvaAdFacebookTurk::Listener : public ListenerBase {
 public:
  // The ad is held weakly because it is itself given this listener; a strong pointer here could
  // keep the two alive through each other.
  Listener(OrvaAdFacebookTurk* turk, MainThreadGate gate, F format, std::weak_ptr<Ad> ad, std::string placementId)
      : turk_(turk), gate_(std::move(gate)), format_(format), ad_(std::move(ad)), id_(std::move(placementId)) {}

 protected:
  // Everything the task needs is copied out of the members first, so it does not depend on this
  // listener still existing when it runs.
  void Post(Event event, const std::string& error = "") {
    OrvaAdFacebookTurk* turk = turk_;
    F format = format_;
    std::weak_ptr<Ad> weak = ad_;
    std::string id = id_;
    RunOnMainThread(gate_, [turk, format, weak, event, id, error] {
      // An event whose ad is already gone is dropped. The locked pointer also keeps the ad alive
      // through OnEvent, even when Forget releases the map's reference there.
      if (std::shared_ptr<Ad> ad = weak.lock()) turk->OnEvent(format, ad, event, id, error);
    });
  }

 private:
  OrvaAdFacebookTurk* turk_;
  MainThreadGate gate_;
  F format_;
  std::weak_ptr<Ad> ad_;
  std::string id_;
};

OrvaAdFacebookTurk::OrvaAdFacebookTurk() = default;

OrvaAdFacebookTurk::~OrvaAdFacebookTurk() {
  // Each stored object is disposed explicitly instead of just being released with the maps.
  for (auto& [id, ad] : videoAds_) ad->Dispose();
  for (auto& [id, ad] : interstitialAds_) ad->Dispose();
  for (auto& [id, view] : bannerViews_) view->Dispose();
}

std::string OrvaAdFacebookTurk::SdkPlacementId(OrvaMonetizationAdsFormat format, const std::string& placementId) {
  // Release builds pass the id through unchanged. In a debug build the video id "123" becomes
  // "VID_HD_9_16_39S_APP_INSTALL#123", while native has no prefix and stays "123".
  if (!IsDebugBuild()) return placementId;
  switch (format) {
    case F::video: return kVideoTestPrefix + placementId;
    case F::interstitials: return kInterstitialTestPrefix + placementId;
    case F::banner: return kBannerTestPrefix + placementId;
    case F::native: break;
  }
  return placementId;
}

void OrvaAdFacebookTurk::StartSDK() {
  // All three formats call this, and only the first successful call does the work. When the SDK is
  // missing the flag stays false, so a later format tries again.
  if (_hasSDKStartInitialize) return;
  sdk_ = OrvaAdNetworkSDKs::Current().facebook;
  if (!sdk_) {
    LogError(F::video, "the Audience Network SDK is not installed");
    return;
  }
  _hasSDKStartInitialize = true;
  if (IsDebugBuild()) {
    engine::Engine* e = engine::Engine::TryGet();
    // Without a running engine, or with the setting left empty, no test device is registered.
    std::string device = e ? e->settings().GetString("ads.facebook.test_device_id") : "";
    if (!device.empty()) sdk_->AddTestDevice(device);
  }
  OnPlatformInitialized(true, "");
}

// Video.

void OrvaAdFacebookTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                   const std::vector<std::string>&) {
  StartSDK();
  // Kept outside StartSDK so that the flag is applied even when interstitials or banners have
  // already started the SDK.
  if (sdk_) sdk_->SetMixedAudience(sdkConfig.is_child_directed);
}

bool OrvaAdFacebookTurk::CanExplicitLoadVideo(const std::string& placementId) {
  // An id that holds an object, whether loading or loaded, is refused, so a load does not replace
  // an ad in use.
  return !placementId.empty() && !videoAds_.count(placementId);
}

void OrvaAdFacebookTurk::LoadVideo(const std::string& placementId) {
  if (!sdk_) return;
  using FacebookAudienceSdk::RewardedVideoAd;
  std::shared_ptr<RewardedVideoAd> ad = sdk_->CreateRewardedVideoAd(SdkPlacementId(F::video, placementId));
  // Without an object nothing is stored and no request is reported, so the id stays free for
  // another attempt.
  if (!ad) return;
  // Being local to a member function, this class may derive from the private Listener template. It
  // maps the SDK's callbacks onto the shared Event values.
  struct Events : Listener<RewardedVideoAd, FacebookAudienceSdk::RewardedVideoAdListener> {
    using Listener::Listener;
    void RewardedVideoAdDidLoad() override { Post(Event::Loaded); }
    void RewardedVideoAdDidFailWithError(const std::string& e) override { Post(Event::Failed, e); }
    void RewardedVideoAdWillLogImpression() override { Post(Event::Impression); }
    void RewardedVideoAdDidClick() override { Post(Event::Clicked); }
    void RewardedVideoAdComplete() override { Post(Event::Completed); }
    void RewardedVideoAdDidClose() override { Post(Event::Closed); }
  };
  ad->SetListener(std::make_shared<Events>(this, Gate(), F::video, ad, placementId));
  // Stored before LoadAd because OnEvent compares an event's object with the one in the map; an
  // event handled before this line would be taken for stale.
  videoAds_[placementId] = ad;
  ad->LoadAd();
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::video, Platform(), placementId);
}

// More than a query: an object that is not valid is disposed and removed, after which
// CanExplicitLoadVideo accepts the id again.
bool OrvaAdFacebookTurk::CanPlayVideo(const std::string& placementId) {
  auto it = videoAds_.find(placementId);
  if (it == videoAds_.end()) return false;
  if (it->second->IsValid()) return true;
  it->second->Dispose();
  videoAds_.erase(it);
  return false;
}

void OrvaAdFacebookTurk::PlayVideo(const std::string& placementId) {
  if (!CanPlayVideo(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::video, Platform(), placementId, kNotPlayable);
    return;
  }
  // The flag belongs to the video about to start, so whatever an earlier one left is cleared.
  _hasRewardedVideoReceivedReward = false;
  _currentIsShowingId[F::video] = placementId;
  // CanPlayVideo has just confirmed the entry; for an unknown id the index operator would insert a
  // null pointer.
  videoAds_[placementId]->Show();
}

// Interstitials.

void OrvaAdFacebookTurk::InitInterstitial(const OrvaMonetizationAdsInitializationSDK&,
                                          const std::vector<std::string>&) {
  StartSDK();
}

bool OrvaAdFacebookTurk::CanExplicitLoadInterstitial(const std::string& placementId) {
  return !placementId.empty() && !interstitialAds_.count(placementId);
}

void OrvaAdFacebookTurk::LoadInterstitial(const std::string& placementId) {
  if (!sdk_) return;
  using FacebookAudienceSdk::InterstitialAd;
  std::shared_ptr<InterstitialAd> ad = sdk_->CreateInterstitialAd(SdkPlacementId(F::interstitials, placementId));
  if (!ad) return;
  // Has no completion callback, unlike the video listener, so interstitials never touch the reward
  // flag.
  struct Events : Listener<InterstitialAd, FacebookAudienceSdk::InterstitialAdListener> {
    using Listener::Listener;
    void InterstitialAdDidLoad() override { Post(Event::Loaded); }
    void InterstitialAdDidFailWithError(const std::string& e) override { Post(Event::Failed, e); }
    void InterstitialAdWillLogImpression() override { Post(Event::Impression); }
    void InterstitialAdDidClick() override { Post(Event::Clicked); }
    void InterstitialAdDidClose() override { Post(Event::Closed); }
  };
  ad->SetListener(std::make_shared<Events>(this, Gate(), F::interstitials, ad, placementId));
  // As with videos, the object must be in the map before its first event is handled.
  interstitialAds_[placementId] = ad;
  ad->LoadAd();
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidRequest(F::interstitials, Platform(), placementId);
}

// Removes an object that is not valid, just as CanPlayVideo does, so asking can free the id for a
// new load.
bool OrvaAdFacebookTurk::CanShowInterstitial(const std::string& placementId) {
  auto it = interstitialAds_.find(placementId);
  if (it == interstitialAds_.end()) return false;
  if (it->second->IsValid()) return true;
  it->second->Dispose();
  interstitialAds_.erase(it);
  return false;
}

void OrvaAdFacebookTurk::ShowInterstitial(const std::string& placementId) {
  if (!CanShowInterstitial(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::interstitials, Platform(), placementId, kNotPlayable);
    return;
  }
  _currentIsShowingId[F::interstitials] = placementId;
  interstitialAds_[placementId]->Show();
}

// Banners.

void OrvaAdFacebookTurk::InitBanner(const OrvaMonetizationAdsInitializationSDK&, const std::vector<std::string>&) {
  StartSDK();
}

bool OrvaAdFacebookTurk::CanExplicitLoadBanner(const std::string& placementId) {
  return !placementId.empty() && !bannerViews_.count(placementId);
}

void OrvaAdFacebookTurk::LoadBanner(const std::string& placementId) {
  if (!sdk_) return;
  using FacebookAudienceSdk::AdView;
  std::shared_ptr<AdView> view =
      sdk_->CreateAdView(SdkPlacementId(F::banner, placementId), FacebookAudienceSdk::AdSize::BANNER_HEIGHT_50);
  if (!view) return;
  struct Events : Listener<AdView, FacebookAudienceSdk::AdViewListener> {
    using Listener::Listener;
    void AdViewDidLoad() override { Post(Event::Loaded); }
    void AdViewDidFailWithError(const std::string& e) override { Post(Event::Failed, e); }
    void AdViewWillLogImpression() override { Post(Event::Impression); }
    void AdViewDidClick() override { Post(Event::Clicked); }
  };
  view->SetListener(std::make_shared<Events>(this, Gate(), F::banner, view, placementId));
  // Stored ahead of the load so that the Loaded event finds this view and can mark the banner as
  // loaded.
  bannerViews_[placementId] = view;
  view->LoadAd();
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::banner, Platform(), placementId);
}

bool OrvaAdFacebookTurk::CanShowBanner(const std::string& placementId) {
  // Readiness comes from the Loaded event recorded in loadedBanners_, not from the view, and
  // unlike the other two checks this one changes nothing.
  return bannerViews_.count(placementId) && loadedBanners_.count(placementId);
}

void OrvaAdFacebookTurk::ShowBanner(const std::string& placementId) {
  if (!CanShowBanner(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::banner, Platform(), placementId, kNotPlayable);
    return;
  }
  _currentIsShowingId[F::banner] = placementId;
  engine::Engine* e = engine::Engine::TryGet();
  // The position is the banner's top edge: on a screen 800 high it is 800 - 50 = 750. Without an
  // engine it falls back to 0.
  const double bottom = e ? e->screenHeight() - kBannerHeight : 0;
  bannerViews_[placementId]->Show(bottom);
  // A banner's start is reported right after Show. Full-screen formats wait for the Impression
  // event instead.
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsWillStart(F::banner, Platform(), placementId, "");
}

void OrvaAdFacebookTurk::DestroyBanner(const std::string& placementId, const std::string& message) {
  _currentIsShowingId.erase(F::banner);
  // For an id without a view this does nothing, and the destruction is still reported.
  Forget(F::banner, placementId);
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidDestroy(F::banner, Platform(), placementId, message);
}

void OrvaAdFacebookTurk::Forget(OrvaMonetizationAdsFormat format, const std::string& placementId) {
  // The local copy keeps the ad alive after its entry is erased. Erasing comes before Dispose, so
  // an event raised by the disposal finds no entry and is ignored as stale.
  auto drop = [&](auto& store) {
    auto it = store.find(placementId);
    if (it == store.end()) return;
    auto ad = it->second;
    store.erase(it);
    ad->Dispose();
  };
  switch (format) {
    case F::video: drop(videoAds_); break;
    case F::interstitials: drop(interstitialAds_); break;
    case F::banner:
      drop(bannerViews_);
      // Must go together with the view; otherwise a new view for the same id would count as loaded
      // before its own Loaded event.
      loadedBanners_.erase(placementId);
      break;
    case F::native: break;
  }
}

void OrvaAdFacebookTurk::OnEvent(OrvaMonetizationAdsFormat format, const std::shared_ptr<void>& ad, Event event,
                                 const std::string& id, const std::string& error) {
  // Events of an object the id no longer holds are stale.
  std::shared_ptr<void> held;
  switch (format) {
    case F::video:
      if (auto it = videoAds_.find(id); it != videoAds_.end()) held = it->second;
      break;
    case F::interstitials:
      if (auto it = interstitialAds_.find(id); it != interstitialAds_.end()) held = it->second;
      break;
    case F::banner:
      if (auto it = bannerViews_.find(id); it != bannerViews_.end()) held = it->second;
      break;
    case F::native: break;
  }
  // Compares addresses, so after a reload under the same id the earlier object's events no longer
  // match. Native has no store and always stops here.
  if (!held || held != ad) return;
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  switch (event) {
    case Event::Loaded:
      if (format == F::banner) loadedBanners_.insert(id);
      if (m) m->monetizationAdsLoaded(format, Platform(), id);
      break;
    case Event::Failed:
      // The id is released before the report, so the mediation can already load it again from
      // within the callback.
      Forget(format, id);
      if (m) m->monetizationAdsDidLoadFailed(format, Platform(), id, error);
      break;
    case Event::Impression:
      if (format == F::banner) {
        if (m) m->monetizationAdsDidImpression(format, Platform(), id, true);
      } else if (m) {
        // The full-screen ad is on screen; its impression is reported with its close.
        m->monetizationAdsWillStart(format, Platform(), id, "");
      }
      break;
    case Event::Clicked:
      if (m) m->monetizationAdsDidClick(format, Platform(), id);
      break;
    // Kept until Closed, which passes the flag on; a video closed without this event is reported
    // with false.
    case Event::Completed: _hasRewardedVideoReceivedReward = true; break;
    case Event::Closed:
      // A closed ad is not shown again: its object is dropped first, and the next load creates a
      // new one.
      Forget(format, id);
      _currentIsShowingId.erase(format);
      if (format == F::video) {
        ReportRewardedClose(id, _hasRewardedVideoReceivedReward);
      } else if (m) {
        // An interstitial has no reward to earn, so its close reports the impression and then
        // passes a fixed true.
        m->monetizationAdsDidImpression(format, Platform(), id, true);
        m->monetizationAdsClosedWithReward(format, Platform(), id, true);
      }
      break;
  }
}
