/*
 * Takes one network ad per placement through loading, ready, shown and loading again, and reports
 * state changes to the monetization listener. GetPlacementContent creates the ad through Ensure
 * and returns a Content object that looks the placement up by id on each call. The ad's callbacks
 * update placements_ under lock_, and the game's listener and show callbacks are called only after
 * that lock is released. A single banner is kept apart from the placements, with its own listener
 * slot.
 */
#include "sandbox/SandboxUnityAdsSdk.h"

#include "engine/util/Log.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;
using UnityAdsSdk::PlacementContentState;
using UnityAdsSdk::ShowResult;

// The content of one placement as the game holds it; it asks the network each time.
class Content : public UnityAdsSdk::ShowAdPlacementContent {
 public:
  Content(std::weak_ptr<SandboxUnityAdsSdk> sdk, std::string placementId)
      : sdk_(std::move(sdk)), placementId_(std::move(placementId)) {}
  bool IsReady() const override {
    auto sdk = sdk_.lock();
    return sdk && sdk->StateOf(placementId_) == PlacementContentState::Ready;
  }
  bool IsRewarded() const override {
    auto sdk = sdk_.lock();
    return sdk && sdk->IsRewarded(placementId_);
  }
  void Show(std::function<void()> onStart, std::function<void(ShowResult)> onFinish) override {
    if (auto sdk = sdk_.lock()) sdk->ShowPlacement(placementId_, std::move(onStart), std::move(onFinish));
  }

 private:
  // Weak, so content the game still holds after the SDK is gone reads as not ready and not
  // rewarded, and its Show does nothing and calls neither callback.
  std::weak_ptr<SandboxUnityAdsSdk> sdk_;
  std::string placementId_;
};

}  // namespace

SandboxUnityAdsSdk::SandboxUnityAdsSdk(std::shared_ptr<SandboxAdNetwork> network,
                                       std::vector<std::string> rewardedPlacements)
    : network_(std::move(network)),
      rewarded_(rewardedPlacements.begin(), rewardedPlacements.end()),
      listener_(std::make_shared<SandboxListenerSlot<UnityAdsSdk::MonetizationListener>>()),
      bannerListener_(std::make_shared<SandboxListenerSlot<UnityAdsSdk::BannerListener>>()) {}

SandboxUnityAdsSdk::~SandboxUnityAdsSdk() {
  for (auto& [id, p] : placements_) network_->Destroy(p.id);
  if (bannerId_) network_->Destroy(bannerId_);
}

void SandboxUnityAdsSdk::SetMetaData(const UnityAdsSdk::MetaData& metaData) {
  std::lock_guard guard(lock_);
  // Merges key by key: a category set to a=1, b=2 and then to b=3 ends as a=1, b=3.
  for (const auto& [key, value] : metaData.values) metaData_[metaData.category][key] = value;
}

std::map<std::string, std::map<std::string, std::string>> SandboxUnityAdsSdk::metaData() const {
  std::lock_guard guard(lock_);
  return metaData_;
}

void SandboxUnityAdsSdk::SetListener(std::shared_ptr<UnityAdsSdk::MonetizationListener> listener) {
  listener_->Set(std::move(listener));
}

void SandboxUnityAdsSdk::Initialize(const std::string& gameId, bool testMode) {
  // Only the first start counts; a later call with another game id changes nothing.
  if (initialized_) return;
  gameId_ = gameId;
  initialized_ = true;
  engine::Log::Info("sandbox unity: started for game " + gameId + (testMode ? " in test mode" : ""));
}

bool SandboxUnityAdsSdk::IsInitialized() const { return initialized_; }

bool SandboxUnityAdsSdk::IsRewarded(const std::string& placementId) const { return rewarded_.count(placementId) > 0; }

PlacementContentState SandboxUnityAdsSdk::StateOf(const std::string& placementId) const {
  std::lock_guard guard(lock_);
  auto it = placements_.find(placementId);
  // NotAvailable means the placement was never named; a named one begins as Waiting, the default
  // in Placement.
  return it == placements_.end() ? PlacementContentState::NotAvailable : it->second.state;
}

