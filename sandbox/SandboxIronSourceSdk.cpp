/*
 * Keeps one ad of the shared ad network for each pair of ad unit and instance id, and turns that
 * ad's events into demand-only listener calls. The public load, availability and show methods go
 * through Load, Available and Show, which look the ad up in ads_ under lock_. Network events and
 * the failures decided here pass through Emit, which queues them with the network and checks the
 * events bridge on delivery. An ad unit has to be started with initISDemandOnly before a load
 * reaches the network; the first such load creates the ad that later loads and shows reuse.
 */
#include "sandbox/SandboxIronSourceSdk.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/util/Log.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;
using IronSourceSdk::AdUnit;
using IronSourceSdk::IronSourceError;

const IronSourceError kNoFill{509, "No ads to show"};
const IronSourceError kLoadFailed{510, "Load failed"};
const IronSourceError kNotInitialized{508, "Not initialized"};
const IronSourceError kShowRefused{520, "Show refused"};

// The SDK's events bridge on its host object; it lives as long as that object.
class EventsBridge : public engine::Component {
 public:
  // Weak, so a host object that outlives the SDK finds the flag gone in OnDestroy and writes
  // nothing.
  std::weak_ptr<std::atomic<bool>> attached;
  void OnDestroy() override {
    if (auto flag = attached.lock()) *flag = false;
  }
};

}  // namespace

SandboxIronSourceSdk::SandboxIronSourceSdk(std::shared_ptr<SandboxAdNetwork> network)
    : network_(std::move(network)), listener_(std::make_shared<SandboxListenerSlot<Listener>>()) {}

// No other method here removes an entry from ads_, so the ads made by Load are given back to the
// network only here.
SandboxIronSourceSdk::~SandboxIronSourceSdk() {
  for (auto& [key, id] : ads_) network_->Destroy(id);
}

void SandboxIronSourceSdk::AttachEventsBridge(engine::GameObject& host) {
  EventsBridge* bridge = host.GetComponent<EventsBridge>();
  // A host that already carries a bridge keeps it, so attaching twice to the same object adds no
  // second component.
  if (!bridge) bridge = host.AddComponent<EventsBridge>();
  bridge->attached = bridge_;
  *bridge_ = true;
}

bool SandboxIronSourceSdk::BridgeAttached() const { return *bridge_; }

void SandboxIronSourceSdk::onApplicationPause(bool paused) {
  std::lock_guard guard(lock_);
  pauses_.push_back(paused);
}

std::vector<bool> SandboxIronSourceSdk::pauses() const {
  std::lock_guard guard(lock_);
  return pauses_;
}

void SandboxIronSourceSdk::validateIntegration() {
  engine::Log::Info(std::string("sandbox ironsource: integration ") +
                    (*bridge_ ? "complete" : "incomplete: the events bridge is not attached"));
}

void SandboxIronSourceSdk::setListener(std::shared_ptr<Listener> listener) { listener_->Set(std::move(listener)); }

void SandboxIronSourceSdk::initISDemandOnly(const std::string& appKey, AdUnit adUnit) {
  appKey_ = appKey;
  std::lock_guard guard(lock_);
  // Units add up: one call for REWARDED_VIDEO and one for INTERSTITIAL open both, and repeating a
  // unit leaves the set as it was.
  started_.insert(adUnit);
}

void SandboxIronSourceSdk::Emit(std::function<void(Listener&)> fn) {
  // The queued work holds the slot and the flag weakly, so it may run after this object is gone;
  // it then counts the event as lost and calls nobody. The flag is tested on delivery, so an event
  // queued while attached is still dropped if the host is destroyed first.
  std::weak_ptr<SandboxListenerSlot<Listener>> slot = listener_;
  std::weak_ptr<std::atomic<bool>> bridge = bridge_;
  network_->Deliver([slot, bridge, fn] {
    auto attached = bridge.lock();
    if (!attached || !*attached) {
      engine::Log::Warning("sandbox ironsource: an event was lost: the events bridge is not attached");
      return;
    }
    if (auto l = SandboxListenerSlot<Listener>::Of(slot)) fn(*l);
  });
}

