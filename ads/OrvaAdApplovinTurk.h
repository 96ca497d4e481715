#pragma once
// The AppLovin adapter (platform applovin): loads on request, one zone in flight per
// format (MaxRequestConcurrentNumber 1 for video, interstitials and banner), because
// the SDK's events are bare texts without a zone: they arrive through
// AdSDKInitializationCoordinator and belong to the zone loading or showing in their
// format. The SDK key is the format's `app_id` (empty: "app key is empty", not
// ready); debug builds turn on verbose logging and test ads; user consent is "true".
// A rewarded video's reward flag starts true at show and turns false when the user
// closes it early or the reward times out. A banner is loaded by showing it off screen;
// showing it only records it. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"
#include "ads/sdk/ApplovinSdk.h"

class OrvaAdApplovinTurk : public OrvaAdTurk {
 public:
  static constexpr float kOffScreenX = -10000;
  static constexpr float kOffScreenY = -50000;

  OrvaAdApplovinTurk();
  ~OrvaAdApplovinTurk() override;

  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::applovin; }
  std::map<OrvaMonetizationAdsFormat, int> MaxRequestConcurrentNumber() const override;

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

  // One event text of the SDK (main thread).
  void OnApplovinEvent(const std::string& ev);

 private:
  void mInitSDK(const std::string& sdkKey);
  // The id loading in `format`, forgotten.
  std::string TakeLoading(OrvaMonetizationAdsFormat format);
  std::string Showing(OrvaMonetizationAdsFormat format) const;

  std::shared_ptr<ApplovinSdk::AppLovin> sdk_;
  int observerId_ = 0;
  std::string bannerLoadedId_;
};
