#pragma once
// The sandbox AppLovin network behind ApplovinSdk: one rewarded ad and one
// interstitial per zone, one banner. Its events are texts: each is handed from the
// network's worker thread to the main thread, where the EventReceiver component of the
// scene object named with SetUnityAdListener gets it (dropped with a warning when no
// such object exists).

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ads/sdk/ApplovinSdk.h"
#include "sandbox/SandboxAdNetwork.h"

class SandboxApplovinSdk : public ApplovinSdk::AppLovin, public std::enable_shared_from_this<SandboxApplovinSdk> {
 public:
  explicit SandboxApplovinSdk(std::shared_ptr<SandboxAdNetwork> network);
  ~SandboxApplovinSdk() override;

  void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
  void InitializeSdk() override;
  void SetUnityAdListener(const std::string& objectName) override;
  void SetVerboseLoggingOn(bool on) override { verbose_ = on; }
  void SetTestAdsEnabled(bool enabled) override { testAds_ = enabled; }
  void SetHasUserConsent(const std::string& consent) override { consent_ = consent; }

  void LoadRewardedInterstitial(const std::string& zoneId) override;
  bool IsIncentInterstitialReady(const std::string& zoneId) const override;
  void ShowRewardedInterstitial(const std::string& zoneId) override;
  void PreloadInterstitial(const std::string& zoneId) override;
  bool HasPreloadedInterstitial(const std::string& zoneId) const override;
  void ShowInterstitial(const std::string& zoneId) override;
  void ShowAd(const std::string& zoneId, float x, float y) override;
  void HideAd() override;

  const std::string& sdkKey() const { return sdkKey_; }
  const std::string& consent() const { return consent_; }
  bool verbose() const { return verbose_; }
  bool testAds() const { return testAds_; }
  bool initialized() const { return initialized_; }
  SandboxAdNetwork& network() { return *network_; }

 private:
  // Hands `ev` to the listener object on the main thread (any thread).
  void Send(const std::string& ev) const;
  SandboxAdNetwork::AdId AdFor(std::map<std::string, SandboxAdNetwork::AdId>& ads, SandboxAdNetwork::Kind kind,
                               const std::string& zoneId);
  SandboxAdNetwork::AdId Find(const std::map<std::string, SandboxAdNetwork::AdId>& ads,
                              const std::string& zoneId) const;

  std::shared_ptr<SandboxAdNetwork> network_;
  std::string sdkKey_, consent_;
  bool verbose_ = false, testAds_ = false, initialized_ = false;
  mutable std::mutex lock_;
  std::string listenerObject_;
  std::map<std::string, SandboxAdNetwork::AdId> rewarded_, interstitials_;
  SandboxAdNetwork::AdId bannerId_ = 0;
  std::string bannerZone_;
  bool bannerOnScreen_ = false;
};
