#pragma once
// The sandbox AdMob network behind AdmobSdk: the single rewarded-video object,
// interstitial objects and banner views over one SandboxAdNetwork. Failed loads say
// "No fill." or "Internal error."; a shown banner refreshes itself and reports
// OnAdLoaded again. Every listener call comes from the network's worker thread.

#include <memory>
#include <string>

#include "ads/sdk/AdmobSdk.h"
#include "sandbox/SandboxAdNetwork.h"

class SandboxAdmobSdk : public AdmobSdk::MobileAds {
 public:
  explicit SandboxAdmobSdk(std::shared_ptr<SandboxAdNetwork> network);

  void Initialize(const std::string& appId) override;
  std::shared_ptr<AdmobSdk::RewardBasedVideoAd> RewardBasedVideoAdInstance() override;
  std::shared_ptr<AdmobSdk::InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
  std::shared_ptr<AdmobSdk::BannerView> CreateBannerView(const std::string& adUnitId, AdmobSdk::AdSize size,
                                                         AdmobSdk::AdPosition position) override;

  const std::string& appId() const { return appId_; }
  // The request of the last load of any ad object.
  const AdmobSdk::AdRequest& lastRequest() const { return lastRequest_; }
  void NoteRequest(const AdmobSdk::AdRequest& request) { lastRequest_ = request; }
  SandboxAdNetwork& network() { return *network_; }

 private:
  std::shared_ptr<SandboxAdNetwork> network_;
  std::string appId_;
  AdmobSdk::AdRequest lastRequest_;
  std::shared_ptr<AdmobSdk::RewardBasedVideoAd> video_;
};
