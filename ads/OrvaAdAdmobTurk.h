#pragma once
// The AdMob adapter (platform admob): loads only when the mediation asks. One
// rewarded video at a time through the SDK's single rewarded-video object (its
// GetMaxConcurrentNumber for video is 1), one interstitial object and one banner view
// per ad unit id. The SDK starts with the format's app_id; an empty app id logs
// "app id is empty" and leaves the SDK not ready. Debug builds name this device as a
// test device in every request; release builds pass the format's child-directed flag.
// SDK events are handed to the main thread and reported there with the ad unit id they
// belong to. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"
#include "ads/sdk/AdmobSdk.h"

class OrvaAdAdmobTurk : public OrvaAdTurk {
 public:
  OrvaAdAdmobTurk();
  ~OrvaAdAdmobTurk() override;

  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::admob; }
  int GetMaxConcurrentNumber(OrvaMonetizationAdsFormat adsFormat) const override;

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

  // The test device id AdMob derives from an Android id: the MD5 digest of its UTF-8
  // text as 32 hex digits, upper-cased.
  static std::string TestDeviceId(const std::string& androidId);
  // This device's Android id (the platform's per-app device id).
  static std::string AndroidId();

  // The ad unit id of the video in flight or loaded; empty when none.
  const std::string& LastRewardVideoAdUnitId() const { return mLastRewardVideoAdUnitId; }

 private:
  class VideoListener;
  class UnitListener;

  void mInitSDK(const std::string& appId, OrvaMonetizationAdsFormat format);
  AdmobSdk::AdRequest BuildRequest(bool childDirected) const;

  // Events on the main thread.
  void OnVideoLoaded();
  void OnVideoFailedToLoad(const std::string& message);
  void OnVideoOpening();
  void OnVideoClosed();
  void OnVideoLeavingApplication();
  void OnInterstitialEvent(const std::shared_ptr<AdmobSdk::InterstitialAd>& ad, const std::string& id, int event,
                           const std::string& message);
  void OnBannerEvent(const std::shared_ptr<AdmobSdk::BannerView>& view, const std::string& id, int event,
                     const std::string& message);
  void RemoveInterstitial(const std::string& id);
  void RemoveBanner(const std::string& id);

  std::shared_ptr<AdmobSdk::MobileAds> sdk_;
  bool mIsSDKInitlized = false;
  std::shared_ptr<AdmobSdk::RewardBasedVideoAd> mRewardVideoSingleton;
  std::string mLastRewardVideoAdUnitId;
  std::vector<std::string> mVideoUnitIds;
  bool mHasReceivedVideoReward = false;
  bool _videoIsChildDirected = false;
  std::map<std::string, std::shared_ptr<AdmobSdk::InterstitialAd>> mInterstitialAds;
  std::vector<std::string> mAllInterstitialAdUnitIds;
  bool _interstitialIsChildDirected = false;
  std::map<std::string, std::shared_ptr<AdmobSdk::BannerView>> mBannerAds;
  std::vector<std::string> mAllBannerAdUnitIds;
};
