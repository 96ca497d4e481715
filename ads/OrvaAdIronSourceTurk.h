#pragma once
// The IronSource adapter (platform ironsource): video and interstitials loaded on
// request per instance id in the SDK's demand-only mode. Each format starts its ad unit
// with the app key (`app_id`); the first start also sets consent, attaches the SDK's
// events bridge to AdSDKInitializationCoordinator, forwards the app's pause to the
// SDK, validates the integration, adds the listener and marks the SDK ready. Errors
// are the SDK error's text. Events for ids this app did not configure are ignored.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"
#include "ads/sdk/IronSourceSdk.h"

class OrvaAdIronSourceTurk : public OrvaAdTurk {
 public:
  OrvaAdIronSourceTurk();
  ~OrvaAdIronSourceTurk() override;

  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::ironsource; }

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

  // Reported on the main thread, with the instance id.
  enum class Event { Loaded, LoadFailed, Opened, Rewarded, Closed, ShowFailed, Clicked };
  void OnEvent(OrvaMonetizationAdsFormat format, Event event, const std::string& instanceId, const std::string& error);

 private:
  class Listener;

  void mStartSDK(const std::string& appKey, IronSourceSdk::AdUnit adUnit);

  std::shared_ptr<IronSourceSdk::Agent> sdk_;
  int pauseHandlerId_ = 0;
};
