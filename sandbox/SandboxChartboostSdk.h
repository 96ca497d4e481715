#pragma once
// The sandbox Chartboost network behind ChartboostSdk: rewarded videos per location.
// No fill is reported as NoAdFound, a failed load as Internal, a show that cannot
// happen as VideoUnAvailable (or ErrorPlayingVideo when the network refuses it), all
// through didFailToLoadRewardedVideo. Every listener call comes from the network's
// worker thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ads/sdk/ChartboostSdk.h"
#include "sandbox/SandboxAdNetwork.h"
#include "sandbox/SandboxListenerSlot.h"

class SandboxChartboostSdk : public ChartboostSdk::Chartboost {
 public:
  explicit SandboxChartboostSdk(std::shared_ptr<SandboxAdNetwork> network);
  ~SandboxChartboostSdk() override;

  void SetListener(std::shared_ptr<ChartboostSdk::Listener> listener) override;
  void setPIDataUseConsent(ChartboostSdk::CBPIDataUseConsent consent) override { consent_ = consent; }
  void Init(const std::string& appId, const std::string& appSignature) override;
  void cacheRewardedVideo(const std::string& location) override;
  bool hasRewardedVideo(const std::string& location) const override;
  void showRewardedVideo(const std::string& location) override;

  ChartboostSdk::CBPIDataUseConsent consent() const { return consent_; }
  const std::string& appId() const { return appId_; }
  const std::string& appSignature() const { return appSignature_; }
  SandboxAdNetwork& network() { return *network_; }

 private:
  using Slot = SandboxListenerSlot<ChartboostSdk::Listener>;
  void Fail(const std::string& location, ChartboostSdk::CBImpressionError error);

  std::shared_ptr<SandboxAdNetwork> network_;
  std::shared_ptr<Slot> listener_ = std::make_shared<Slot>();
  ChartboostSdk::CBPIDataUseConsent consent_ = ChartboostSdk::CBPIDataUseConsent::Unknown;
  std::string appId_, appSignature_;
  bool started_ = false;
  mutable std::mutex lock_;
  std::map<std::string, SandboxAdNetwork::AdId> ads_;
};
