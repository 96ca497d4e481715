/*
 * Simulates the life of ads: Create makes an idle one, Load gives it a due time, Tick fills, fails
 * or expires it, Show opens its view, and Finish and Click report what happened there. States
 * change under adsLock_, while the resulting events are copied out and queued through Deliver, so
 * callbacks run one after another on the worker without that lock. The clock moves only in Tick;
 * without it no ad fills or expires. The worker shares the queue but not the network, which lets
 * it finish a job that destroys the network.
 */
#include "sandbox/SandboxAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "engine/util/Settings.h"
#include "sandbox/SandboxAdView.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

double Setting(const engine::Settings& s, const std::string& network, const std::string& key, double fallback) {
  const std::string own = "sandbox.ads." + network + "." + key;
  if (s.Has(own)) return s.GetDouble(own, fallback);
  return s.GetDouble("sandbox.ads." + key, fallback);
}

bool Flag(const engine::Settings& s, const std::string& network, const std::string& key, bool fallback) {
  const std::string own = "sandbox.ads." + network + "." + key;
  if (s.Has(own)) return s.GetBool(own, fallback);
  return s.GetBool("sandbox.ads." + key, fallback);
}

// NaN and infinities become 0, while finite values are clamped: 1.7 gives 1 and -0.2 gives 0. A
// NaN would pass through clamp and make the comparisons in Tick false.
double Share(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
// Negative and non-finite times become 0, which means never for the ad lifetime and the banner
// refresh, but no waiting for the fill delay.
double Seconds(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

}  // namespace

const char* SandboxAdNetwork::KindName(Kind kind) {
  switch (kind) {
    case Kind::Rewarded: return "rewarded video";
    case Kind::Interstitial: return "interstitial";
    case Kind::Banner: return "banner";
  }
  return "ad";
}

SandboxAdNetwork::Options SandboxAdNetwork::ReadOptions(const engine::Settings& s, const std::string& network) {
  Options o;
  // Each field is its own fallback, so the default values are written down only in Options.
  o.fillDelaySeconds = Seconds(Setting(s, network, "fill_delay_s", o.fillDelaySeconds));
  o.noFillShare = Share(Setting(s, network, "no_fill_share", o.noFillShare));
  o.loadFailureShare = Share(Setting(s, network, "load_failure_share", o.loadFailureShare));
  o.adLifetimeSeconds = Seconds(Setting(s, network, "ad_lifetime_s", o.adLifetimeSeconds));
  o.refuseShow = Flag(s, network, "refuse_show", o.refuseShow);
  o.countdownSeconds = Seconds(Setting(s, network, "countdown_s", o.countdownSeconds));
  o.autoClose = Flag(s, network, "auto_close", o.autoClose);
  o.bannerRefreshSeconds = Seconds(Setting(s, network, "banner_refresh_s", o.bannerRefreshSeconds));
  return o;
}

SandboxAdNetwork::SandboxAdNetwork(std::string network, Options options, Draw draw)
    : network_(std::move(network)), options_(options), draw_(std::move(draw)) {
  if (!draw_)
    draw_ = [] {
      // Each draw seeds a generator of its own, so the function keeps no state between calls.
      std::mt19937 gen = engine::Random::FreshGenerator();
      return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
    };
  // The thread gets its own reference to the queue and no pointer to this object, since it may run
  // on after the destructor when it is detached.
  worker_ = std::thread(WorkerLoop, queue_);
}

SandboxAdNetwork::~SandboxAdNetwork() {
  // Undelivered jobs are moved here and destroyed after the lock is released, because letting go
  // of what they captured can run code that calls Deliver and takes the same lock.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard guard(queue_->lock);
    queue_->stopping = true;
    dropped.swap(queue_->jobs);
  }
  queue_->changed.notify_all();
  if (!worker_.joinable()) return;
  // From inside one of this network's own events the thread ends by itself after it.
  if (worker_.get_id() == std::this_thread::get_id())
    worker_.detach();
  else
    worker_.join();
}

