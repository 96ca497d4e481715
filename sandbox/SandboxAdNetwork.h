#pragma once
// One sandbox ad network: the engine behind every sandbox network SDK. It serves ads
// for any placement id, after a fill delay, with a share of no-fills and of load
// failures; a filled ad lives for a while and then expires; a show puts a real
// full-screen view in the window (SandboxAdView): a card with the network, the format
// and the placement id, a countdown and then the close button "CloseAd". A rewarded ad
// grants its reward only when watched to the end; "SkipAd" ends it early without one.
// Banners are a strip at the bottom of the screen that refreshes now and then.
//
// Behaviour comes from settings ("sandbox.ads.<key>", a network's own
// "sandbox.ads.<network>.<key>" first; see ReadOptions). The random draws are injected
// (Draw), so tests decide every fill.
//
// Threads: Create, Show, Hide, Destroy and Tick run on the main thread; Tick (called
// every frame) decides what is due by the engine's real time. Every event of an ad
// (AdEvents) is delivered on the network's own worker thread, as real SDKs call back
// from theirs. Load and the queries may be called from any thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {
class Settings;
}

class SandboxAdNetwork : public std::enable_shared_from_this<SandboxAdNetwork> {
 public:
  enum class Kind { Rewarded, Interstitial, Banner };
  // "rewarded video", "interstitial", "banner": the text on the ad's card.
  static const char* KindName(Kind kind);

  struct Options {
    double fillDelaySeconds = 0.5;
    double noFillShare = 0;            // 0..1
    double loadFailureShare = 0;       // 0..1, drawn after the no-fill share
    double adLifetimeSeconds = 3600;   // a filled ad expires after this; 0: never
    bool refuseShow = false;           // every show fails
    double countdownSeconds = 5;       // before the close button appears
    bool autoClose = false;            // the ad closes by itself after the countdown
    double bannerRefreshSeconds = 30;  // a shown banner loads a new ad; 0: never
  };
  // The options of `network` from the settings: "sandbox.ads.<network>.<key>" when
  // present, else "sandbox.ads.<key>", else the defaults above. Keys: fill_delay_s,
  // no_fill_share, load_failure_share, ad_lifetime_s, refuse_show, countdown_s,
  // auto_close, banner_refresh_s. Shares are clamped to 0..1, times to 0 or more.
  static Options ReadOptions(const engine::Settings& settings, const std::string& network);

  // A uniform draw in [0, 1).
  using Draw = std::function<double()>;

  enum class LoadResult { Filled, NoFill, Failed };

  // The events of one ad, each on the worker thread.
  struct AdEvents {
    std::function<void(LoadResult)> loaded;
    std::function<void()> expired;
    std::function<void()> opened;  // the ad is on screen
    std::function<void()> clicked;
    std::function<void()> rewarded;  // a rewarded ad was watched to the end (before closed)
    std::function<void(bool watchedToEnd)> closed;
    std::function<void(const std::string& why)> showFailed;
    std::function<void()> refreshed;  // a shown banner holds a new ad
  };
  using AdId = int64_t;

  // A draw of null takes a fresh generator seeded from the system's random source.
  SandboxAdNetwork(std::string network, Options options, Draw draw = nullptr);
  ~SandboxAdNetwork();  // joins the worker (undelivered events are dropped)
  SandboxAdNetwork(const SandboxAdNetwork&) = delete;
  SandboxAdNetwork& operator=(const SandboxAdNetwork&) = delete;

  const std::string& network() const { return network_; }
  const Options& options() const { return options_; }
  void SetOptions(const Options& options);

  // A new ad object of `kind` for `placementId`; nothing loads yet.
  AdId Create(Kind kind, const std::string& placementId, AdEvents events);
  // Loads (again): the result after the fill delay (plus `after` seconds). A loading
  // or showing ad is left as it is. Any thread.
  void Load(AdId id, double after = 0);
  bool IsReady(AdId id) const;
  // Ready, and the network does not refuse to show it.
  bool IsShowable(AdId id) const;
  bool IsLoading(AdId id) const;
  bool IsExpired(AdId id) const;
  bool IsShowing(AdId id) const;
  const std::string* PlacementId(AdId id) const;
  // Shows a ready ad (a banner: puts its strip on the screen); showFailed when it is
  // not ready or the network refuses. A full-screen ad is used up by its show.
  void Show(AdId id);
  // Takes a shown banner off the screen (it stays loaded).
  void Hide(AdId id);
  // Forgets the ad: its view closes without events and nothing more is delivered.
  void Destroy(AdId id);

  // Fills, expiries and banner refreshes due at `now` (seconds of the engine's real
  // time).
  void Tick(double now);
  double now() const;

  // Runs `fn` on the worker thread after what was handed over before.
  void Deliver(std::function<void()> fn);
  // Blocks until the worker has run everything handed over so far.
  void WaitIdle();

  // Full-screen ads and banners on screen now.
  int ShowingCount() const;

 private:
  struct Ad {
    Kind kind;
    std::string placementId;
    AdEvents events;
    enum class State { Idle, Loading, Ready, Expired, Showing, Used } state = State::Idle;
    double dueAt = 0;      // fill time while loading, expiry while ready
    double refreshAt = 0;  // banners on screen
    bool bannerShown = false;
  };
  void Finish(AdId id, bool watchedToEnd);
  void Click(AdId id);
  void OpenView(AdId id, const Ad& ad);

  const std::string network_;
  Options options_;
  Draw draw_;
  double now_ = 0;

  mutable std::mutex adsLock_;
  std::map<AdId, Ad> ads_;
  AdId nextId_ = 1;

  // The worker's queue, shared with its thread: the last holder of the network may let
  // go inside one of its events, on that very thread.
  struct WorkQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool running = false;  // the worker runs a job
    bool stopping = false;
  };
  static void WorkerLoop(std::shared_ptr<WorkQueue> queue);
  std::shared_ptr<WorkQueue> queue_ = std::make_shared<WorkQueue>();
  std::thread worker_;
};
