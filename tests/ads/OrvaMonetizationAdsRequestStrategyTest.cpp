/*
 * Checks which placement ids a strategy picks for the next round of requests. Env::Configure sets
 * up a format with its ids and limits, Env::Apply puts single ids into a state such as cached,
 * loading or failed, and Env::Pass returns the picks as "platform:id". That order matters, since
 * the facts act on the format just configured. The strategy by config order fills several
 * platforms at once for video and interstitials but picks a single id for banners, while the
 * single-top strategy picks one id for every format tested here. The remaining tests cover the
 * scan events, the placement order and CanRequest.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "ads/OrvaMonetizationAdsRequestSingleTop.h"
#include "ads/OrvaMonetizationAdsRequestStrategyByConfigOrder.h"
#include "ads/OrvaVideoAdConfigConvert.h"
#include "tests/ads/RecordingEventTracker.h"
#include "tests/ads/ScriptedAdTurk.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;
constexpr OrvaMonetizationAdsPlacementKey kGlobal = OrvaMonetizationAdsPlacementKey::global;

// Adapters for admob, unity, applovin and fb_an, and the parts a strategy reads; one per
// case, so that nothing carries over.
struct Env {
  // The clock, the tracker and the adapters are set in places shared by the process, so two Env
  // objects must not be alive at the same time.
  Env() {
    OrvaMonetizationAdsClock::SetRealtimeForTesting([this] { return now; });
    tracker = std::make_shared<RecordingEventTracker>();
    IOrvaMonetizationAdsEventTracker::Install(tracker);
    for (P p : {P::admob, P::unity, P::applovin, P::fb_an}) {
      auto turk = std::make_unique<ScriptedAdTurk>(p);
      // The raw pointer is kept before ownership goes to the builder, so that a test can still
      // change the adapter. It is valid until the destructor resets the builder.
      turks[p] = turk.get();
      OrvaAdTurkBuilder::Instance().RegisterTurk(std::move(turk));
    }
    // Gives each format an entry without a model, so a strategy can be asked about a format that
    // was never configured.
    for (OrvaMonetizationAdsFormat f : OrvaMonetizationAdsNames::kAllFormats) configs[f] = std::nullopt;
  }
  ~Env() {
    // Undoes what the constructor installed. The clock lambda holds a pointer to this object and
    // would dangle if it stayed behind for the next row or test.
    OrvaAdTurkBuilder::ResetForTesting();
    OrvaMonetizationAdsClock::SetRealtimeForTesting(nullptr);
    IOrvaMonetizationAdsEventTracker::Install(nullptr);
  }

  // `limits`: platform → max_concurrent_placement_number.
  void Configure(F f, const std::vector<std::string>& placements, const std::map<P, int>& limits = {},
                 OrvaMonetizationAdsRequestAbstractStrategy* strategy = nullptr) {
    OrvaMonetizationAdsInitializationModel model;
    model.SDKs.emplace();
    for (P p : {P::admob, P::unity, P::applovin, P::fb_an}) {
      OrvaMonetizationAdsInitializationSDK s;
      // A platform missing from `limits` gets 0, which works out as one placement at a time, as
      // the first row of the concurrent table shows.
      s.max_concurrent_placement_number = limits.count(p) ? limits.at(p) : 0;
      if (p == P::admob) model.SDKs->admob = s;
      if (p == P::unity) model.SDKs->unity = s;
      if (p == P::applovin) model.SDKs->applovin = s;
      if (p == P::fb_an) model.SDKs->facebook = s;
    }
    OrvaMonetizationAdsPlacementModel global;
    for (const std::string& text : placements)
      global.placementIdModels.push_back(*OrvaVideoAdConfigConvert::ParsePlacementText(text));
    // The parser leaves placementOrder at 0, so positions are numbered here from 1. That keeps 0
    // free to mean "not found" in GetPlacementIdOrder.
    for (size_t i = 0; i < global.placementIdModels.size(); ++i)
      global.placementIdModels[i].placementOrder = int(i) + 1;
    model.placementModels.push_back(global);
    configs[f] = model;
    cache.Config(f, model.placementModels, 0);
    requestState.Config(f, *model.SDKs);
    (strategy ? *strategy : byConfigOrder).ConfigComponents(configs, requestState, cache, showState);
    // Comes after configs[f] is filled, because the adapters get their concurrency limits from
    // that model here, and the request state later asks the adapters for them.
    OrvaAdTurkBuilder::Instance().PrepareTurks(f, configs[f], nullptr);
  }

  // "platform:id" of each chosen id model, in order.
  std::vector<std::string> Pass(F f, OrvaMonetizationAdsRequestAbstractStrategy* strategy = nullptr) {
    // Choosing an id does not mark it as loading. A test has to report OnBeginRequest itself
    // before the next pass treats the id as taken.
    std::vector<std::string> out;
    for (const auto& m : (strategy ? *strategy : byConfigOrder).OrderedRequestCandidates(f, kGlobal, std::nullopt))
      out.push_back(OrvaMonetizationAdsNames::ToName(m.platform) + ":" + m.placementId);
    return out;
  }

  // Applies "cached admob:A", "requesting admob:A", "failed admob:A", "capped admob:A",
  // "blacklisted admob:A", "showing admob:A", "unloadable admob" to format `f`.
  void Apply(F f, const std::vector<std::string>& facts) {
    for (const std::string& fact : facts) {
      // "failed admob:A" splits into "failed", "admob" and "A". For "unloadable admob" there is no
      // colon, so find gives npos, substr takes the whole text as the platform and the id stays
      // empty.
      std::string what = fact.substr(0, fact.find(' '));
      std::string target = fact.substr(fact.find(' ') + 1);
      std::string platformName = target.substr(0, target.find(':'));
      std::string id = target.find(':') == std::string::npos ? "" : target.substr(target.find(':') + 1);
      // Dereferenced without a test, so a fact has to name a known platform.
      P p = *OrvaMonetizationAdsNames::ParsePlatform(platformName);
      if (what == "cached") cache.CacheReadyMonetizationAds(f, p, id);
      if (what == "requesting") requestState.OnBeginRequest(f, p, id);
      if (what == "failed") requestState.OnFinishRequest(f, p, id, false, "no fill");
      if (what == "blacklisted") requestState.OnPlayFailed(f, p, id);
      // Counts shows until the cache itself says the cap is reached, so the fact does not have to
      // repeat the cap given in the placement text.
      if (what == "capped")
        while (!cache.IsCapReached(f, kGlobal, p, id)) cache.OnShowMonetizationAds(f, kGlobal, p, id);
      if (what == "showing") showState.BeginToShowMonetizationAds(f, OrvaMonetizationAdsAdCacheItem{f, p, id});
      // Works for the four platforms registered by Env. For another one, operator[] would insert a
      // null pointer.
      if (what == "unloadable") turks[p]->canLoad = false;
    }
  }

  double now = 10;
  std::shared_ptr<RecordingEventTracker> tracker;
  std::map<P, ScriptedAdTurk*> turks;
  OrvaMonetizationAdsConfigMap configs;
  OrvaMonetizationAdsRequestState requestState;
  OrvaMonetizationAdsCache cache;
  OrvaMonetizationAdsShowState showState;
  OrvaMonetizationAdsRequestStrategyByConfigOrder byConfigOrder;
};

class StrategyTest : public ::testing::Test {
 protected:
  // Created anew for each test, and destroyed with the fixture, which resets the shared parts.
  std::unique_ptr<Env> env = std::make_unique<Env>();
};

TEST(StrategyTableTest, ConcurrentSelectionForVideoAndInterstitials) {
  struct Row {
    const char* what;
    std::vector<std::string> placements;
    std::map<P, int> limits;
    std::vector<std::string> facts;
    std::vector<std::string> expected;
  };
  // Free slots are the platform's limit minus its cached and loading ids. With a limit of 3, A
  // cached and B loading, one slot is left, so D is picked and E waits. The adapter's request
  // limit applies on top: applovin may hold 5, but L1 already uses its one request in flight, so
  // L2 is not picked. Picks come out platform by platform, so A, C, B in the list gives A, B, C.
  const std::vector<Row> rows = {
      {"one per platform with the defaults", {"admob#A", "admob#B", "unity#C"}, {}, {}, {"admob:A", "unity:C"}},
      {"a loaded id fills its platform; a loading one too",
       {"admob#A", "admob#B", "unity#C"},
       {},
       {"cached admob:A", "requesting unity:C"},
       {}},
      {"grouped by platform in order of first appearance",
       {"admob#A", "unity#C", "admob#B"},
       {{P::admob, 2}},
       {},
       {"admob:A", "admob:B", "unity:C"}},
      {"the platform's best idle id, not the best id",
       {"admob#A", "admob#B", "unity#C"},
       {},
       {"failed admob:A"},
       {"admob:B", "unity:C"}},
      {"cached and loading count against the limit",
       {"admob#A", "admob#B", "admob#D", "admob#E"},
       {{P::admob, 3}},
       {"cached admob:A", "requesting admob:B"},
       {"admob:D"}},
      {"request limit of the adapter (one in flight)",
       {"applovin#L1", "applovin#L2", "admob#A"},
       {{P::applovin, 5}},
       {"requesting applovin:L1"},
       {"admob:A"}},
      {"capped, black-listed and disabled ids are skipped",
       {"admob#A", "unity#B", "fb_an#C", "applovin#D"},
       {},
       {"capped admob:A", "blacklisted unity:B", "failed fb_an:C", "failed fb_an:C", "failed fb_an:C", "failed fb_an:C",
        "failed fb_an:C"},
       {"applovin:D"}},
      {"vungle and mintegral are never requested, nor ids without an adapter",
       {"vungle#V", "mintegral#M", "ironsource#I", "unity#U"},
       {},
       {},
       {"unity:U"}},
      {"an adapter that cannot load now", {"admob#A", "unity#U"}, {}, {"unloadable admob"}, {"unity:U"}},
      {"a showing ad does not block video", {"admob#A"}, {}, {"showing unity:X"}, {"admob:A"}},
      {"an id loaded elsewhere in the list is not loaded again",
       {"admob#A", "admob#B"},
       {{P::admob, 3}},
       {"cached admob:B"},
       {"admob:A"}},
  };
  // Both formats follow the same rules, so each row runs once for each of them, with a fresh Env.
  for (F f : {F::video, F::interstitials}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(OrvaMonetizationAdsNames::ToName(f) + ": " + row.what);
      Env e;
      // Set for every row, but it makes a difference just where applovin has more than one id to
      // offer.
      e.turks[P::applovin]->requestLimits = {{f, 1}};
      e.Configure(f, row.placements, row.limits);
      e.Apply(f, row.facts);
      EXPECT_EQ(e.Pass(f), row.expected);
    }
  }
}

TEST_F(StrategyTest, AfterALoadTheNextPassWaits) {
  env->Configure(F::video, {"admob#A", "admob#B", "unity#C"});
  EXPECT_EQ(env->Pass(F::video), (std::vector<std::string>{"admob:A", "unity:C"}));
  env->requestState.OnBeginRequest(F::video, P::admob, "A");
  env->requestState.OnBeginRequest(F::video, P::unity, "C");
  env->requestState.OnFinishRequest(F::video, P::admob, "A", true, "");
  // Both reports are needed. The finished request puts A back to Idle, and it is the cache entry
  // that keeps admob's single slot filled.
  env->cache.CacheReadyMonetizationAds(F::video, P::admob, "A");
  EXPECT_TRUE(env->Pass(F::video).empty());
  env->requestState.OnFinishRequest(F::video, P::unity, "C", false, "no fill");
  EXPECT_TRUE(env->Pass(F::video).empty());  // C cools down, admob holds A
  env->now += 90;
  // After the default cool-down of 90 seconds C can be requested again. B still waits, because A
  // remains cached for admob.
  EXPECT_EQ(env->Pass(F::video), (std::vector<std::string>{"unity:C"}));
}

TEST(StrategyTableTest, SingleTopSelectionForBanners) {
  struct Row {
    const char* what;
    std::vector<std::string> facts;
    std::vector<std::string> expected;
  };
  // One banner that is showing, cached or loading on any platform blocks the whole format, even
  // for other ids. A failed id does not block: it is passed over and the next in the list is
  // taken.
  const std::vector<Row> rows = {
      {"nothing showing, cached or loading: the first qualifying id", {}, {"admob:A"}},
      {"a banner showing", {"showing admob:A"}, {}},
      {"a banner cached", {"cached unity:C"}, {}},
      {"a banner loading", {"requesting fb_an:B"}, {}},
      {"first id cooling down: the next one", {"failed admob:A"}, {"fb_an:B"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Env e;
    // The limits of 3 leave room on each platform, so a single pick or none must come from the
    // banner rule and not from a full platform.
    e.Configure(F::banner, {"admob#A", "fb_an#B", "unity#C"}, {{P::admob, 3}, {P::fb_an, 3}, {P::unity, 3}});
    e.Apply(F::banner, row.facts);
    EXPECT_EQ(e.Pass(F::banner), row.expected);
  }
}

TEST_F(StrategyTest, SingleTopStrategyForEveryFormatIgnoresTheShowState) {
  OrvaMonetizationAdsRequestSingleTop singleTop;
  // Env is shared by both rounds. In the second, admob:A is picked for banners although it is
  // still loading for video, since states are kept per format.
  for (F f : {F::video, F::banner}) {
    SCOPED_TRACE(OrvaMonetizationAdsNames::ToName(f));
    env->Configure(f, {"admob#A", "unity#C"}, {}, &singleTop);
    // The same fact would stop a banner pass of the strategy by config order. Here the pass still
    // returns an id.
    env->showState.BeginToShowMonetizationAds(f, OrvaMonetizationAdsAdCacheItem{f, P::admob, "Z"});
    EXPECT_EQ(env->Pass(f, &singleTop), (std::vector<std::string>{"admob:A"}));
    env->requestState.OnBeginRequest(f, P::admob, "A");
    EXPECT_TRUE(env->Pass(f, &singleTop).empty());
  }
}

TEST_F(StrategyTest, ScanEventsAndPlacementOrder) {
  env->Configure(F::video, {"admob#ca-app-pub-1234/98765", "unity#rv1", "fb_an#12345"}, {{P::admob, 2}});
  // Drops whatever Configure caused to be recorded, so that the comparison below sees the scans
  // alone.
  env->tracker->lines.clear();
  env->Pass(F::video);
  env->requestState.OnBeginRequest(F::video, P::admob, "ca-app-pub-1234/98765");
  env->requestState.OnBeginRequest(F::video, P::unity, "rv1");
  env->requestState.OnBeginRequest(F::video, P::fb_an, "12345");
  env->Pass(F::video);
  // Each pass sends one scan, even when nothing can be picked: the second has an empty list, as
  // the three ids are in flight. An entry is the platform, "-~", the id and a comma, and the admob
  // id is cut to the part after its slash.
  EXPECT_EQ(env->tracker->lines,
            (std::vector<std::string>{"scan video [admob-~98765],[unity-~rv1],[fb_an-~12345],", "scan video "}));
  EXPECT_EQ(env->byConfigOrder.GetPlacementIdOrder(F::video, kGlobal, "rv1"), 2);
  EXPECT_EQ(env->byConfigOrder.GetPlacementIdOrder(F::video, kGlobal, "nope"), 0);
  EXPECT_EQ(env->byConfigOrder.GetPlacementIdOrder(F::banner, kGlobal, "rv1"), 0);  // format not configured

  // A format without ids gives nothing and sends no scan.
  env->Configure(F::interstitials, {});
  env->tracker->lines.clear();
  EXPECT_TRUE(env->Pass(F::interstitials).empty());
  // Native was never configured, while interstitials have a model with an empty list. Both count
  // as having no ids.
  EXPECT_TRUE(env->Pass(F::native).empty());
  EXPECT_TRUE(env->tracker->lines.empty());
}

TEST_F(StrategyTest, CanRequestTestsInOrder) {
  env->Configure(F::video, {"admob#A#1"});
  // Matches the configured text "admob#A#1": cap 1 and first in the order.
  OrvaMonetizationAdsPlacementIdModel a{P::admob, "A", 1, 1};
  EXPECT_TRUE(env->byConfigOrder.CanRequest(F::video, kGlobal, a));
  // A cool-down that has run out is noticed (and stored) by CanRequest's state read.
  env->requestState.OnFinishRequest(F::video, P::admob, "A", false, "x");
  env->now += 90;
  // Counting reads the stored states and does not expire them, so A still counts as cooling down
  // after its 90 seconds are over.
  EXPECT_EQ(env->requestState.GetCountsWithRequestState(F::video, PlacementIDState::CalmDown), 1);
  EXPECT_TRUE(env->byConfigOrder.CanRequest(F::video, kGlobal, a));
  EXPECT_EQ(env->requestState.GetCountsWithRequestState(F::video, PlacementIDState::CalmDown), 0);
  env->cache.CacheReadyMonetizationAds(F::video, P::admob, "A");
  // A is idle again, so the refusal comes from its being cached.
  EXPECT_FALSE(env->byConfigOrder.CanRequest(F::video, kGlobal, a));
  OrvaMonetizationAdsPlacementIdModel other{P::ironsource, "I", 1, 2};
  EXPECT_FALSE(env->byConfigOrder.CanRequest(F::video, kGlobal, other));  // no adapter
}

}  // namespace
