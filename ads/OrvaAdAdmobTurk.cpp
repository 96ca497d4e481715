/*
 * Connects the mediation's calls to the AdMob SDK and turns the SDK's events back into delegate
 * reports. The first Init call that brings an app id starts the SDK for the three formats
 * together. A load builds a request, and a listener posts the object's events to the main thread,
 * where the handlers update the state and report. Videos share one SDK object, so a single string
 * remembers the current ad unit id. Interstitials and banners sit in maps by ad unit id, and an
 * entry there both blocks a second explicit load of that id and decides whether an event still
 * counts.
 */
#include "ads/OrvaAdAdmobTurk.h"

#include <algorithm>
#include <cctype>

#include "ads/sdk/OrvaAdNetworkSDKs.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/DeviceFacts.h"

namespace {

using F = OrvaMonetizationAdsFormat;
// Sent as the message of monetizationAdsWillStart when a play or show is refused; a real opening
// sends an empty message instead.
constexpr const char* kNotPlayable = "not playable";

// Event codes passed from UnitListener to the interstitial and banner handlers. Those take a plain
// int because this enum is local to the file and the header cannot name it.
enum UnitEvent { kLoaded, kFailed, kOpening, kClosed, kLeaving };

void Append(std::vector<std::string>& to, const std::vector<std::string>& ids) {
  to.insert(to.end(), ids.begin(), ids.end());
}

}  // namespace

// The rewarded-video object's events, handed to the main thread.
class OrvaAdAdmobTurk::VideoListener : public AdmobSdk::RewardBasedVideoAdListener {
 public:
  VideoListener(OrvaAdAdmobTurk* turk, MainThreadGate gate) : turk_(turk), gate_(std::move(gate)) {}
  void OnAdLoaded() override {
    Post([](OrvaAdAdmobTurk* t) { t->OnVideoLoaded(); });
  }
  void OnAdFailedToLoad(const std::string& message) override {
    Post([message](OrvaAdAdmobTurk* t) { t->OnVideoFailedToLoad(message); });
  }
  void OnAdOpening() override {
    Post([](OrvaAdAdmobTurk* t) { t->OnVideoOpening(); });
  }
  void OnAdRewarded(const AdmobSdk::Reward&) override {
    Post([](OrvaAdAdmobTurk* t) { t->mHasReceivedVideoReward = true; });
  }
  void OnAdClosed() override {
    Post([](OrvaAdAdmobTurk* t) { t->OnVideoClosed(); });
  }
  void OnAdLeavingApplication() override {
    Post([](OrvaAdAdmobTurk* t) { t->OnVideoLeavingApplication(); });
  }

 private:
  template <class Fn>
  void Post(Fn fn) {
    // Copied to a local so that the posted call captures the adapter and not this listener, which
    // may be gone by the time the call runs.
    OrvaAdAdmobTurk* turk = turk_;
    RunOnMainThread(gate_, [turk, fn] { fn(turk); });
  }
  OrvaAdAdmobTurk* turk_;
  MainThreadGate gate_;
};

// Events of one interstitial object or banner view, with the ad unit id it was made for.
class OrvaAdAdmobTurk::UnitListener : public AdmobSdk::AdListener {
 public:
  using Handler = std::function<void(int event, const std::string& message)>;
  UnitListener(MainThreadGate gate, Handler handler) : gate_(std::move(gate)), handler_(std::move(handler)) {}
  void OnAdLoaded() override { Post(kLoaded, ""); }
  void OnAdFailedToLoad(const std::string& message) override { Post(kFailed, message); }
  void OnAdOpening() override { Post(kOpening, ""); }
  void OnAdClosed() override { Post(kClosed, ""); }
  void OnAdLeavingApplication() override { Post(kLeaving, ""); }

 private:
  void Post(int event, const std::string& message) {
    // The posted call gets its own copy of the handler. Removing an ad inside the handler can
    // destroy this listener and its handler_, yet the ad unit id captured there has to stay valid
    // until the handler returns.
    Handler handler = handler_;
    RunOnMainThread(gate_, [handler, event, message] { handler(event, message); });
  }
  MainThreadGate gate_;
  Handler handler_;
};

OrvaAdAdmobTurk::OrvaAdAdmobTurk() = default;

OrvaAdAdmobTurk::~OrvaAdAdmobTurk() {
  // The rewarded-video object is the SDK's single instance, so it is detached here and not
  // destroyed; the interstitials and banners were created for this adapter and are destroyed with
  // it.
  if (mRewardVideoSingleton) mRewardVideoSingleton->SetListener(nullptr);
  for (auto& [id, ad] : mInterstitialAds) ad->Destroy();
  for (auto& [id, view] : mBannerAds) view->Destroy();
}