void SandboxAdNetwork::SetOptions(const Options& options) {
  std::lock_guard guard(adsLock_);
  options_ = options;
}

SandboxAdNetwork::AdId SandboxAdNetwork::Create(Kind kind, const std::string& placementId, AdEvents events) {
  std::lock_guard guard(adsLock_);
  AdId id = nextId_++;
  Ad& ad = ads_[id];
  ad.kind = kind;
  ad.placementId = placementId;
  ad.events = std::move(events);
  return id;
}

void SandboxAdNetwork::Load(AdId id, double after) {
  std::lock_guard guard(adsLock_);
  auto it = ads_.find(id);
  // Ads in the other states may load again. A ready ad gives up its current fill at once and is
  // not showable until the new one arrives.
  if (it == ads_.end() || it->second.state == Ad::State::Loading || it->second.state == Ad::State::Showing) return;
  it->second.state = Ad::State::Loading;
  // Counted from the time of the last Tick: at 10 seconds with a delay of 0.5 and an extra 2, the
  // ad is due at 12.5. A negative extra counts as 0.
  it->second.dueAt = now_ + options_.fillDelaySeconds + std::max(0.0, after);
}

double SandboxAdNetwork::now() const {
  std::lock_guard guard(adsLock_);
  return now_;
}

bool SandboxAdNetwork::IsShowable(AdId id) const {
  std::lock_guard guard(adsLock_);
  auto it = ads_.find(id);
  return it != ads_.end() && it->second.state == Ad::State::Ready && !options_.refuseShow;
}

bool SandboxAdNetwork::IsReady(AdId id) const {
  std::lock_guard guard(adsLock_);
  auto it = ads_.find(id);
  return it != ads_.end() && it->second.state == Ad::State::Ready;
}

bool SandboxAdNetwork::IsLoading(AdId id) const {
  std::lock_guard guard(adsLock_);
  auto it = ads_.find(id);
  return it != ads_.end() && it->second.state == Ad::State::Loading;
}

bool SandboxAdNetwork::IsExpired(AdId id) const {
  std::lock_guard guard(adsLock_);
  auto it = ads_.find(id);
  return it != ads_.end() && it->second.state == Ad::State::Expired;
}

bool SandboxAdNetwork::IsShowing(AdId id) const {
  std::lock_guard guard(adsLock_);
  auto it = ads_.find(id);
  // A banner does not enter the Showing state when it is put on screen, so its own flag is asked
  // too. An open view uses this answer to know whether to stay.
  return it != ads_.end() && (it->second.state == Ad::State::Showing || it->second.bannerShown);
}

const std::string* SandboxAdNetwork::PlacementId(AdId id) const {
  std::lock_guard guard(adsLock_);
  auto it = ads_.find(id);
  // The pointer leads into the map entry and stays valid after the lock is released, but only
  // until Destroy erases the ad.
  return it == ads_.end() ? nullptr : &it->second.placementId;
}

int SandboxAdNetwork::ShowingCount() const {
  std::lock_guard guard(adsLock_);
  int n = 0;
  for (const auto& [id, ad] : ads_) n += ad.state == Ad::State::Showing || ad.bannerShown;
  return n;
}

void SandboxAdNetwork::Show(AdId id) {
  std::unique_lock guard(adsLock_);
  auto it = ads_.find(id);
  if (it == ads_.end()) return;
  Ad& ad = it->second;
  std::string why;
  if (ad.state != Ad::State::Ready)
    why = ad.state == Ad::State::Expired ? "the ad has expired" : "no ad is loaded";
  else if (options_.refuseShow)
    why = "the network refused to show the ad";
  if (!why.empty()) {
    // Copied while the lock is held, because the entry may be erased once it is released.
    auto failed = ad.events.showFailed;
    guard.unlock();
    engine::Log::Warning("sandbox " + network_ + ": cannot show " + KindName(ad.kind) + " " + ad.placementId + ": " +
                         why);
    if (failed) Deliver([failed, why] { failed(why); });
    return;
  }
  if (ad.kind == Kind::Banner) {
    // Showing a banner that is already on screen opens no second view and sends no event.
    if (ad.bannerShown) return;
    ad.bannerShown = true;
    // With an interval of 0 the refresh time is infinity, so the comparison in Tick stays false
    // without a special case.
    ad.refreshAt = options_.bannerRefreshSeconds > 0 ? now_ + options_.bannerRefreshSeconds : kNever;
  } else {
    ad.state = Ad::State::Showing;
  }
  // The new state is set before the view opens, and the view gets a copy so that the lock can be
  // released first: its check calls IsShowing, which takes the same mutex and would deadlock.
  Ad copy = ad;
  guard.unlock();
  OpenView(id, copy);
  if (copy.kind != Kind::Banner && copy.events.opened) Deliver(copy.events.opened);
}

