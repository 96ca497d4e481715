#pragma once
// The AdColony adapter (platform adcolony): video and interstitials loaded on request
// per zone id; loaded ads are kept per zone in the ad store. The SDK is configured only
// once both formats were initialized on this adapter, with all their zones (the video
// zones rewarded), orientation "all", GDPR required, and logging and test mode off in
// release builds; until then its loads wait in the pre-start queue. Ads going stale
// are dropped from the store, and a stale ad is not playable. A failed load reports
// "load failed". Main thread only.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"
#include "ads/OrvaAdTurkMonetizationAdsStoreHelper.h"
#include "ads/sdk/AdColonySdk.h"

class OrvaAdAdColonyTurk : public OrvaAdTurk {
 public:
  static constexpr const char* kLoadFailed = "load failed";

  OrvaAdAdColonyTurk();
  ~OrvaAdAdColonyTurk() override;

  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::adcolony; }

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

  enum class Event { Loaded, Failed, Opened, Closed, Expiring, Reward, NoReward, Clicked };
  // Main thread.
  void OnEvent(Event event, const std::string& zoneId, const std::shared_ptr<AdColonySdk::InterstitialAd>& ad);

 private:
  class Listener;
  using Store = OrvaAdTurkMonetizationAdsStoreHelper<AdColonySdk::InterstitialAd, AdColonySdk::InterstitialAd>;

  void ConfigureWhenBothFormats();
  void Request(OrvaMonetizationAdsFormat format, const std::string& zoneId);
  std::shared_ptr<AdColonySdk::InterstitialAd> Playable(OrvaMonetizationAdsFormat format, const std::string& zoneId);
  void Play(OrvaMonetizationAdsFormat format, const std::string& zoneId);
  // The format whose zone list holds `zoneId` (video first), or none.
  std::optional<OrvaMonetizationAdsFormat> FormatOf(const std::string& zoneId) const;

  std::shared_ptr<AdColonySdk::Ads> sdk_;
  Store store_;
  std::set<std::string> loading_;
};