int OrvaAdAdmobTurk::GetMaxConcurrentNumber(OrvaMonetizationAdsFormat adsFormat) const {
  if (adsFormat == F::video) return 1;
  return OrvaAdTurk::GetMaxConcurrentNumber(adsFormat);
}

// The padding restores leading zeros that the hex text may lack: a text of 30 digits gets two
// zeros in front.
std::string OrvaAdAdmobTurk::TestDeviceId(const std::string& androidId) {
  std::string hex = engine::crypto::Md5Hex(androidId);
  // The digest's bytes as two hex digits each, padded to 32 digits.
  if (hex.size() < 32) hex.insert(hex.begin(), 32 - hex.size(), '0');
  for (char& c : hex) c = char(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

std::string OrvaAdAdmobTurk::AndroidId() {
  static const std::string id = engine::ReadDeviceFacts().deviceId;
  return id;
}

// Shared by the three Init methods: the first call that gets through starts the SDK, and later app
// ids are ignored. A call with an empty id or without an installed SDK leaves the flag unset, so
// the next format can still start it.
void OrvaAdAdmobTurk::mInitSDK(const std::string& appId, OrvaMonetizationAdsFormat format) {
  if (mIsSDKInitlized) return;
  if (appId.empty()) {
    LogError(format, "app id is empty");
    return;
  }
  if (!sdk_) sdk_ = OrvaAdNetworkSDKs::Current().admob;
  if (!sdk_) {
    LogError(format, "the AdMob SDK is not installed");
    return;
  }
  // Set before the calls below, so that an Init call made from inside them returns at once and
  // does not start the SDK twice.
  mIsSDKInitlized = true;
  sdk_->Initialize(appId);
  OnPlatformInitialized(true, "");
}

AdmobSdk::AdRequest OrvaAdAdmobTurk::BuildRequest(bool childDirected) const {
  AdmobSdk::AdRequest request;
  if (IsDebugBuild())
    request.testDevices.push_back(TestDeviceId(AndroidId()));
  else
    request.tagForChildDirectedTreatment = childDirected;
  return request;
}

// Video.

void OrvaAdAdmobTurk::InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                const std::vector<std::string>& placementIds) {
  Append(mVideoUnitIds, placementIds);
  _videoIsChildDirected = sdkConfig.is_child_directed;
  mInitSDK(sdkConfig.app_id, F::video);
  // The listener is attached once; a repeated call just adds ids and updates the child-directed
  // flag. sdk_ may already be set by another format, so a video config with an empty app id still
  // gets the rewarded object if interstitials started the SDK.
  if (!sdk_ || mRewardVideoSingleton) return;
  mRewardVideoSingleton = sdk_->RewardBasedVideoAdInstance();
  if (mRewardVideoSingleton) mRewardVideoSingleton->SetListener(std::make_shared<VideoListener>(this, Gate()));
}

// Guards the one video slot, whatever the id: with "a" in flight or loaded, both "a" and "b" are
// refused until the load fails or the video closes.
bool OrvaAdAdmobTurk::CanExplicitLoadVideo(const std::string& placementId) {
  return mLastRewardVideoAdUnitId.empty() && !placementId.empty();
}

void OrvaAdAdmobTurk::LoadVideo(const std::string& placementId) {
  if (!mRewardVideoSingleton) return;
  // Stored before LoadAd, because the video events carry no ad unit id and their handlers report
  // under this one.
  mLastRewardVideoAdUnitId = placementId;
  mRewardVideoSingleton->LoadAd(BuildRequest(_videoIsChildDirected), placementId);
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::video, Platform(), placementId);
}

bool OrvaAdAdmobTurk::CanPlayVideo(const std::string&) {
  return mRewardVideoSingleton && mRewardVideoSingleton->IsLoaded();
}

void OrvaAdAdmobTurk::PlayVideo(const std::string& placementId) {
  if (!CanPlayVideo(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::video, Platform(), placementId, kNotPlayable);
    return;
  }
  // Cleared before Show so that a reward from an earlier video is not credited to this one.
  mHasReceivedVideoReward = false;
  mRewardVideoSingleton->Show();
}

void OrvaAdAdmobTurk::OnVideoLoaded() {
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsLoaded(F::video, Platform(), mLastRewardVideoAdUnitId);
}

void OrvaAdAdmobTurk::OnVideoFailedToLoad(const std::string& message) {
  // Copied, then cleared before the report: a delegate that loads again from the callback finds
  // the slot free, and its new id is not wiped afterwards.
  const std::string id = mLastRewardVideoAdUnitId;
  mLastRewardVideoAdUnitId.clear();
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidLoadFailed(F::video, Platform(), id, message);
}

