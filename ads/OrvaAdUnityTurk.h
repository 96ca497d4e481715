#pragma once
// The adapter of the network configured as `unity`: its SDK loads video and
// interstitial content by itself once started with the game id (`app_id`), so those
// formats are never loaded on request (no can-load); content that becomes ready for a
// configured placement is reported as loaded, content whose state turns to NoFill as a
// load failure named "NoFill". Banners load on request, one at a time, shown at the
// bottom centre. Before the start the privacy metadata "gdpr" gets "consent" = "true".
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"
#include "ads/sdk/UnityAdsSdk.h"

class OrvaAdUnityTurk : public OrvaAdTurk {
 public:
  static constexpr const char* kNoContent = "did not find the ShowAdPlacementContent";
  static constexpr const char* kShowFail = "show fail";

  OrvaAdUnityTurk();
  ~OrvaAdUnityTurk() override;

  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::unity; }

  void InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                 const std::vector<std::string>& placementIds) override;
  bool CanPlayVideo(const std::string& placementId) override;
  void PlayVideo(const std::string& placementId) override;

  void InitInterstitial(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                        const std::vector<std::string>& placementIds) override;
  bool CanShowInterstitial(const std::string& placementId) override;
  void ShowInterstitial(const std::string& placementId) override;

  void InitBanner(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                  const std::vector<std::string>& placementIds) override;
  bool CanExplicitLoadBanner(const std::string& placementId) override;
  void LoadBanner(const std::string& placementId) override;
  bool CanShowBanner(const std::string& placementId) override;
  void ShowBanner(const std::string& placementId) override;
  void DestroyBanner(const std::string& placementId, const std::string& message) override;

 private:
  class ContentListener;
  class BannerEvents;

  void mInitSDK(const std::string& gameId);
  // Reports the configured ids of `format` whose content is ready already.
  void ReportReadyContent(OrvaMonetizationAdsFormat format, const std::vector<std::string>& ids);
  bool IsContentReady(const std::string& placementId);
  void Show(OrvaMonetizationAdsFormat format, const std::string& placementId);

  // Events on the main thread.
  void OnContentReady(const std::string& placementId);
  void OnContentStateChange(const std::string& placementId, UnityAdsSdk::PlacementContentState state);
  void OnShowStart(OrvaMonetizationAdsFormat format, const std::string& placementId);
  void OnShowFinish(OrvaMonetizationAdsFormat format, const std::string& placementId, UnityAdsSdk::ShowResult result);
  void OnBannerEvent(int event, const std::string& placementId, const std::string& message);

  std::shared_ptr<UnityAdsSdk::Monetization> sdk_;
  std::string bannerLoadingId_, bannerLoadedId_;
};
