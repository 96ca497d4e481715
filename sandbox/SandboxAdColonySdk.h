#pragma once
// The sandbox AdColony network behind AdColonySdk: configured once with the app's zones
// (which of them are rewarded), then one ad per zone request. A loaded ad expires after
// the network's ad lifetime (OnExpiring) and cannot be shown afterwards. A rewarded
// zone grants its reward (OnRewardGranted with success) only when watched to the end.
// Every listener call comes from the network's worker thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ads/sdk/AdColonySdk.h"
#include "sandbox/SandboxAdNetwork.h"
#include "sandbox/SandboxListenerSlot.h"

class SandboxAdColonySdk : public AdColonySdk::Ads, public std::enable_shared_from_this<SandboxAdColonySdk> {
 public:
  explicit SandboxAdColonySdk(std::shared_ptr<SandboxAdNetwork> network);
  ~SandboxAdColonySdk() override;

  void SetListener(std::shared_ptr<AdColonySdk::Listener> listener) override;
  void Configure(const std::string& appId, const AdColonySdk::AppOptions& options,
                 const std::vector<AdColonySdk::Zone>& zones) override;
  void RequestInterstitialAd(const std::string& zoneId, const AdColonySdk::AdOptions& options) override;
  bool ShowAd(const std::shared_ptr<AdColonySdk::InterstitialAd>& ad) override;

  bool configured() const { return configured_; }
  int configureCount() const { return configureCount_; }
  const std::string& appId() const { return appId_; }
  const AdColonySdk::AppOptions& appOptions() const { return options_; }
  std::vector<AdColonySdk::Zone> zones() const;
  SandboxAdNetwork& network() { return *network_; }

 private:
  std::shared_ptr<SandboxAdNetwork> network_;
  std::shared_ptr<SandboxListenerSlot<AdColonySdk::Listener>> listener_;
  bool configured_ = false;
  int configureCount_ = 0;
  std::string appId_;
  AdColonySdk::AppOptions options_;
  mutable std::mutex lock_;
  std::map<std::string, bool> zones_;  // zone id -> rewarded
  std::vector<SandboxAdNetwork::AdId> ads_;
  std::vector<std::shared_ptr<void>> holders_;  // each requested ad object, for its events
};