void OrvaAdAdmobTurk::OnVideoOpening() {
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsWillStart(F::video, Platform(), mLastRewardVideoAdUnitId, "");
}

void OrvaAdAdmobTurk::OnVideoClosed() {
  // Frees the slot before the report, as after a failed load. The flag passed on is true if a
  // reward event arrived since PlayVideo cleared it.
  const std::string id = mLastRewardVideoAdUnitId;
  mLastRewardVideoAdUnitId.clear();
  ReportRewardedClose(id, mHasReceivedVideoReward);
}

void OrvaAdAdmobTurk::OnVideoLeavingApplication() {
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidClick(F::video, Platform(), mLastRewardVideoAdUnitId);
}

// Interstitials.

void OrvaAdAdmobTurk::InitInterstitial(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                       const std::vector<std::string>& placementIds) {
  Append(mAllInterstitialAdUnitIds, placementIds);
  _interstitialIsChildDirected = sdkConfig.is_child_directed;
  mInitSDK(sdkConfig.app_id, F::interstitials);
}

// An id is refused while its object is in the map, which lasts from the load through the showing
// until failure or close. Different ids do not block one another.
bool OrvaAdAdmobTurk::CanExplicitLoadInterstitial(const std::string& placementId) {
  return !placementId.empty() && !mInterstitialAds.count(placementId);
}

void OrvaAdAdmobTurk::LoadInterstitial(const std::string& placementId) {
  if (!sdk_) return;
  std::shared_ptr<AdmobSdk::InterstitialAd> ad = sdk_->CreateInterstitialAd(placementId);
  if (!ad) return;
  // With a strong pointer in the handler, the ad and its listener would hold each other and
  // neither would be freed.
  std::weak_ptr<AdmobSdk::InterstitialAd> weak = ad;
  ad->SetListener(std::make_shared<UnitListener>(Gate(), [this, weak, placementId](int event, const std::string& m) {
    if (auto held = weak.lock()) OnInterstitialEvent(held, placementId, event, m);
  }));
  if (auto old = mInterstitialAds.find(placementId); old != mInterstitialAds.end()) old->second->Destroy();
  // The map must hold the new object before LoadAd, because OnInterstitialEvent drops events of
  // objects the map does not hold. Late events of the object replaced just above fail the same
  // check.
  mInterstitialAds[placementId] = ad;
  ad->LoadAd(BuildRequest(_interstitialIsChildDirected));
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidRequest(F::interstitials, Platform(), placementId);
}

bool OrvaAdAdmobTurk::CanShowInterstitial(const std::string& placementId) {
  auto it = mInterstitialAds.find(placementId);
  return it != mInterstitialAds.end() && it->second->IsLoaded();
}

void OrvaAdAdmobTurk::ShowInterstitial(const std::string& placementId) {
  if (!CanShowInterstitial(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::interstitials, Platform(), placementId, kNotPlayable);
    return;
  }
  _currentIsShowingId[F::interstitials] = placementId;
  mInterstitialAds[placementId]->Show();
}

void OrvaAdAdmobTurk::RemoveInterstitial(const std::string& id) {
  auto it = mInterstitialAds.find(id);
  if (it == mInterstitialAds.end()) return;
  // The local pointer keeps the object alive after the erase. Erasing comes before Destroy so that
  // an event raised by Destroy finds no entry and is ignored.
  std::shared_ptr<AdmobSdk::InterstitialAd> ad = it->second;
  mInterstitialAds.erase(it);
  ad->Destroy();
}

void OrvaAdAdmobTurk::OnInterstitialEvent(const std::shared_ptr<AdmobSdk::InterstitialAd>& ad, const std::string& id,
                                          int event, const std::string& message) {
  auto it = mInterstitialAds.find(id);
  // A late event of an object the id no longer holds (replaced by a newer load).
  if (it == mInterstitialAds.end() || it->second != ad) return;
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  switch (event) {
    case kLoaded:
      if (m) m->monetizationAdsLoaded(F::interstitials, Platform(), id);
      break;
    case kFailed:
      RemoveInterstitial(id);
      if (m) m->monetizationAdsDidLoadFailed(F::interstitials, Platform(), id, message);
      break;
    case kOpening:
      if (m) m->monetizationAdsWillStart(F::interstitials, Platform(), id, "");
      break;
    case kClosed:
      RemoveInterstitial(id);
      _currentIsShowingId.erase(F::interstitials);
      if (m) {
        m->monetizationAdsDidImpression(F::interstitials, Platform(), id, true);
        m->monetizationAdsClosedWithReward(F::interstitials, Platform(), id, true);
      }
      break;
    case kLeaving:
      if (m) m->monetizationAdsDidClick(F::interstitials, Platform(), id);
      break;
  }
}

