#pragma once
// The sandbox IronSource network behind IronSourceSdk, in demand-only mode: ads per
// instance id and ad unit, each unit usable once initISDemandOnly started it. Events go
// out only while the events bridge is attached to a live scene object; without it they
// are dropped (with a warning), as the real bridge's absence loses them. Failures are
// IronSourceError records (509 "No ads to show", 510 "Load failed", 508 "Not
// initialized", 520 "Show refused"). Every listener call comes from the network's
// worker thread.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "ads/sdk/IronSourceSdk.h"
#include "sandbox/SandboxAdNetwork.h"
#include "sandbox/SandboxListenerSlot.h"

class SandboxIronSourceSdk : public IronSourceSdk::Agent, public std::enable_shared_from_this<SandboxIronSourceSdk> {
 public:
  explicit SandboxIronSourceSdk(std::shared_ptr<SandboxAdNetwork> network);
  ~SandboxIronSourceSdk() override;

  void setConsent(bool consent) override { consent_ = consent; }
  void AttachEventsBridge(engine::GameObject& host) override;
  void onApplicationPause(bool paused) override;
  void validateIntegration() override;
  void setListener(std::shared_ptr<IronSourceSdk::DemandOnlyListener> listener) override;
  void initISDemandOnly(const std::string& appKey, IronSourceSdk::AdUnit adUnit) override;

  void loadISDemandOnlyRewardedVideo(const std::string& instanceId) override;
  bool isISDemandOnlyRewardedVideoAvailable(const std::string& instanceId) const override;
  void showISDemandOnlyRewardedVideo(const std::string& instanceId) override;
  void loadISDemandOnlyInterstitial(const std::string& instanceId) override;
  bool isISDemandOnlyInterstitialReady(const std::string& instanceId) const override;
  void showISDemandOnlyInterstitial(const std::string& instanceId) override;

  bool consent() const { return consent_; }
  const std::string& appKey() const { return appKey_; }
  bool BridgeAttached() const;
  // Pause notifications received, oldest first (true: paused).
  std::vector<bool> pauses() const;
  SandboxAdNetwork& network() { return *network_; }

 private:
  using Listener = IronSourceSdk::DemandOnlyListener;
  void Load(IronSourceSdk::AdUnit unit, const std::string& instanceId);
  bool Available(IronSourceSdk::AdUnit unit, const std::string& instanceId) const;
  void Show(IronSourceSdk::AdUnit unit, const std::string& instanceId);
  // Runs `fn` with the listener on the worker thread, when the bridge is attached.
  void Emit(std::function<void(Listener&)> fn);

  std::shared_ptr<SandboxAdNetwork> network_;
  bool consent_ = false;
  std::string appKey_;
  std::set<IronSourceSdk::AdUnit> started_;
  std::shared_ptr<SandboxListenerSlot<Listener>> listener_;
  std::shared_ptr<std::atomic<bool>> bridge_ = std::make_shared<std::atomic<bool>>(false);
  mutable std::mutex lock_;
  std::map<std::pair<IronSourceSdk::AdUnit, std::string>, SandboxAdNetwork::AdId> ads_;
  std::vector<bool> pauses_;
};
