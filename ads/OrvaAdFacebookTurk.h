#pragma once
// The Facebook Audience Network adapter (platform fb_an): loads on request with one ad
// object per placement id and format. Debug builds load the SDK's test ads by
// prefixing the placement ids with its test ad types (the prefix never reaches the
// mediation's reports) and register the test device of the setting
// "ads.facebook.test_device_id". The video settings' child-directed flag sets the mixed
// audience. An ad object that is no longer valid is disposed when asked whether it can
// be shown. Banners are 50 high at the bottom of the screen. Main thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"
#include "ads/sdk/FacebookAudienceSdk.h"

class OrvaAdFacebookTurk : public OrvaAdTurk {
 public:
  static constexpr const char* kVideoTestPrefix = "VID_HD_9_16_39S_APP_INSTALL#";
  static constexpr const char* kInterstitialTestPrefix = "IMG_16_9_APP_INSTALL#";
  static constexpr const char* kBannerTestPrefix = "IMG_16_9_LINK#";
  static constexpr int kBannerHeight = 50;

  OrvaAdFacebookTurk();
  ~OrvaAdFacebookTurk() override;

  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::fb_an; }

  void InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                 const std::vector<std::string>& placementIds) override;
  bool CanExplicitLoadVideo(const std::string& placementId) override;
  void LoadVideo(const std::string& placementId) override;
  bool CanPlayVideo(const std::string& placementId) override;
  void PlayVideo(const std::string& placementId) override;

  void InitInterstitial(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                        const std::vector<std::string>& placementIds) override;
  bool CanExplicitLoadInterstitial(const std::string& placementId) override;
  void LoadInterstitial(const std::string& placementId) override;
  bool CanShowInterstitial(const std::string& placementId) override;
  void ShowInterstitial(const std::string& placementId) override;

  void InitBanner(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                  const std::vector<std::string>& placementIds) override;
  bool CanExplicitLoadBanner(const std::string& placementId) override;
  void LoadBanner(const std::string& placementId) override;
  bool CanShowBanner(const std::string& placementId) override;
  void ShowBanner(const std::string& placementId) override;
  void DestroyBanner(const std::string& placementId, const std::string& message) override;

  // The placement id the SDK gets for `placementId` of `format` (prefixed in debug builds).
  static std::string SdkPlacementId(OrvaMonetizationAdsFormat format, const std::string& placementId);

  enum class Event { Loaded, Failed, Impression, Clicked, Completed, Closed };
  // Main thread; `ad` is the object the event came from.
  void OnEvent(OrvaMonetizationAdsFormat format, const std::shared_ptr<void>& ad, Event event,
               const std::string& placementId, const std::string& error);

 private:
  template <class Ad, class ListenerBase>
  class Listener;

  void StartSDK();
  void Forget(OrvaMonetizationAdsFormat format, const std::string& placementId);

  std::shared_ptr<FacebookAudienceSdk::AudienceNetwork> sdk_;
  std::map<std::string, std::shared_ptr<FacebookAudienceSdk::RewardedVideoAd>> videoAds_;
  std::map<std::string, std::shared_ptr<FacebookAudienceSdk::InterstitialAd>> interstitialAds_;
  std::map<std::string, std::shared_ptr<FacebookAudienceSdk::AdView>> bannerViews_;
  std::set<std::string> loadedBanners_;
};
