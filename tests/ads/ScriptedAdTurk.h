/*
 * Keeps a small state per format: ids that are loading, ids that are loaded, ids to refuse and the
 * one id on screen. The mediation drives it through the overridden methods, which forward to
 * shared private helpers, and the test drives it through the commands; both change the same maps
 * and then report. An ad's usual path is Load, Fill, Show, Impression and Close. State is changed
 * before the report goes out, since a direct report runs the manager inside the call and it may
 * ask about or load the same id again.
 */
#pragma once
// A network adapter that does what the test says: loads go out when the mediation asks
// (and are recorded), and fill, fail, expire, refuse to show, start, impression, click
// and close only on command. Reports go straight to the manager, or through
// OrvaAdsMainThreadDispatcher like a real network's callbacks when `throughQueue`.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"

class ScriptedAdTurk : public OrvaAdTurk {
 public:
  // With readyAtInit true every Init call reports the platform ready at once, so setting up three
  // formats reports three times; with false the test must call Ready().
  explicit ScriptedAdTurk(OrvaMonetizationAdsPlatform platform, bool readyAtInit = true)
      : platform_(platform), readyAtInit_(readyAtInit) {}

  OrvaMonetizationAdsPlatform Platform() const override { return platform_; }
  std::map<OrvaMonetizationAdsFormat, int> MaxRequestConcurrentNumber() const override { return requestLimits; }

  void InitVideo(const OrvaMonetizationAdsInitializationSDK& c, const std::vector<std::string>& ids) override {
    Init(OrvaMonetizationAdsFormat::video, c, ids);
  }
  bool CanExplicitLoadVideo(const std::string& id) override { return CanLoad(OrvaMonetizationAdsFormat::video, id); }
  void LoadVideo(const std::string& id) override { Load(OrvaMonetizationAdsFormat::video, id); }
  bool CanPlayVideo(const std::string& id) override { return CanShow(OrvaMonetizationAdsFormat::video, id); }
  void PlayVideo(const std::string& id) override { Show(OrvaMonetizationAdsFormat::video, id); }

  void InitInterstitial(const OrvaMonetizationAdsInitializationSDK& c, const std::vector<std::string>& ids) override {
    Init(OrvaMonetizationAdsFormat::interstitials, c, ids);
  }
  bool CanExplicitLoadInterstitial(const std::string& id) override {
    return CanLoad(OrvaMonetizationAdsFormat::interstitials, id);
  }
  void LoadInterstitial(const std::string& id) override { Load(OrvaMonetizationAdsFormat::interstitials, id); }
  bool CanShowInterstitial(const std::string& id) override {
    return CanShow(OrvaMonetizationAdsFormat::interstitials, id);
  }
  void ShowInterstitial(const std::string& id) override { Show(OrvaMonetizationAdsFormat::interstitials, id); }

