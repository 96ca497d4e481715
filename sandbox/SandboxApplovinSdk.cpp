/*
 * Presents one SandboxAdNetwork as an AppLovin-style SDK, where ads are addressed by zone and
 * events are text messages to a named game object. Rewarded ads and interstitials are kept in a
 * map per kind, from zone to network id, and there is at most one banner at a time. AdFor finds or
 * creates an ad and attaches handlers that turn network events into texts; Send posts each text to
 * the main thread. The lock guards the maps and the listener's name, which several threads may
 * use.
 */
#include "sandbox/SandboxApplovinSdk.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/util/Log.h"
#include "sandbox/SandboxMainThread.h"

namespace {

using Kind = SandboxAdNetwork::Kind;
using LoadResult = SandboxAdNetwork::LoadResult;

}  // namespace

SandboxApplovinSdk::SandboxApplovinSdk(std::shared_ptr<SandboxAdNetwork> network) : network_(std::move(network)) {}

SandboxApplovinSdk::~SandboxApplovinSdk() {
  // The network is shared and may live on, so the ads made here are destroyed explicitly.
  for (auto& [zone, id] : rewarded_) network_->Destroy(id);
  for (auto& [zone, id] : interstitials_) network_->Destroy(id);
  if (bannerId_) network_->Destroy(bannerId_);
}

void SandboxApplovinSdk::InitializeSdk() {
  initialized_ = true;
  engine::Log::Info("sandbox applovin: started" + std::string(testAds_ ? " with test ads" : ""));
}

void SandboxApplovinSdk::SetUnityAdListener(const std::string& objectName) {
  std::lock_guard guard(lock_);
  listenerObject_ = objectName;
}

// The listener's name is copied under the lock when the event is sent, but the object is looked up
// on the main thread at delivery. A listener object created in between therefore still gets the
// event; with no name or no receiver the event is only logged.
void SandboxApplovinSdk::Send(const std::string& ev) const {
  std::string object;
  {
    std::lock_guard guard(lock_);
    object = listenerObject_;
  }
  SandboxMainThread::Post([object, ev] {
    engine::GameObject* target = object.empty() ? nullptr : engine::GameObject::Find(object);
    auto* receiver = target ? target->GetComponent<ApplovinSdk::EventReceiver>() : nullptr;
    if (!receiver) {
      engine::Log::Warning("sandbox applovin: nobody named '" + object + "' receives " + ev);
      return;
    }
    receiver->onAppLovinEventReceived(ev);
  });
}

SandboxAdNetwork::AdId SandboxApplovinSdk::Find(const std::map<std::string, SandboxAdNetwork::AdId>& ads,
                                                const std::string& zoneId) const {
  std::lock_guard guard(lock_);
  auto it = ads.find(zoneId);
  return it == ads.end() ? 0 : it->second;
}

// Handlers are attached only when the ad is created, so repeated loads of a zone reuse the same ad
// and never report twice.
SandboxAdNetwork::AdId SandboxApplovinSdk::AdFor(std::map<std::string, SandboxAdNetwork::AdId>& ads, Kind kind,
                                                 const std::string& zoneId) {
  if (SandboxAdNetwork::AdId id = Find(ads, zoneId)) return id;
  // Needs the SDK to be owned by a shared_ptr; otherwise this reference is empty and every event
  // is dropped. Holding it weakly lets events that arrive after the SDK is gone do nothing.
  std::weak_ptr<const SandboxApplovinSdk> weak = weak_from_this();
  // Makes a handler that sends the given texts in order. They are copied into strings because the
  // initializer list does not outlive this call.
  auto send = [weak](std::initializer_list<const char*> texts) {
    std::vector<std::string> all(texts.begin(), texts.end());
    return [weak, all] {
      if (auto self = weak.lock())
        for (const std::string& t : all) self->Send(t);
    };
  };
  SandboxAdNetwork::AdEvents events;
  if (kind == Kind::Rewarded) {
    events.loaded = [weak](LoadResult r) {
      if (auto self = weak.lock()) self->Send(r == LoadResult::Filled ? "LOADEDREWARDED" : "LOADREWARDEDFAILED");
    };
    events.opened = send({"DISPLAYEDREWARDED", "VIDEOBEGAN"});
    events.clicked = send({"CLICKED"});
    events.rewarded = send({"REWARDAPPROVED"});
    // An early close sends USERCLOSEDEARLY, VIDEOSTOPPED and HIDDENREWARDED; an ad watched to the
    // end sends only the last two.
    events.closed = [weak](bool watchedToEnd) {
      auto self = weak.lock();
      if (!self) return;
      if (!watchedToEnd) self->Send("USERCLOSEDEARLY");
      self->Send("VIDEOSTOPPED");
      self->Send("HIDDENREWARDED");
    };
  } else if (kind == Kind::Interstitial) {
    events.loaded = [weak](LoadResult r) {
      if (auto self = weak.lock()) self->Send(r == LoadResult::Filled ? "LOADEDINTER" : "LOADINTERFAILED");
    };
    events.opened = send({"DISPLAYEDINTER", "VIDEOBEGAN"});
    events.clicked = send({"CLICKED"});
    events.closed = [weak](bool) {
      if (auto self = weak.lock()) {
        self->Send("VIDEOSTOPPED");
        self->Send("HIDDENINTER");
      }
    };
  } else {
    events.loaded = [weak](LoadResult r) {
      if (auto self = weak.lock()) self->Send(r == LoadResult::Filled ? "LOADEDBANNER" : "LOADBANNERFAILED");
    };
    // Covers later refreshes only; the first display is announced by ShowAd itself.
    events.refreshed = send({"DISPLAYEDBANNER"});
    events.clicked = send({"CLICKED", "LEFTAPPLICATION"});
    auto failed = send({"DISPLAYFAILED"});
    events.showFailed = [failed](const std::string&) { failed(); };
  }
  SandboxAdNetwork::AdId id = network_->Create(kind, zoneId, std::move(events));
  std::lock_guard guard(lock_);
  ads[zoneId] = id;
  return id;
}

