/*
 * Turns calls of the AdColony interface into ads of a SandboxAdNetwork, and the events of those
 * ads back into listener calls. Configure fills the zone map, RequestInterstitialAd looks a zone
 * up there and creates and loads an ad for it, and ShowAd takes the ad object that the listener
 * received. The event closures refer to the listener slot and the ad object weakly, so a pending
 * event keeps neither alive. The zone map and the lists of ads and holders are used by several
 * methods and guarded by lock_.
 */
#include "sandbox/SandboxAdColonySdk.h"

#include "engine/util/Log.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;
using Slot = SandboxListenerSlot<AdColonySdk::Listener>;

// One loaded ad as the app holds it; it asks the network whether it went stale.
class Ad : public AdColonySdk::InterstitialAd {
 public:
  Ad(std::weak_ptr<SandboxAdNetwork> network, SandboxAdNetwork::AdId id, std::string zoneId)
      : network_(std::move(network)), id_(id), zoneId_(std::move(zoneId)) {}
  const std::string& ZoneId() const override { return zoneId_; }
  bool Expired() const override {
    // The app may hold an ad longer than its network lives; such an ad counts as expired.
    auto network = network_.lock();
    return !network || network->IsExpired(id_);
  }
  SandboxAdNetwork::AdId id() const { return id_; }

 private:
  std::weak_ptr<SandboxAdNetwork> network_;
  SandboxAdNetwork::AdId id_;
  std::string zoneId_;
};

}  // namespace

SandboxAdColonySdk::SandboxAdColonySdk(std::shared_ptr<SandboxAdNetwork> network)
    : network_(std::move(network)), listener_(std::make_shared<Slot>()) {}

SandboxAdColonySdk::~SandboxAdColonySdk() {
  // The network is shared and can outlive this object, so its ads are erased by hand. A view still
  // open for one of them then finds that its ad is no longer showing.
  for (SandboxAdNetwork::AdId id : ads_) network_->Destroy(id);
}

void SandboxAdColonySdk::SetListener(std::shared_ptr<AdColonySdk::Listener> listener) {
  listener_->Set(std::move(listener));
}

void SandboxAdColonySdk::Configure(const std::string& appId, const AdColonySdk::AppOptions& options,
                                   const std::vector<AdColonySdk::Zone>& zones) {
  ++configureCount_;
  configured_ = true;
  appId_ = appId;
  options_ = options;
  std::lock_guard guard(lock_);
  // Zones are merged: a second call adds new ones and overwrites the rewarded flag of known ones,
  // but removes none.
  for (const AdColonySdk::Zone& z : zones) zones_[z.zoneId] = z.rewarded;
  if (!options.disableLogging) engine::Log::Info("sandbox adcolony: configured for app " + appId);
}

std::vector<AdColonySdk::Zone> SandboxAdColonySdk::zones() const {
  std::lock_guard guard(lock_);
  std::vector<AdColonySdk::Zone> out;
  for (const auto& [id, rewarded] : zones_) out.push_back({id, rewarded});
  return out;
}

void SandboxAdColonySdk::RequestInterstitialAd(const std::string& zoneId, const AdColonySdk::AdOptions&) {
  std::weak_ptr<Slot> slot = listener_;
  bool known = false, rewarded = false;
  {
    std::lock_guard guard(lock_);
    auto it = zones_.find(zoneId);
    known = configured_ && it != zones_.end();
    rewarded = known && it->second;
  }
  if (!known) {
    // The failure is queued like any other event, so the listener is not called from inside the
    // request.
    network_->Deliver([slot, zoneId] {
      if (auto l = Slot::Of(slot)) l->OnRequestInterstitialFailedWithZone(zoneId);
    });
    return;
  }
  // The ad object is made before its network ad, so every event can hand it over.
  auto holder = std::make_shared<std::shared_ptr<Ad>>();
  std::weak_ptr<std::shared_ptr<Ad>> weakAd = holder;
  // Wraps a handler so that it runs only while both the listener and the ad object exist. The
  // locked pointers keep them alive until the handler returns.
  auto with = [slot, weakAd](auto fn) {
    return [slot, weakAd, fn](auto&&... args) {
      auto held = weakAd.lock();
      auto l = Slot::Of(slot);
      if (held && *held && l) fn(*l, *held, args...);
    };
  };
  SandboxAdNetwork::AdEvents events;
  events.loaded = [slot, weakAd, zoneId](LoadResult r) {
    auto l = Slot::Of(slot);
    auto held = weakAd.lock();
    if (!l) return;
    if (r == LoadResult::Filled && held && *held)
      l->OnRequestInterstitial(*held);
    else
      l->OnRequestInterstitialFailedWithZone(zoneId);
  };
  events.expired = with([](AdColonySdk::Listener& l, std::shared_ptr<Ad> ad) { l.OnExpiring(ad); });
  events.opened = with([](AdColonySdk::Listener& l, std::shared_ptr<Ad> ad) { l.OnOpened(ad); });
  events.clicked = with([](AdColonySdk::Listener& l, std::shared_ptr<Ad> ad) { l.OnClicked(ad); });
  events.closed = with([rewarded](AdColonySdk::Listener& l, std::shared_ptr<Ad> ad, bool watchedToEnd) {
    // A rewarded zone reports either outcome before OnClosed: watched to the end gives true and an
    // amount of 1, ended early gives false and 0.
    if (rewarded) l.OnRewardGranted(ad->ZoneId(), watchedToEnd, "coins", watchedToEnd ? 1 : 0);
    l.OnClosed(ad);
  });
  SandboxAdNetwork::AdId id =
      network_->Create(rewarded ? Kind::Rewarded : Kind::Interstitial, zoneId, std::move(events));
  *holder = std::make_shared<Ad>(network_, id, zoneId);
  {
    std::lock_guard guard(lock_);
    ads_.push_back(id);
    // Once this method returns, this list is what keeps the holder alive; without it the weak
    // references in the events would find nothing.
    holders_.push_back(holder);
  }
  // Loading comes last, so the ad object is in its holder before a loaded event can become due.
  network_->Load(id);
}

bool SandboxAdColonySdk::ShowAd(const std::shared_ptr<AdColonySdk::InterstitialAd>& ad) {
  // Null, or an ad of some other implementation, gives a null pointer here and is refused below.
  auto* mine = dynamic_cast<Ad*>(ad.get());
  // Asked beforehand because the events above set no showFailed handler: a refusal reaches the
  // caller only through this return value.
  if (!mine || !network_->IsShowable(mine->id())) return false;
  network_->Show(mine->id());
  return true;
}