// Banners.

void OrvaAdAdmobTurk::InitBanner(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                                 const std::vector<std::string>& placementIds) {
  Append(mAllBannerAdUnitIds, placementIds);
  mInitSDK(sdkConfig.app_id, F::banner);
}

bool OrvaAdAdmobTurk::CanExplicitLoadBanner(const std::string& placementId) {
  return !placementId.empty() && !mBannerAds.count(placementId);
}

void OrvaAdAdmobTurk::LoadBanner(const std::string& placementId) {
  if (!sdk_) return;
  std::shared_ptr<AdmobSdk::BannerView> view =
      sdk_->CreateBannerView(placementId, AdmobSdk::AdSize::Banner(), AdmobSdk::AdPosition::Bottom);
  if (!view) return;
  std::weak_ptr<AdmobSdk::BannerView> weak = view;
  view->SetListener(std::make_shared<UnitListener>(Gate(), [this, weak, placementId](int event, const std::string& m) {
    if (auto held = weak.lock()) OnBannerEvent(held, placementId, event, m);
  }));
  if (auto old = mBannerAds.find(placementId); old != mBannerAds.end()) old->second->Destroy();
  mBannerAds[placementId] = view;
  // Banners keep no child-directed flag of their own; it is looked up at each load, and without a
  // settings entry for banners it counts as false.
  auto settings = _monetizationAdsInitializationSdks.find(F::banner);
  view->LoadAd(
      BuildRequest(settings != _monetizationAdsInitializationSdks.end() && settings->second.is_child_directed));
  if (MonetizationAdsDelegate) MonetizationAdsDelegate->monetizationAdsDidRequest(F::banner, Platform(), placementId);
}

bool OrvaAdAdmobTurk::CanShowBanner(const std::string& placementId) { return mBannerAds.count(placementId) > 0; }

void OrvaAdAdmobTurk::ShowBanner(const std::string& placementId) {
  if (!CanShowBanner(placementId)) {
    if (MonetizationAdsDelegate)
      MonetizationAdsDelegate->monetizationAdsWillStart(F::banner, Platform(), placementId, kNotPlayable);
    return;
  }
  _currentIsShowingId[F::banner] = placementId;
  mBannerAds[placementId]->Show();
}

void OrvaAdAdmobTurk::DestroyBanner(const std::string& placementId, const std::string& message) {
  _currentIsShowingId.erase(F::banner);
  RemoveBanner(placementId);
  if (MonetizationAdsDelegate)
    MonetizationAdsDelegate->monetizationAdsDidDestroy(F::banner, Platform(), placementId, message);
}

void OrvaAdAdmobTurk::RemoveBanner(const std::string& id) {
  auto it = mBannerAds.find(id);
  if (it == mBannerAds.end()) return;
  std::shared_ptr<AdmobSdk::BannerView> view = it->second;
  mBannerAds.erase(it);
  view->Destroy();
}

void OrvaAdAdmobTurk::OnBannerEvent(const std::shared_ptr<AdmobSdk::BannerView>& view, const std::string& id, int event,
                                    const std::string& message) {
  auto it = mBannerAds.find(id);
  // The id alone is not enough: after a reload the same id maps to a new view, which a late
  // failure of the old one would otherwise remove.
  if (it == mBannerAds.end() || it->second != view) return;
  IOrvaMonetizationAdsManager* m = MonetizationAdsDelegate;
  // Example: with "b1" showing, a load event for "b1" reports an impression alone, while one for
  // "b2" is first reported as loaded.
  const bool showing = _currentIsShowingId[F::banner] == id;
  switch (event) {
    case kLoaded:
      // The showing banner refreshed itself: a new impression, not a new ad to cache.
      if (!showing && m) m->monetizationAdsLoaded(F::banner, Platform(), id);
      if (m) m->monetizationAdsDidImpression(F::banner, Platform(), id, true);
      break;
    case kFailed:
      RemoveBanner(id);
      if (m) m->monetizationAdsDidLoadFailed(F::banner, Platform(), id, message);
      break;
    case kOpening:
      if (m) m->monetizationAdsWillStart(F::banner, Platform(), id, "");
      break;
    case kClosed:
      RemoveBanner(id);
      _currentIsShowingId.erase(F::banner);
      if (m) m->monetizationAdsClosedWithReward(F::banner, Platform(), id, true);
      break;
    case kLeaving:
      _currentIsShowingId.erase(F::banner);
      if (m) m->monetizationAdsDidClick(F::banner, Platform(), id);
      break;
  }
}