// Returns null before Initialize or for an empty id. Otherwise the content may not be ready yet,
// since Ensure only starts the load; repeated calls return new Content objects over the same ad.
std::shared_ptr<UnityAdsSdk::ShowAdPlacementContent> SandboxUnityAdsSdk::GetPlacementContent(
    const std::string& placementId) {
  if (!initialized_ || placementId.empty()) return nullptr;
  Ensure(placementId);
  return std::make_shared<Content>(weak_from_this(), placementId);
}

void SandboxUnityAdsSdk::Ensure(const std::string& placementId) {
  {
    std::lock_guard guard(lock_);
    if (placements_.count(placementId)) return;
  }
  // The callbacks stay with the ad for all its later loads and shows, so they hold this object
  // weakly and do nothing once it is gone.
  std::weak_ptr<SandboxUnityAdsSdk> weak = weak_from_this();
  SandboxAdNetwork::AdEvents events;
  events.loaded = [weak, placementId](LoadResult result) {
    auto self = weak.lock();
    if (!self) return;
    if (result == LoadResult::Filled) {
      // The state changes before the ready call, so a listener that asks IsReady from inside it
      // gets true. A fill therefore reports the state change first and the ready content second.
      self->ChangeState(placementId, PlacementContentState::Ready);
      if (auto l = self->listener_->Get()) l->OnPlacementContentReady(placementId);
      return;
    }
    // Any result other than Filled lands here, a failed load included, and shows as NoFill.
    self->ChangeState(placementId, PlacementContentState::NoFill);
    // Taken only after ChangeState has returned, because that locks the same non-recursive mutex.
    // The load is asked for with a delay of 30 seconds, and each further failure arranges the next
    // one.
    std::lock_guard guard(self->lock_);
    self->network_->Load(self->placements_[placementId].id, kRetrySeconds);
  };
  events.expired = [weak, placementId] {
    auto self = weak.lock();
    if (!self) return;
    self->ChangeState(placementId, PlacementContentState::Waiting);
    std::lock_guard guard(self->lock_);
    // No delay is passed here, unlike after a no-fill.
    self->network_->Load(self->placements_[placementId].id);
  };
  events.opened = [weak, placementId] {
    auto self = weak.lock();
    if (!self) return;
    std::function<void()> onStart;
    {
      std::lock_guard guard(self->lock_);
      // Copied and then called without the lock, so a callback that asks for the placement's state
      // does not deadlock. The stored one stays until TakeShow clears it.
      onStart = self->placements_[placementId].onStart;
    }
    if (onStart) onStart();
  };
  events.closed = [weak, placementId](bool watchedToEnd) {
    auto self = weak.lock();
    if (!self) return;
    // Taken out before the call, so one show's callbacks cannot fire again for a later show.
    Placement shown = self->TakeShow(placementId);
    if (shown.onFinish) shown.onFinish(watchedToEnd ? ShowResult::Finished : ShowResult::Skipped);
    // The next content loads by itself.
    self->ChangeState(placementId, PlacementContentState::Waiting);
    std::lock_guard guard(self->lock_);
    self->network_->Load(self->placements_[placementId].id);
  };
  // A refused show answers onFinish with Failed and discards onStart uncalled; it neither changes
  // the state nor starts a load.
  events.showFailed = [weak, placementId](const std::string&) {
    auto self = weak.lock();
    if (!self) return;
    Placement shown = self->TakeShow(placementId);
    if (shown.onFinish) shown.onFinish(ShowResult::Failed);
  };
  const Kind kind = IsRewarded(placementId) ? Kind::Rewarded : Kind::Interstitial;
  SandboxAdNetwork::AdId id = network_->Create(kind, placementId, std::move(events));
  {
    std::lock_guard guard(lock_);
    // Recorded before the load starts, because the no-fill and expiry callbacks read the id from
    // here to load again.
    placements_[placementId].id = id;
  }
  network_->Load(id);
}

void SandboxUnityAdsSdk::ChangeState(const std::string& placementId, PlacementContentState state) {
  PlacementContentState previous;
  {
    std::lock_guard guard(lock_);
    Placement& p = placements_[placementId];
    previous = p.state;
    p.state = state;
  }
  // Setting the same state again is silent: Waiting to NoFill is reported, but a second no-fill in
  // a row finds NoFill already there and calls nobody.
  if (previous == state) return;
  if (auto l = listener_->Get()) l->OnPlacementContentStateChange(placementId, previous, state);
}

