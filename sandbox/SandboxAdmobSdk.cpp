/*
 * Translates between AdMob-style ad objects and the ids and events of one SandboxAdNetwork. An ad
 * object creates its network ad in LoadAd, keeps the id, and passes later calls on under that id;
 * an id of 0 means there is no ad, and calls such as Show then do nothing. Events travel back
 * through a listener slot that the event handlers hold only weakly. The objects keep a plain
 * pointer to the SDK for noting requests, so the SDK must still exist whenever LoadAd is called.
 */
#include "sandbox/SandboxAdmobSdk.h"

#include "engine/util/Log.h"
#include "sandbox/SandboxListenerSlot.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;

std::string FailureText(LoadResult result) { return result == LoadResult::NoFill ? "No fill." : "Internal error."; }

template <class L>
using ListenerSlot = SandboxListenerSlot<L>;

class RewardedVideo : public AdmobSdk::RewardBasedVideoAd {
 public:
  RewardedVideo(SandboxAdmobSdk* sdk, std::shared_ptr<SandboxAdNetwork> network) : sdk_(sdk), network_(network) {}
  ~RewardedVideo() override {
    if (id_) network_->Destroy(id_);
  }
  void SetListener(std::shared_ptr<AdmobSdk::RewardBasedVideoAdListener> listener) override {
    listener_->Set(std::move(listener));
  }
  void LoadAd(const AdmobSdk::AdRequest& request, const std::string& adUnitId) override {
    sdk_->NoteRequest(request);
    // One ad at a time: a new load replaces whatever the object held.
    if (id_) network_->Destroy(id_);
    // The handlers must not keep the slot alive: once this object is gone, a late event finds no
    // slot and is dropped. The listener is read from the slot when an event arrives, so one set
    // after the load still gets its events.
    std::weak_ptr<ListenerSlot<AdmobSdk::RewardBasedVideoAdListener>> slot = listener_;
    // Wraps fn so that it is called with the current listener in front of the event's own
    // arguments, or not at all when the slot or the listener is gone.
    auto with = [slot](auto fn) {
      return [slot, fn](auto&&... args) {
        if (auto s = slot.lock())
          if (auto l = s->Get()) fn(*l, args...);
      };
    };
    SandboxAdNetwork::AdEvents events;
    events.loaded = with([](AdmobSdk::RewardBasedVideoAdListener& l, LoadResult r) {
      if (r == LoadResult::Filled)
        l.OnAdLoaded();
      else
        l.OnAdFailedToLoad(FailureText(r));
    });
    // One network event stands for two AdMob callbacks here, opening first and then started.
    events.opened = with([](AdmobSdk::RewardBasedVideoAdListener& l) {
      l.OnAdOpening();
      l.OnAdStarted();
    });
    events.clicked = with([](AdmobSdk::RewardBasedVideoAdListener& l) { l.OnAdLeavingApplication(); });
    // Completion is reported before the reward, which is a fixed 1 "coins" whatever the ad unit.
    events.rewarded = with([](AdmobSdk::RewardBasedVideoAdListener& l) {
      l.OnAdCompleted();
      l.OnAdRewarded({"coins", 1});
    });
    // Whether the ad was watched to the end is dropped; a listener learns that from OnAdRewarded
    // having come or not.
    events.closed = with([](AdmobSdk::RewardBasedVideoAdListener& l, bool) { l.OnAdClosed(); });
    // Each load gets a new id with its own handlers, unlike UnitAd, which keeps one id for
    // repeated loads.
    id_ = network_->Create(Kind::Rewarded, adUnitId, std::move(events));
    network_->Load(id_);
  }
  bool IsLoaded() const override { return id_ && network_->IsShowable(id_); }
  void Show() override {
    if (id_) network_->Show(id_);
  }

 private:
  SandboxAdmobSdk* sdk_;
  std::shared_ptr<SandboxAdNetwork> network_;
  std::shared_ptr<ListenerSlot<AdmobSdk::RewardBasedVideoAdListener>> listener_ =
      std::make_shared<ListenerSlot<AdmobSdk::RewardBasedVideoAdListener>>();
  SandboxAdNetwork::AdId id_ = 0;
};

