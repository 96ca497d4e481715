/*
 * Maps each Chartboost location to one rewarded ad of the sandbox network and translates that ad's
 * events into listener calls. The first cacheRewardedVideo for a location creates the ad and
 * stores its id in ads_; later calls load the same ad again, and showRewardedVideo looks it up
 * there. Init must have received both credentials before caching is accepted. The callbacks hold
 * the listener slot weakly instead of the SDK object, so they can still run after it is gone.
 * lock_ guards ads_.
 */
#include "sandbox/SandboxChartboostSdk.h"

#include "engine/util/Log.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;
using ChartboostSdk::CBImpressionError;

}  // namespace

SandboxChartboostSdk::SandboxChartboostSdk(std::shared_ptr<SandboxAdNetwork> network) : network_(std::move(network)) {}

SandboxChartboostSdk::~SandboxChartboostSdk() {
  for (auto& [location, id] : ads_) network_->Destroy(id);
}

void SandboxChartboostSdk::SetListener(std::shared_ptr<ChartboostSdk::Listener> listener) {
  listener_->Set(std::move(listener));
}

void SandboxChartboostSdk::Init(const std::string& appId, const std::string& appSignature) {
  appId_ = appId;
  appSignature_ = appSignature;
  started_ = !appId.empty() && !appSignature.empty();
  std::weak_ptr<Slot> slot = listener_;
  // Copied to a local so that the callback does not read started_ through this object later, on
  // the worker thread.
  const bool ok = started_;
  network_->Deliver([slot, ok] {
    if (auto l = Slot::Of(slot)) l->didInitialize(ok);
  });
}

void SandboxChartboostSdk::Fail(const std::string& location, CBImpressionError error) {
  std::weak_ptr<Slot> slot = listener_;
  network_->Deliver([slot, location, error] {
    if (auto l = Slot::Of(slot)) l->didFailToLoadRewardedVideo(location, error);
  });
}

void SandboxChartboostSdk::cacheRewardedVideo(const std::string& location) {
  if (!started_) {
    Fail(location, CBImpressionError::SessionNotStarted);
    return;
  }
  SandboxAdNetwork::AdId id = 0;
  {
    std::lock_guard guard(lock_);
    auto it = ads_.find(location);
    if (it != ads_.end()) id = it->second;
  }
  if (!id) {
    std::weak_ptr<Slot> slot = listener_;
    // Wraps a handler so that it does nothing when there is no listener to call. The generic
    // arguments let one wrapper serve events with a result, a flag, a text or nothing.
    auto call = [slot](auto fn) {
      return [slot, fn](auto&&... args) {
        if (auto l = Slot::Of(slot)) fn(*l, args...);
      };
    };
    SandboxAdNetwork::AdEvents events;
    events.loaded = call([location](ChartboostSdk::Listener& l, LoadResult r) {
      if (r == LoadResult::Filled)
        l.didCacheRewardedVideo(location);
      else
        l.didFailToLoadRewardedVideo(
            location, r == LoadResult::NoFill ? CBImpressionError::NoAdFound : CBImpressionError::Internal);
    });
    events.opened = call([location](ChartboostSdk::Listener& l) { l.didDisplayRewardedVideo(location); });
    events.clicked = call([location](ChartboostSdk::Listener& l) { l.didClickRewardedVideo(location); });
    // The reward amount is fixed at 1.
    events.rewarded = call([location](ChartboostSdk::Listener& l) { l.didCompleteRewardedVideo(location, 1); });
    // One close produces two listener calls, dismiss first and then close; the flag passed with
    // the event is ignored.
    events.closed = call([location](ChartboostSdk::Listener& l, bool) {
      l.didDismissRewardedVideo(location);
      l.didCloseRewardedVideo(location);
    });
    events.showFailed = call([location](ChartboostSdk::Listener& l, const std::string&) {
      l.didFailToLoadRewardedVideo(location, CBImpressionError::ErrorPlayingVideo);
    });
    id = network_->Create(Kind::Rewarded, location, std::move(events));
    std::lock_guard guard(lock_);
    ads_[location] = id;
  }
  network_->Load(id);
}

bool SandboxChartboostSdk::hasRewardedVideo(const std::string& location) const {
  std::lock_guard guard(lock_);
  auto it = ads_.find(location);
  return it != ads_.end() && network_->IsReady(it->second);
}

void SandboxChartboostSdk::showRewardedVideo(const std::string& location) {
  SandboxAdNetwork::AdId id = 0;
  {
    std::lock_guard guard(lock_);
    auto it = ads_.find(location);
    if (it != ads_.end()) id = it->second;
  }
  // An id of 0 means the location was never cached. Both cases are answered through the listener,
  // since the method returns nothing.
  if (!id || !network_->IsReady(id)) {
    Fail(location, CBImpressionError::VideoUnAvailable);
    return;
  }
  network_->Show(id);
}