void SandboxAdNetwork::Hide(AdId id) {
  {
    std::lock_guard guard(adsLock_);
    auto it = ads_.find(id);
    if (it == ads_.end() || !it->second.bannerShown) return;
    // Clearing the flag is enough, as the view asks IsShowing and goes away. The state is
    // untouched, so a banner that is still ready can be shown again.
    it->second.bannerShown = false;
  }
}

void SandboxAdNetwork::Destroy(AdId id) {
  std::lock_guard guard(adsLock_);
  ads_.erase(id);
}

void SandboxAdNetwork::Tick(double now) {
  // Ids are collected and not references, because the lock is released for the draws and an ad may
  // be erased meanwhile.
  std::vector<AdId> filling;
  {
    std::lock_guard guard(adsLock_);
    now_ = now;
    for (auto& [id, ad] : ads_)
      if (ad.state == Ad::State::Loading && now >= ad.dueAt) filling.push_back(id);
  }
  // Drawn outside the lock: the draw is the caller's code.
  std::vector<double> draws;
  // One draw for each due ad, in ascending id order as the map is sorted, so an injected sequence
  // of draws meets the ads in a predictable order.
  for (size_t i = 0; i < filling.size(); ++i) draws.push_back(draw_());

  std::vector<std::function<void()>> due;
  {
    std::lock_guard guard(adsLock_);
    for (size_t i = 0; i < filling.size(); ++i) {
      auto it = ads_.find(filling[i]);
      // The ad may have changed or gone while the lock was free; its draw is then discarded.
      if (it == ads_.end() || it->second.state != Ad::State::Loading) continue;
      Ad& ad = it->second;
      const double r = draws[i];
      // The draw falls into consecutive ranges: with a no-fill share of 0.2 and a failure share of
      // 0.3, 0.1 is a no-fill, 0.4 a failure and 0.7 a fill. If the shares add up to more than 1,
      // no-fill keeps its full share and failure gets the rest.
      LoadResult result = r < options_.noFillShare                               ? LoadResult::NoFill
                          : r < options_.noFillShare + options_.loadFailureShare ? LoadResult::Failed
                                                                                 : LoadResult::Filled;
      if (result == LoadResult::Filled) {
        ad.state = Ad::State::Ready;
        // The due time now means expiry: a fill at 100 seconds with a lifetime of 3600 expires at
        // 3700.
        ad.dueAt = options_.adLifetimeSeconds > 0 ? now + options_.adLifetimeSeconds : kNever;
      } else {
        // Nothing retries by itself; the ad stays idle until Load is called again.
        ad.state = Ad::State::Idle;
      }
      if (auto loaded = ad.events.loaded) due.push_back([loaded, result] { loaded(result); });
    }
    for (auto& [id, ad] : ads_) {
      // A full-screen ad on screen is in the Showing state and cannot expire, whereas a shown
      // banner is still Ready and can.
      if (ad.state == Ad::State::Ready && now >= ad.dueAt) {
        ad.state = Ad::State::Expired;
        if (ad.events.expired) due.push_back(ad.events.expired);
      }
      if (ad.kind == Kind::Banner && ad.bannerShown && now >= ad.refreshAt) {
        // Counted from now and not from the missed time, so a long pause leads to one refresh
        // instead of a burst.
        ad.refreshAt = now + options_.bannerRefreshSeconds;
        if (ad.events.refreshed) due.push_back(ad.events.refreshed);
      }
    }
  }
  for (auto& fn : due) Deliver(std::move(fn));
}