// Interstitials and banners: one ad object per ad unit id.
template <class Base>
class UnitAd : public Base {
 public:
  UnitAd(SandboxAdmobSdk* sdk, std::shared_ptr<SandboxAdNetwork> network, Kind kind, std::string adUnitId)
      : sdk_(sdk), network_(std::move(network)), kind_(kind), adUnitId_(std::move(adUnitId)) {}
  ~UnitAd() override { Drop(); }
  void SetListener(std::shared_ptr<AdmobSdk::AdListener> listener) override { listener_->Set(std::move(listener)); }
  void LoadAd(const AdmobSdk::AdRequest& request) override {
    sdk_->NoteRequest(request);
    // The request above is noted even for a destroyed object, but no ad is created or loaded for
    // it.
    if (destroyed_) return;
    // Created on the first load and reused afterwards, so the handlers are attached only once.
    if (!id_) {
      std::weak_ptr<ListenerSlot<AdmobSdk::AdListener>> slot = listener_;
      auto listener = [slot]() -> std::shared_ptr<AdmobSdk::AdListener> {
        auto s = slot.lock();
        return s ? s->Get() : nullptr;
      };
      SandboxAdNetwork::AdEvents events;
      events.loaded = [listener](LoadResult r) {
        if (auto l = listener()) r == LoadResult::Filled ? l->OnAdLoaded() : l->OnAdFailedToLoad(FailureText(r));
      };
      events.refreshed = [listener] {
        if (auto l = listener()) l->OnAdLoaded();
      };
      events.opened = [listener] {
        if (auto l = listener()) l->OnAdOpening();
      };
      events.clicked = [listener] {
        if (auto l = listener()) l->OnAdLeavingApplication();
      };
      events.closed = [listener](bool) {
        if (auto l = listener()) l->OnAdClosed();
      };
      id_ = network_->Create(kind_, adUnitId_, std::move(events));
    }
    network_->Load(id_);
  }

 protected:
  // Final: destroyed_ keeps LoadAd from creating the ad again. Calling it twice is harmless, as
  // happens when Destroy is followed by the destructor, because id_ is 0 the second time.
  void Drop() {
    if (id_) network_->Destroy(id_);
    id_ = 0;
    destroyed_ = true;
  }
  SandboxAdmobSdk* sdk_;
  std::shared_ptr<SandboxAdNetwork> network_;
  Kind kind_;
  std::string adUnitId_;
  std::shared_ptr<ListenerSlot<AdmobSdk::AdListener>> listener_ =
      std::make_shared<ListenerSlot<AdmobSdk::AdListener>>();
  SandboxAdNetwork::AdId id_ = 0;
  bool destroyed_ = false;
};

class Interstitial : public UnitAd<AdmobSdk::InterstitialAd> {
 public:
  using UnitAd::UnitAd;
  bool IsLoaded() const override { return id_ && network_->IsShowable(id_); }
  void Show() override {
    if (id_) network_->Show(id_);
  }
  void Destroy() override { Drop(); }
};

class Banner : public UnitAd<AdmobSdk::BannerView> {
 public:
  using UnitAd::UnitAd;
  void Show() override {
    if (id_) network_->Show(id_);
  }
  void Hide() override {
    if (id_) network_->Hide(id_);
  }
  void Destroy() override { Drop(); }
};

}  // namespace

SandboxAdmobSdk::SandboxAdmobSdk(std::shared_ptr<SandboxAdNetwork> network) : network_(std::move(network)) {}

void SandboxAdmobSdk::Initialize(const std::string& appId) {
  appId_ = appId;
  engine::Log::Info("sandbox admob: started for app " + appId);
}

std::shared_ptr<AdmobSdk::RewardBasedVideoAd> SandboxAdmobSdk::RewardBasedVideoAdInstance() {
  // Made on first use and then shared, so all callers set the listener and load on the same
  // object.
  if (!video_) video_ = std::make_shared<RewardedVideo>(this, network_);
  return video_;
}

std::shared_ptr<AdmobSdk::InterstitialAd> SandboxAdmobSdk::CreateInterstitialAd(const std::string& adUnitId) {
  return std::make_shared<Interstitial>(this, network_, Kind::Interstitial, adUnitId);
}

// Size and position are ignored; the network is given only the kind and the ad unit id.
std::shared_ptr<AdmobSdk::BannerView> SandboxAdmobSdk::CreateBannerView(const std::string& adUnitId, AdmobSdk::AdSize,
                                                                        AdmobSdk::AdPosition) {
  return std::make_shared<Banner>(this, network_, Kind::Banner, adUnitId);
}
