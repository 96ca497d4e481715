#pragma once
// The sandbox network configured as `unity`, behind UnityAdsSdk: once started it
// loads every placement the game names (GetPlacementContent) by itself, reports ready
// content and state changes, loads a placement again after each show and after an
// expiry, and tries again a while after a no-fill. Placements named in the setting
// "sandbox.ads.unity.rewarded_placements" hold rewarded content (the network's
// dashboard); the others are skippable videos. Banners load on request. Every listener
// call and show callback comes from the network's worker thread.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ads/sdk/UnityAdsSdk.h"
#include "sandbox/SandboxAdNetwork.h"
#include "sandbox/SandboxListenerSlot.h"

class SandboxUnityAdsSdk : public UnityAdsSdk::Monetization, public std::enable_shared_from_this<SandboxUnityAdsSdk> {
 public:
  // A no-fill is tried again after this long.
  static constexpr double kRetrySeconds = 30;

  SandboxUnityAdsSdk(std::shared_ptr<SandboxAdNetwork> network, std::vector<std::string> rewardedPlacements);
  ~SandboxUnityAdsSdk() override;

  void SetMetaData(const UnityAdsSdk::MetaData& metaData) override;
  void SetListener(std::shared_ptr<UnityAdsSdk::MonetizationListener> listener) override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsInitialized() const override;
  std::shared_ptr<UnityAdsSdk::ShowAdPlacementContent> GetPlacementContent(const std::string& placementId) override;

  void SetBannerPosition(UnityAdsSdk::BannerPosition position) override;
  void LoadBanner(const std::string& placementId, std::shared_ptr<UnityAdsSdk::BannerListener> listener) override;
  bool IsBannerLoaded() const override;
  void ShowBanner(const std::string& placementId) override;
  void HideBanner(bool destroy) override;

  // What the game set before the start, by category.
  std::map<std::string, std::map<std::string, std::string>> metaData() const;
  const std::string& gameId() const { return gameId_; }
  SandboxAdNetwork& network() { return *network_; }

  // One placement's show, as its content object starts it (main thread).
  void ShowPlacement(const std::string& placementId, std::function<void()> onStart,
                     std::function<void(UnityAdsSdk::ShowResult)> onFinish);
  UnityAdsSdk::PlacementContentState StateOf(const std::string& placementId) const;
  bool IsRewarded(const std::string& placementId) const;

 private:
  struct Placement {
    SandboxAdNetwork::AdId id = 0;
    UnityAdsSdk::PlacementContentState state = UnityAdsSdk::PlacementContentState::Waiting;
    std::function<void()> onStart;
    std::function<void(UnityAdsSdk::ShowResult)> onFinish;
  };
  // Creates and starts loading a placement the first time it is named.
  void Ensure(const std::string& placementId);
  // On the worker thread: the placement's new state, reported to the listener.
  void ChangeState(const std::string& placementId, UnityAdsSdk::PlacementContentState state);
  // The show callbacks of a placement, taken out.
  Placement TakeShow(const std::string& placementId);

  std::shared_ptr<SandboxAdNetwork> network_;
  std::set<std::string> rewarded_;
  std::string gameId_;
  bool initialized_ = false;
  std::shared_ptr<SandboxListenerSlot<UnityAdsSdk::MonetizationListener>> listener_;
  mutable std::mutex lock_;
  std::map<std::string, Placement> placements_;
  std::map<std::string, std::map<std::string, std::string>> metaData_;

  SandboxAdNetwork::AdId bannerId_ = 0;
  std::string bannerPlacement_;
  std::shared_ptr<SandboxListenerSlot<UnityAdsSdk::BannerListener>> bannerListener_;
};