void SandboxIronSourceSdk::Load(AdUnit unit, const std::string& id) {
  const bool video = unit == AdUnit::REWARDED_VIDEO;
  bool started;
  SandboxAdNetwork::AdId adId = 0;
  {
    std::lock_guard guard(lock_);
    started = started_.count(unit) > 0;
    // The unit is part of the key, so the same instance id used for a video and an interstitial
    // means two separate ads. adId stays 0 when the pair has none yet.
    auto it = ads_.find({unit, id});
    if (it != ads_.end()) adId = it->second;
  }
  if (!started) {
    Emit([video, id](Listener& l) {
      video ? l.onRewardedVideoAdLoadFailedDemandOnlyEvent(id, kNotInitialized)
            : l.onInterstitialAdLoadFailedDemandOnlyEvent(id, kNotInitialized);
    });
    return;
  }
  if (!adId) {
    // The network keeps these callbacks with the ad, so a strong pointer would let the ads keep
    // alive the object whose destructor destroys them. weak_from_this is empty unless a shared_ptr
    // owns this object, and every event would then be dropped.
    std::weak_ptr<SandboxIronSourceSdk> weak = weak_from_this();
    auto emit = [weak](std::function<void(Listener&)> fn) {
      if (auto self = weak.lock()) self->Emit(std::move(fn));
    };
    SandboxAdNetwork::AdEvents events;
    events.loaded = [emit, video, id](LoadResult r) {
      emit([video, id, r](Listener& l) {
        // NoFill gives error 509 and a failed load 510; for Filled the error is picked but not
        // used.
        const IronSourceError& error = r == LoadResult::NoFill ? kNoFill : kLoadFailed;
        if (video)
          r == LoadResult::Filled ? l.onRewardedVideoAdLoadedDemandOnlyEvent(id)
                                  : l.onRewardedVideoAdLoadFailedDemandOnlyEvent(id, error);
        else
          r == LoadResult::Filled ? l.onInterstitialAdReadyDemandOnlyEvent(id)
                                  : l.onInterstitialAdLoadFailedDemandOnlyEvent(id, error);
      });
    };
    events.opened = [emit, video, id] {
      emit([video, id](Listener& l) {
        video ? l.onRewardedVideoAdOpenedDemandOnlyEvent(id) : l.onInterstitialAdOpenedDemandOnlyEvent(id);
      });
    };
    events.clicked = [emit, video, id] {
      emit([video, id](Listener& l) {
        video ? l.onRewardedVideoAdClickedDemandOnlyEvent(id) : l.onInterstitialAdClickedDemandOnlyEvent(id);
      });
    };
    events.rewarded = [emit, id] { emit([id](Listener& l) { l.onRewardedVideoAdRewardedDemandOnlyEvent(id); }); };
    // How the ad was closed is ignored here; a reward reaches the listener only through the
    // rewarded event above.
    events.closed = [emit, video, id](bool) {
      emit([video, id](Listener& l) {
        video ? l.onRewardedVideoAdClosedDemandOnlyEvent(id) : l.onInterstitialAdClosedDemandOnlyEvent(id);
      });
    };
    events.showFailed = [emit, video, id](const std::string&) {
      emit([video, id](Listener& l) {
        video ? l.onRewardedVideoAdShowFailedDemandOnlyEvent(id, kShowRefused)
              : l.onInterstitialAdShowFailedDemandOnlyEvent(id, kShowRefused);
      });
    };
    adId = network_->Create(video ? Kind::Rewarded : Kind::Interstitial, id, std::move(events));
    std::lock_guard guard(lock_);
    // Stored before the load starts, so a show made from the loaded callback finds the ad.
    ads_[{unit, id}] = adId;
  }
  network_->Load(adId);
}

bool SandboxIronSourceSdk::Available(AdUnit unit, const std::string& id) const {
  std::lock_guard guard(lock_);
  auto it = ads_.find({unit, id});
  return it != ads_.end() && network_->IsReady(it->second);
}

// A pair that was never loaded fails with 509 without asking the network. A known ad goes to the
// network whether it is ready or not, and a refusal comes back through showFailed as 520.
void SandboxIronSourceSdk::Show(AdUnit unit, const std::string& id) {
  SandboxAdNetwork::AdId adId = 0;
  {
    std::lock_guard guard(lock_);
    auto it = ads_.find({unit, id});
    if (it != ads_.end()) adId = it->second;
  }
  if (adId) {
    network_->Show(adId);
    return;
  }
  const bool video = unit == AdUnit::REWARDED_VIDEO;
  Emit([video, id](Listener& l) {
    video ? l.onRewardedVideoAdShowFailedDemandOnlyEvent(id, kNoFill)
          : l.onInterstitialAdShowFailedDemandOnlyEvent(id, kNoFill);
  });
}

void SandboxIronSourceSdk::loadISDemandOnlyRewardedVideo(const std::string& id) { Load(AdUnit::REWARDED_VIDEO, id); }
bool SandboxIronSourceSdk::isISDemandOnlyRewardedVideoAvailable(const std::string& id) const {
  return Available(AdUnit::REWARDED_VIDEO, id);
}
void SandboxIronSourceSdk::showISDemandOnlyRewardedVideo(const std::string& id) { Show(AdUnit::REWARDED_VIDEO, id); }
void SandboxIronSourceSdk::loadISDemandOnlyInterstitial(const std::string& id) { Load(AdUnit::INTERSTITIAL, id); }
bool SandboxIronSourceSdk::isISDemandOnlyInterstitialReady(const std::string& id) const {
  return Available(AdUnit::INTERSTITIAL, id);
}
void SandboxIronSourceSdk::showISDemandOnlyInterstitial(const std::string& id) { Show(AdUnit::INTERSTITIAL, id); }