void SandboxApplovinSdk::LoadRewardedInterstitial(const std::string& zoneId) {
  network_->Load(AdFor(rewarded_, Kind::Rewarded, zoneId));
}

bool SandboxApplovinSdk::IsIncentInterstitialReady(const std::string& zoneId) const {
  SandboxAdNetwork::AdId id = Find(rewarded_, zoneId);
  return id && network_->IsShowable(id);
}

// Only finds and never creates, so showing a zone that was never loaded does nothing.
void SandboxApplovinSdk::ShowRewardedInterstitial(const std::string& zoneId) {
  if (SandboxAdNetwork::AdId id = Find(rewarded_, zoneId)) network_->Show(id);
}

void SandboxApplovinSdk::PreloadInterstitial(const std::string& zoneId) {
  network_->Load(AdFor(interstitials_, Kind::Interstitial, zoneId));
}

bool SandboxApplovinSdk::HasPreloadedInterstitial(const std::string& zoneId) const {
  SandboxAdNetwork::AdId id = Find(interstitials_, zoneId);
  return id && network_->IsShowable(id);
}

void SandboxApplovinSdk::ShowInterstitial(const std::string& zoneId) {
  if (SandboxAdNetwork::AdId id = Find(interstitials_, zoneId)) network_->Show(id);
}

void SandboxApplovinSdk::ShowAd(const std::string& zoneId, float x, float y) {
  engine::Engine* e = engine::Engine::TryGet();
  // A position off the screen loads the banner without showing it. On a 1080 by 1920 screen, (0,
  // 0) is on it and (1080, 0) is not; without an engine no position is.
  const bool onScreen = e && x >= 0 && y >= 0 && x < e->screenWidth() && y < e->screenHeight();
  if (!bannerId_ || bannerZone_ != zoneId) {
    if (bannerId_) network_->Destroy(bannerId_);
    // An empty map makes AdFor create a new ad each time and keeps the banner's id out of the zone
    // maps; bannerId_ alone tracks it.
    std::map<std::string, SandboxAdNetwork::AdId> none;
    bannerId_ = AdFor(none, Kind::Banner, zoneId);
    bannerZone_ = zoneId;
    network_->Load(bannerId_);
  }
  bannerOnScreen_ = onScreen;
  // If the load has not been filled yet, this call shows nothing and sends nothing. A later call
  // for the same zone keeps the ad and can show it then.
  if (onScreen && network_->IsReady(bannerId_)) {
    network_->Show(bannerId_);
    Send("DISPLAYEDBANNER");
  }
}

void SandboxApplovinSdk::HideAd() {
  if (!bannerId_) return;
  // The ad is hidden but not destroyed, so ShowAd for the same zone can bring it back without a
  // new load.
  network_->Hide(bannerId_);
  bannerOnScreen_ = false;
  Send("HIDDENBANNER");
}
