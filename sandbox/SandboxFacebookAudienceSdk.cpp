/*
 * Creates rewarded, interstitial and banner ad objects that run on the shared sandbox network, and
 * notes the placements asked for. An ad object makes its network ad on the first LoadAd, with the
 * callbacks its Events override supplies, and later loads reuse that ad. Network events reach the
 * listener through a weakly held slot, so a late event does not keep the slot alive. Dispose ends
 * the object for good. lock_ covers just the two lists of the SDK object, not the ads.
 */
#include "sandbox/SandboxFacebookAudienceSdk.h"

#include "sandbox/SandboxListenerSlot.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;
namespace fan = FacebookAudienceSdk;

std::string FailureText(LoadResult r) { return r == LoadResult::NoFill ? "No fill" : "Internal Error"; }

// What the three ad objects share: one network ad, its listener slot.
template <class Base, class Listener>
class AdObject : public Base {
 public:
  AdObject(std::shared_ptr<SandboxAdNetwork> network, Kind kind, std::string placementId)
      : network_(std::move(network)), kind_(kind), placementId_(std::move(placementId)) {}
  // The destructor releases the network ad too, so an owner that never calls Dispose does not
  // leave it behind.
  ~AdObject() override { Dispose(); }
  void SetListener(std::shared_ptr<Listener> listener) override { slot_->Set(std::move(listener)); }
  void LoadAd() override {
    if (disposed_) return;
    // Created here and not in the constructor, because Events is pure virtual and the derived
    // class is not ready while the base is being built.
    if (!id_) id_ = network_->Create(kind_, placementId_, Events());
    network_->Load(id_);
  }
  void Dispose() override {
    if (id_) network_->Destroy(id_);
    // Clearing the id makes a second Dispose harmless, including the one from the destructor, and
    // makes Show return false. disposed_ stops a later LoadAd from creating a new ad.
    id_ = 0;
    disposed_ = true;
  }

 protected:
  using Slot = SandboxListenerSlot<Listener>;
  // Calls `fn` with the listener, on the worker thread.
  template <class Fn>
  std::function<void()> Call(Fn fn) {
    std::weak_ptr<Slot> slot = slot_;
    return [slot, fn] {
      if (auto l = Slot::Of(slot)) fn(*l);
    };
  }
  virtual SandboxAdNetwork::AdEvents Events() = 0;
  std::shared_ptr<SandboxAdNetwork> network_;
  Kind kind_;
  std::string placementId_;
  std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
  SandboxAdNetwork::AdId id_ = 0;
  bool disposed_ = false;
};

class RewardedVideo : public AdObject<fan::RewardedVideoAd, fan::RewardedVideoAdListener> {
 public:
  using AdObject::AdObject;
  // The id is 0 before the first LoadAd and after Dispose, so the network is asked only about an
  // ad that exists.
  bool IsValid() const override { return id_ && network_->IsShowable(id_); }
  bool Show() override {
    if (!IsValid()) return false;
    network_->Show(id_);
    return true;
  }

 private:
  SandboxAdNetwork::AdEvents Events() override {
    std::weak_ptr<Slot> slot = slot_;
    SandboxAdNetwork::AdEvents e;
    // Written out instead of using Call, whose function takes only the listener, because this
    // event also carries the load result.
    e.loaded = [slot](LoadResult r) {
      if (auto l = Slot::Of(slot))
        r == LoadResult::Filled ? l->RewardedVideoAdDidLoad() : l->RewardedVideoAdDidFailWithError(FailureText(r));
    };
    // The impression is reported when the ad opens, as the rewarded video has no separate listener
    // call for opening here.
    e.opened = Call([](fan::RewardedVideoAdListener& l) { l.RewardedVideoAdWillLogImpression(); });
    e.clicked = Call([](fan::RewardedVideoAdListener& l) { l.RewardedVideoAdDidClick(); });
    e.rewarded = Call([](fan::RewardedVideoAdListener& l) { l.RewardedVideoAdComplete(); });
    auto close = Call([](fan::RewardedVideoAdListener& l) { l.RewardedVideoAdDidClose(); });
    // The network passes a flag with the close event; it is dropped because the listener's close
    // call takes no argument.
    e.closed = [close](bool) { close(); };
    return e;
  }
};