  void InitBanner(const OrvaMonetizationAdsInitializationSDK& c, const std::vector<std::string>& ids) override {
    Init(OrvaMonetizationAdsFormat::banner, c, ids);
  }
  bool CanExplicitLoadBanner(const std::string& id) override { return CanLoad(OrvaMonetizationAdsFormat::banner, id); }
  void LoadBanner(const std::string& id) override { Load(OrvaMonetizationAdsFormat::banner, id); }
  bool CanShowBanner(const std::string& id) override { return CanShow(OrvaMonetizationAdsFormat::banner, id); }
  void ShowBanner(const std::string& id) override { Show(OrvaMonetizationAdsFormat::banner, id); }
  void DestroyBanner(const std::string& id, const std::string& message) override {
    calls.push_back("destroy banner " + id + " " + message);
    loaded_[OrvaMonetizationAdsFormat::banner].erase(id);
    // Only the banner on screen under this id is cleared; destroying a different id leaves the
    // shown one in place.
    if (showing_[OrvaMonetizationAdsFormat::banner] == id) showing_[OrvaMonetizationAdsFormat::banner].clear();
    // The captures are copies, platform included, because a queued report runs after this call,
    // when its arguments may be gone.
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) {
      m.monetizationAdsDidDestroy(OrvaMonetizationAdsFormat::banner, p, id, message);
    });
  }

  // Commands.
  void Ready() { OnPlatformInitialized(true, ""); }
  // No prior Load is required: filling an id that was never requested also makes it showable.
  void Fill(OrvaMonetizationAdsFormat f, const std::string& id) {
    loading_[f].erase(id);
    loaded_[f].insert(id);
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsLoaded(f, p, id); });
  }
  // Leaving the loading set first lets the manager request the same id again from inside the
  // failure callback.
  void Fail(OrvaMonetizationAdsFormat f, const std::string& id, const std::string& error = "no fill") {
    loading_[f].erase(id);
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsDidLoadFailed(f, p, id, error); });
  }
  // The loaded ad goes stale: the network drops it and can no longer show it.
  void Expire(OrvaMonetizationAdsFormat f, const std::string& id) { loaded_[f].erase(id); }
  // The next show of `id` is refused at show time ("not playable").
  void RefuseShow(OrvaMonetizationAdsFormat f, const std::string& id) { refused_[f].insert(id); }
  // The id comes from what is on screen; with nothing shown the report carries an empty id.
  void Impression(OrvaMonetizationAdsFormat f, bool reward = true) {
    std::string id = showing_[f];
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsDidImpression(f, p, id, reward); });
  }
  void Click(OrvaMonetizationAdsFormat f) {
    std::string id = showing_[f];
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsDidClick(f, p, id); });
  }
  void Close(OrvaMonetizationAdsFormat f, bool reward) {
    // Copied before the clear, which comes ahead of the report so that a show started from the
    // close callback is not wiped afterwards.
    std::string id = showing_[f];
    showing_[f].clear();
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsClosedWithReward(f, p, id, reward); });
  }

  bool IsLoading(OrvaMonetizationAdsFormat f, const std::string& id) { return loading_[f].count(id) > 0; }
  std::string Showing(OrvaMonetizationAdsFormat f) { return showing_[f]; }
  int InitCount(OrvaMonetizationAdsFormat f) { return initCount_[f]; }
  std::vector<std::string> InitIds(OrvaMonetizationAdsFormat f) { return initIds_[f]; }

  bool throughQueue = false;
  // Whether the network can load an id now (besides its own load state).
  bool canLoad = true;
  std::map<OrvaMonetizationAdsFormat, int> requestLimits;
  // "load video A", "show video A", "destroy banner A update banner", in order.
  std::vector<std::string> calls;

 private:
  void Init(OrvaMonetizationAdsFormat f, const OrvaMonetizationAdsInitializationSDK&,
            const std::vector<std::string>& ids) {
    ++initCount_[f];
    // Only the latest id list is kept, while the count adds up over all calls.
    initIds_[f] = ids;
    if (readyAtInit_) OnPlatformInitialized(true, "");
  }
  bool CanLoad(OrvaMonetizationAdsFormat f, const std::string& id) {
    // A shown ad has left both sets, so its id can be loaded again while it is still on screen.
    return canLoad && !loading_[f].count(id) && !loaded_[f].count(id);
  }
  void Load(OrvaMonetizationAdsFormat f, const std::string& id) {
    calls.push_back("load " + OrvaMonetizationAdsNames::ToName(f) + " " + id);
    loading_[f].insert(id);
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsDidRequest(f, p, id); });
  }
  bool CanShow(OrvaMonetizationAdsFormat f, const std::string& id) { return loaded_[f].count(id) > 0; }
  void Show(OrvaMonetizationAdsFormat f, const std::string& id) {
    calls.push_back("show " + OrvaMonetizationAdsNames::ToName(f) + " " + id);
    // erase returns 1 if a refusal was set, so it is used up by one attempt: after Fill and
    // RefuseShow for A, the first show reports "not playable" and leaves A loaded, and the second
    // starts it.
    if (refused_[f].erase(id) || !CanShow(f, id)) {
      Report(
          [=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsWillStart(f, p, id, "not playable"); });
      return;
    }
    loaded_[f].erase(id);
    showing_[f] = id;
    Report([=, p = platform_](IOrvaMonetizationAdsManager& m) { m.monetizationAdsWillStart(f, p, id, ""); });
  }
  void Report(std::function<void(IOrvaMonetizationAdsManager&)> report) {
    // Read at each report, so a test can switch the route midway. A direct report without a
    // delegate is dropped.
    if (throughQueue) {
      ReportOnMainThread(std::move(report));
    } else if (MonetizationAdsDelegate) {
      report(*MonetizationAdsDelegate);
    }
  }

  OrvaMonetizationAdsPlatform platform_;
  bool readyAtInit_;
  std::map<OrvaMonetizationAdsFormat, std::set<std::string>> loading_, loaded_, refused_;
  std::map<OrvaMonetizationAdsFormat, std::string> showing_;
  std::map<OrvaMonetizationAdsFormat, int> initCount_;
  std::map<OrvaMonetizationAdsFormat, std::vector<std::string>> initIds_;
};
