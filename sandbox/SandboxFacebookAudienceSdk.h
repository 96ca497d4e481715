#pragma once
// The sandbox Audience Network behind FacebookAudienceSdk: one ad object per placement
// id, loaded, valid until shown or expired (or while the network refuses to show),
// shown and disposed one by one. Test devices and the mixed-audience flag are kept for
// inspection. Failures say "No fill" or "Internal Error". Every listener call comes from
// the network's worker thread.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ads/sdk/FacebookAudienceSdk.h"
#include "sandbox/SandboxAdNetwork.h"

class SandboxFacebookAudienceSdk : public FacebookAudienceSdk::AudienceNetwork {
 public:
  explicit SandboxFacebookAudienceSdk(std::shared_ptr<SandboxAdNetwork> network);

  void AddTestDevice(const std::string& deviceIdHash) override;
  void SetMixedAudience(bool mixedAudience) override { mixedAudience_ = mixedAudience; }
  std::shared_ptr<FacebookAudienceSdk::RewardedVideoAd> CreateRewardedVideoAd(const std::string& placementId) override;
  std::shared_ptr<FacebookAudienceSdk::InterstitialAd> CreateInterstitialAd(const std::string& placementId) override;
  std::shared_ptr<FacebookAudienceSdk::AdView> CreateAdView(const std::string& placementId,
                                                            FacebookAudienceSdk::AdSize size) override;

  std::vector<std::string> testDevices() const;
  bool mixedAudience() const { return mixedAudience_; }
  // Placement ids of every ad object created, oldest first.
  std::vector<std::string> createdPlacements() const;
  SandboxAdNetwork& network() { return *network_; }

 private:
  void NoteCreated(const std::string& placementId);

  std::shared_ptr<SandboxAdNetwork> network_;
  bool mixedAudience_ = false;
  mutable std::mutex lock_;
  std::vector<std::string> testDevices_, created_;
};