class Interstitial : public AdObject<fan::InterstitialAd, fan::InterstitialAdListener> {
 public:
  using AdObject::AdObject;
  bool IsValid() const override { return id_ && network_->IsShowable(id_); }
  bool Show() override {
    if (!IsValid()) return false;
    network_->Show(id_);
    return true;
  }

 private:
  // Same wiring as the rewarded video but without a reward event, so finishing an interstitial is
  // seen only as its close.
  SandboxAdNetwork::AdEvents Events() override {
    std::weak_ptr<Slot> slot = slot_;
    SandboxAdNetwork::AdEvents e;
    e.loaded = [slot](LoadResult r) {
      if (auto l = Slot::Of(slot))
        r == LoadResult::Filled ? l->InterstitialAdDidLoad() : l->InterstitialAdDidFailWithError(FailureText(r));
    };
    e.opened = Call([](fan::InterstitialAdListener& l) { l.InterstitialAdWillLogImpression(); });
    e.clicked = Call([](fan::InterstitialAdListener& l) { l.InterstitialAdDidClick(); });
    auto close = Call([](fan::InterstitialAdListener& l) { l.InterstitialAdDidClose(); });
    e.closed = [close](bool) { close(); };
    return e;
  }
};

class Banner : public AdObject<fan::AdView, fan::AdViewListener> {
 public:
  using AdObject::AdObject;
  // The number passed in is ignored. A banner has no opened handler, so Show itself queues the
  // first impression through the network's Deliver; later ones come from the refreshed event.
  bool Show(double) override {
    if (!id_ || !network_->IsShowable(id_)) return false;
    network_->Show(id_);
    network_->Deliver(Call([](fan::AdViewListener& l) { l.AdViewWillLogImpression(); }));
    return true;
  }

 private:
  SandboxAdNetwork::AdEvents Events() override {
    std::weak_ptr<Slot> slot = slot_;
    SandboxAdNetwork::AdEvents e;
    e.loaded = [slot](LoadResult r) {
      if (auto l = Slot::Of(slot))
        r == LoadResult::Filled ? l->AdViewDidLoad() : l->AdViewDidFailWithError(FailureText(r));
    };
    e.refreshed = Call([](fan::AdViewListener& l) { l.AdViewWillLogImpression(); });
    e.clicked = Call([](fan::AdViewListener& l) { l.AdViewDidClick(); });
    return e;
  }
};

}  // namespace

SandboxFacebookAudienceSdk::SandboxFacebookAudienceSdk(std::shared_ptr<SandboxAdNetwork> network)
    : network_(std::move(network)) {}

void SandboxFacebookAudienceSdk::AddTestDevice(const std::string& deviceIdHash) {
  std::lock_guard guard(lock_);
  testDevices_.push_back(deviceIdHash);
}

// Returns a copy made under the lock, so the caller can walk it while other threads add devices.
std::vector<std::string> SandboxFacebookAudienceSdk::testDevices() const {
  std::lock_guard guard(lock_);
  return testDevices_;
}

std::vector<std::string> SandboxFacebookAudienceSdk::createdPlacements() const {
  std::lock_guard guard(lock_);
  return created_;
}

// Appends without checking for repeats: creating placement "a" twice lists it twice, in order of
// creation. It notes the request for an ad object, before anything is loaded.
void SandboxFacebookAudienceSdk::NoteCreated(const std::string& placementId) {
  std::lock_guard guard(lock_);
  created_.push_back(placementId);
}

std::shared_ptr<fan::RewardedVideoAd> SandboxFacebookAudienceSdk::CreateRewardedVideoAd(const std::string& id) {
  NoteCreated(id);
  return std::make_shared<RewardedVideo>(network_, Kind::Rewarded, id);
}

std::shared_ptr<fan::InterstitialAd> SandboxFacebookAudienceSdk::CreateInterstitialAd(const std::string& id) {
  NoteCreated(id);
  return std::make_shared<Interstitial>(network_, Kind::Interstitial, id);
}

// The requested size is not used; a banner differs from the other two only in its kind and its
// events.
std::shared_ptr<fan::AdView> SandboxFacebookAudienceSdk::CreateAdView(const std::string& id, fan::AdSize) {
  NoteCreated(id);
  return std::make_shared<Banner>(network_, Kind::Banner, id);
}