SandboxUnityAdsSdk::Placement SandboxUnityAdsSdk::TakeShow(const std::string& placementId) {
  std::lock_guard guard(lock_);
  Placement& p = placements_[placementId];
  Placement out;
  out.onStart = std::move(p.onStart);
  out.onFinish = std::move(p.onFinish);
  // A moved-from std::function has an unspecified value, so both are cleared explicitly for the
  // null tests made before calling them.
  p.onStart = nullptr;
  p.onFinish = nullptr;
  return out;
}

void SandboxUnityAdsSdk::ShowPlacement(const std::string& placementId, std::function<void()> onStart,
                                       std::function<void(ShowResult)> onFinish) {
  SandboxAdNetwork::AdId id = 0;
  {
    std::lock_guard guard(lock_);
    auto it = placements_.find(placementId);
    if (it != placements_.end()) {
      id = it->second.id;
      // Stored before the network's Show, so the opened, closed and showFailed callbacks find
      // them.
      it->second.onStart = std::move(onStart);
      it->second.onFinish = std::move(onFinish);
    }
  }
  if (!id) {
    // Queued instead of called directly, so this failure arrives the same way as the other
    // outcomes, never inside the caller's Show.
    if (onFinish) network_->Deliver([onFinish] { onFinish(ShowResult::Failed); });
    return;
  }
  // A show that cannot happen reports through showFailed.
  network_->Show(id);
}

// Banners.

void SandboxUnityAdsSdk::SetBannerPosition(UnityAdsSdk::BannerPosition) {}

void SandboxUnityAdsSdk::LoadBanner(const std::string& placementId,
                                    std::shared_ptr<UnityAdsSdk::BannerListener> listener) {
  // Replaced before anything else: the ad's callbacks look the listener up through the slot, so a
  // banner that is loaded again reports to the new one without being created anew.
  bannerListener_->Set(std::move(listener));
  if (bannerId_ && bannerPlacement_ == placementId) {
    network_->Load(bannerId_);
    return;
  }
  // Only one banner exists at a time, so naming another placement destroys the old ad first.
  if (bannerId_) network_->Destroy(bannerId_);
  bannerPlacement_ = placementId;
  std::weak_ptr<SandboxListenerSlot<UnityAdsSdk::BannerListener>> slot = bannerListener_;
  using Slot = SandboxListenerSlot<UnityAdsSdk::BannerListener>;
  SandboxAdNetwork::AdEvents events;
  events.loaded = [slot, placementId](LoadResult r) {
    if (auto l = Slot::Of(slot)) r == LoadResult::Filled ? l->OnBannerLoaded(placementId) : l->OnBannerError("No fill");
  };
  events.clicked = [slot] {
    if (auto l = Slot::Of(slot)) l->OnBannerClicked();
  };
  bannerId_ = network_->Create(Kind::Banner, placementId, std::move(events));
  network_->Load(bannerId_);
}

bool SandboxUnityAdsSdk::IsBannerLoaded() const { return bannerId_ && network_->IsReady(bannerId_); }

void SandboxUnityAdsSdk::ShowBanner(const std::string& placementId) {
  if (!bannerId_ || placementId != bannerPlacement_) return;
  network_->Show(bannerId_);
  // The outcome is read back from the network, so OnBannerShown is queued only when the banner is
  // really up.
  if (network_->IsShowing(bannerId_)) {
    std::weak_ptr<SandboxListenerSlot<UnityAdsSdk::BannerListener>> slot = bannerListener_;
    network_->Deliver([slot] {
      if (auto l = SandboxListenerSlot<UnityAdsSdk::BannerListener>::Of(slot)) l->OnBannerShown();
    });
  }
}

// Reports hidden whenever a banner exists, even one that was not showing. With destroy, the id
// goes back to 0, so the next LoadBanner creates a new ad even for the same placement; without it,
// the ad is kept for another ShowBanner.
void SandboxUnityAdsSdk::HideBanner(bool destroy) {
  if (!bannerId_) return;
  network_->Hide(bannerId_);
  std::weak_ptr<SandboxListenerSlot<UnityAdsSdk::BannerListener>> slot = bannerListener_;
  network_->Deliver([slot] {
    if (auto l = SandboxListenerSlot<UnityAdsSdk::BannerListener>::Of(slot)) l->OnBannerHidden();
  });
  if (destroy) {
    network_->Destroy(bannerId_);
    bannerId_ = 0;
    bannerPlacement_.clear();
  }
}