void SandboxAdNetwork::Finish(AdId id, bool watchedToEnd) {
  AdEvents events;
  Kind kind;
  {
    std::lock_guard guard(adsLock_);
    auto it = ads_.find(id);
    // Only the first end of a showing ad counts; a repeated report, or one for a destroyed ad,
    // sends nothing.
    if (it == ads_.end() || it->second.state != Ad::State::Showing) return;
    it->second.state = Ad::State::Used;
    events = it->second.events;
    kind = it->second.kind;
  }
  const bool rewarded = kind == Kind::Rewarded && watchedToEnd;
  // Both callbacks share one job, so no other event can come between the reward and the close.
  Deliver([events, rewarded, watchedToEnd] {
    if (rewarded && events.rewarded) events.rewarded();
    if (events.closed) events.closed(watchedToEnd);
  });
}

// A click leaves the state alone, so one ad can report several clicks.
void SandboxAdNetwork::Click(AdId id) {
  std::function<void()> clicked;
  {
    std::lock_guard guard(adsLock_);
    auto it = ads_.find(id);
    if (it == ads_.end()) return;
    clicked = it->second.events.clicked;
  }
  if (clicked) Deliver(clicked);
}

void SandboxAdNetwork::OpenView(AdId id, const Ad& ad) {
  SandboxAdView::Card card;
  card.network = network_;
  card.format = KindName(ad.kind);
  card.placementId = ad.placementId;
  card.rewarded = ad.kind == Kind::Rewarded;
  card.banner = ad.kind == Kind::Banner;
  card.countdownSeconds = options_.countdownSeconds;
  card.autoClose = options_.autoClose;
  // This needs the network to be owned by a shared_ptr. Otherwise the reference is empty, the
  // view's reports do nothing and its check says the ad is not showing.
  std::weak_ptr<SandboxAdNetwork> weak = weak_from_this();
  SandboxAdView::Open(
      card,
      [weak, id](bool watchedToEnd) {
        if (auto self = weak.lock()) self->Finish(id, watchedToEnd);
      },
      [weak, id] {
        if (auto self = weak.lock()) self->Click(id);
      },
      // Hidden, destroyed or gone with its network: the view goes away by itself.
      [weak, id] {
        auto self = weak.lock();
        return self && self->IsShowing(id);
      });
}

void SandboxAdNetwork::Deliver(std::function<void()> fn) {
  if (!fn) return;
  {
    std::lock_guard guard(queue_->lock);
    if (queue_->stopping) return;
    queue_->jobs.push_back(std::move(fn));
  }
  queue_->changed.notify_all();
}

void SandboxAdNetwork::WaitIdle() {
  std::unique_lock guard(queue_->lock);
  // The running flag covers a job that has left the queue but not ended. Calling this from inside
  // a job would wait for that same job forever.
  queue_->changed.wait(guard, [this] { return queue_->stopping || (queue_->jobs.empty() && !queue_->running); });
}

void SandboxAdNetwork::WorkerLoop(std::shared_ptr<WorkQueue> queue) {
  std::unique_lock guard(queue->lock);
  for (;;) {
    queue->changed.wait(guard, [&] { return queue->stopping || !queue->jobs.empty(); });
    // Stopping goes before queued jobs, so nothing more starts once the destructor has set it.
    if (queue->stopping) return;
    std::function<void()> job = std::move(queue->jobs.front());
    queue->jobs.pop_front();
    // Set under the same lock as the removal, so WaitIdle cannot see an empty queue while the job
    // has yet to run.
    queue->running = true;
    // The job runs unlocked because it may call Deliver or destroy the network, and both take this
    // lock.
    guard.unlock();
    job();
    job = nullptr;  // what it holds goes here, before the next wait
    guard.lock();
    queue->running = false;
    // The worker and WaitIdle wait on the same condition variable for different things, hence
    // notify all.
    queue->changed.notify_all();
  }
}
