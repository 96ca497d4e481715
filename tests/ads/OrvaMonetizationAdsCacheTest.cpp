/*
 * Exercises the store of loaded ads together with its show caps, on a clock the tests move by
 * hand. Config seeds a cap for each configured id, caching an ad is refused once the cap is used
 * up, taking an ad removes it, and showing it lowers the cap. Caps are seeded anew when the reset
 * interval has passed and a cap is asked for. The cache also sends mediation events when ads come
 * in or are taken, and the recording tracker keeps them for comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ads/OrvaMonetizationAdsCache.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "engine/util/Log.h"
#include "tests/ads/RecordingEventTracker.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;
constexpr OrvaMonetizationAdsPlacementKey kGlobal = OrvaMonetizationAdsPlacementKey::global;

// Wraps the ids in a list of one placement model whose other fields keep their defaults. An id is
// written as network, id, cap and place in the order.
std::vector<OrvaMonetizationAdsPlacementModel> Models(std::vector<OrvaMonetizationAdsPlacementIdModel> ids) {
  OrvaMonetizationAdsPlacementModel m;
  m.placementIdModels = std::move(ids);
  return {m};
}

// Replaces the clock and the event tracker, both of them global, for the length of one test.
class OrvaMonetizationAdsCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OrvaMonetizationAdsClock::SetRealtimeForTesting([this] { return now; });
    tracker = std::make_shared<RecordingEventTracker>();
    IOrvaMonetizationAdsEventTracker::Install(tracker);
  }
  void TearDown() override {
    // The installed clock reads now through this fixture, so it has to be removed before the
    // fixture is destroyed.
    OrvaMonetizationAdsClock::SetRealtimeForTesting(nullptr);
    IOrvaMonetizationAdsEventTracker::Install(nullptr);
  }

  // Load then show, as the dispatcher does: true when the load was cached and shown.
  bool LoadAndShow(F f, P p, const std::string& id) {
    // A capped id is silently not cached here, and the take that follows then finds nothing, which
    // is how the false comes about. The cap goes down in OnShowMonetizationAds and not in the
    // take, so an ad taken but not shown costs nothing.
    cache.CacheReadyMonetizationAds(f, p, id);
    if (!cache.TakeMonetizationAds(f, p, id, kGlobal)) return false;
    cache.OnShowMonetizationAds(f, kGlobal, p, id);
    return true;
  }

  // Seconds. Starting above zero leaves room for a launch time that lies before it.
  double now = 50;
  std::shared_ptr<RecordingEventTracker> tracker;
  OrvaMonetizationAdsCache cache;
};

TEST_F(OrvaMonetizationAdsCacheTest, Keys) {
  EXPECT_EQ(OrvaMonetizationAdsCache::CacheKey(P::admob, "X"), "admob_X");
  // An empty id still gets a usable key, with a fixed text in place of the id.
  EXPECT_EQ(OrvaMonetizationAdsCache::CacheKey(P::fb_an, ""), "fb_an_missed_placement");
  EXPECT_EQ(OrvaMonetizationAdsCache::CapKey(F::video, kGlobal, P::admob, "X"), "video_global_admob_X");
  EXPECT_EQ(OrvaMonetizationAdsCache::CapKey(F::interstitials, kGlobal, P::bytedance_union, "7"),
            "interstitials_global_bytedance_union_7");
}

TEST_F(OrvaMonetizationAdsCacheTest, CapOfTwoAndItsReset) {
  // A cap of 2 for X, and 0 as the interval, which leaves the default of 1800 s in force.
  cache.Config(F::video, Models({{P::admob, "X", 2, 1}}), 0);
  EXPECT_DOUBLE_EQ(cache.CapResetInterval(), 1800);
  EXPECT_EQ(cache.CapValue("video_global_admob_X"), 2);
  EXPECT_TRUE(LoadAndShow(F::video, P::admob, "X"));
  EXPECT_FALSE(cache.IsCapReached(F::video, kGlobal, P::admob, "X"));
  EXPECT_TRUE(LoadAndShow(F::video, P::admob, "X"));
  // Two shows took the cap from 2 to 1 to 0.
  EXPECT_EQ(cache.CapValue("video_global_admob_X"), 0);
  EXPECT_TRUE(cache.IsCapReached(F::video, kGlobal, P::admob, "X"));
  cache.CacheReadyMonetizationAds(F::video, P::admob, "X");
  EXPECT_FALSE(cache.HasCacheAtPlacementId(F::video, P::admob, "X"));  // capped: not cached

  // Half a second short of the interval. The reset comes at exactly 1800 s, so the limit itself
  // counts as passed.
  now += 1799.5;
  EXPECT_TRUE(cache.IsCapReached(F::video, kGlobal, P::admob, "X"));
  now += 0.5;  // 1800 s after the configuration's reset
  // Asking IsCapReached is what seeds the caps again, so it stands before the check of the cap's
  // value.
  EXPECT_FALSE(cache.IsCapReached(F::video, kGlobal, P::admob, "X"));
  EXPECT_EQ(cache.CapValue("video_global_admob_X"), 2);
  cache.CacheReadyMonetizationAds(F::video, P::admob, "X");
  EXPECT_TRUE(cache.HasCacheAtPlacementId(F::video, P::admob, "X"));
}

TEST_F(OrvaMonetizationAdsCacheTest, ResetIntervalFromConfiguration) {
  struct Row {
    int configured;
    double expected;
  };
  // Applied in order: the last positive value wins.
  const std::vector<Row> rows = {{0, 1800}, {-5, 1800}, {600, 600}, {0, 600}, {-1, 600}, {120, 120}};
  // One cache goes through all the rows, so their order is part of the test: a configured 0 gives
  // 1800 in the first row but 600 after the third.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.configured);
    cache.Config(F::video, Models({{P::admob, "X", 1, 1}}), row.configured);
    EXPECT_DOUBLE_EQ(cache.CapResetInterval(), row.expected);
  }
  cache.Config(F::interstitials, Models({{P::admob, "Y", 1, 1}}), 0);
  EXPECT_DOUBLE_EQ(cache.CapResetInterval(), 120);  // one interval for all formats
}

TEST_F(OrvaMonetizationAdsCacheTest, TwoFormatsShareOneResetClock) {
  cache.Config(F::video, Models({{P::admob, "V", 1, 1}}), 100);
  cache.Config(F::interstitials, Models({{P::admob, "I", 1, 1}}), 100);
  ASSERT_TRUE(LoadAndShow(F::video, P::admob, "V"));
  ASSERT_TRUE(LoadAndShow(F::interstitials, P::admob, "I"));

  now += 100;
  EXPECT_FALSE(cache.IsCapReached(F::video, kGlobal, P::admob, "V"));  // re-seeds video, restarts the clock
  EXPECT_EQ(cache.CapValue("interstitials_global_admob_I"), 0);
  EXPECT_TRUE(cache.IsCapReached(F::interstitials, kGlobal, P::admob, "I"));
  // The clock started again at 150 when the video cap was asked for, so interstitials wait until
  // 250: at 249 they are still capped, at 250 they open. A format can thus wait almost twice the
  // interval.
  now += 99;
  EXPECT_TRUE(cache.IsCapReached(F::interstitials, kGlobal, P::admob, "I"));
  now += 1;
  EXPECT_FALSE(cache.IsCapReached(F::interstitials, kGlobal, P::admob, "I"));
}

// An id counts as capped when at least one cap key contains it and all such keys are at zero.
// Asking for 123 looks at three entries, video 123, video 1234 and interstitial 123, so one of
// them with a show left keeps it open. Asking for 1234 finds a single entry, and 999 finds none.
TEST_F(OrvaMonetizationAdsCacheTest, CapsMatchBySubstring) {
  struct Row {
    const char* what;
    std::vector<std::string> spent;  // "format id" pairs used up before the test
    F format;
    const char* id;
    bool capped;
  };
  // Configured: video 123 and 1234 on admob, interstitial 123 on unity, each cap 1.
  const std::vector<Row> rows = {
      {"nothing spent", {}, F::video, "123", false},
      {"123 spent, but 1234 also contains it", {"video 123"}, F::video, "123", false},
      {"123 and 1234 spent, interstitial 123 still open", {"video 123", "video 1234"}, F::video, "123", false},
      {"every entry containing 123 spent", {"video 123", "video 1234", "interstitials 123"}, F::video, "123", true},
      {"1234 alone is matched only by its own entry", {"video 1234"}, F::video, "1234", true},
      {"an id outside the configuration is never capped", {}, F::video, "999", false},
      {"the format argument does not narrow the match", {"video 1234"}, F::interstitials, "1234", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new cache for each row, so shows spent in one row do not count in the next.
    OrvaMonetizationAdsCache c;
    c.Config(F::video, Models({{P::admob, "123", 1, 1}, {P::admob, "1234", 1, 2}}), 0);
    c.Config(F::interstitials, Models({{P::unity, "123", 1, 1}}), 0);
    for (const std::string& s : row.spent) {
      // Splits "video 123" at the space into format and id.
      bool video = s.rfind("video ", 0) == 0;
      std::string id = s.substr(s.find(' ') + 1);
      // One show uses up a cap of 1, and no load is needed first. The network is chosen to match
      // the configuration above, because the cap key contains it and another one would leave the
      // configured cap untouched.
      c.OnShowMonetizationAds(video ? F::video : F::interstitials, kGlobal, video ? P::admob : P::unity, id);
    }
    EXPECT_EQ(c.IsCapReached(row.format, kGlobal, P::admob, row.id), row.capped);
  }
}

TEST_F(OrvaMonetizationAdsCacheTest, EmptyIdsAreAcceptedWithWarnings) {
  cache.Config(F::video, Models({{P::admob, "X", 1, 1}}), 0);
  engine::LogCapture log;
  EXPECT_FALSE(cache.IsCapReached(F::video, kGlobal, P::admob, ""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "【OrvaAdLog:videoStrategy】:video about to confirm admob cap reached , but the placement "
                           "id is empty"));
  // Unity with an empty id is not refused: the ad is stored, and asking again with the same empty
  // id finds it.
  cache.CacheReadyMonetizationAds(F::video, P::unity, "");
  EXPECT_TRUE(log.ContainsText("about to cache unity ad, but the placement id is empty"));
  EXPECT_TRUE(cache.HasCacheAtPlacementId(F::video, P::unity, ""));
  EXPECT_EQ(cache.GetCacheCount(F::video), 1);
}

TEST_F(OrvaMonetizationAdsCacheTest, OneItemPerKeyInInsertionOrder) {
  // Caps of 5 keep the limits out of this test.
  cache.Config(F::video, Models({{P::admob, "A", 5, 1}, {P::unity, "B", 5, 2}}), 0);
  cache.CacheReadyMonetizationAds(F::video, P::unity, "B");
  cache.CacheReadyMonetizationAds(F::video, P::admob, "A");
  // B is cached already, so this adds nothing and B keeps its place at the front. The count of 3
  // is B, A and C.
  cache.CacheReadyMonetizationAds(F::video, P::unity, "B");
  cache.CacheReadyMonetizationAds(F::video, P::unity, "C");  // outside the configuration: cached all the same
  EXPECT_EQ(cache.GetCacheCount(F::video), 3);
  EXPECT_EQ(cache.GetCachedCountInPlatform(F::video, P::unity), 2);
  EXPECT_EQ(cache.GetCacheCount(F::interstitials), 0);
  EXPECT_TRUE(cache.HasCacheAtPlacementKey(F::video, kGlobal));
  EXPECT_FALSE(cache.HasCacheAtPlacementKey(F::interstitials, kGlobal));

  OrvaMonetizationAdsAdCacheItem b{F::video, P::unity, "B"};
  EXPECT_EQ(cache.GetAnyMonetizationAds(F::video, kGlobal), b);  // oldest first
  EXPECT_EQ(cache.GetMonetizationAds(F::video, P::admob, "A", kGlobal)->placementId, "A");
  EXPECT_EQ(cache.GetCacheCount(F::video), 3);  // gets do not remove
  EXPECT_EQ(cache.TakeAnyMonetizationAds(F::video, kGlobal), b);
  EXPECT_EQ(cache.TakeAnyMonetizationAds(F::video, kGlobal)->placementId, "A");
  EXPECT_FALSE(cache.TakeMonetizationAds(F::video, P::admob, "A", kGlobal));
  EXPECT_FALSE(cache.HasCacheAtPlacementKey(F::video, kGlobal));  // C is not an id of the key's model
  // With B and A taken, C is left: it counts for the format as a whole but not for the key.
  EXPECT_TRUE(cache.HasCache(F::video));
}

TEST_F(OrvaMonetizationAdsCacheTest, MediationRequestAndFillEvents) {
  tracker->internalEnabled = true;
  tracker->launchTime = 20;
  cache.Config(F::video, Models({{P::admob, "A", 5, 1}, {P::admob, "B", 5, 2}}), 0);

  cache.mMarkMediationRequest(F::video, false);  // the first pass
  cache.CacheReadyMonetizationAds(F::video, P::admob, "A");
  cache.CacheReadyMonetizationAds(F::video, P::admob, "B");     // map not empty: no fill
  // Taking A leaves B behind, so the mediation can still serve an ad and a fill follows the
  // request.
  cache.TakeMonetizationAds(F::video, P::admob, "A", kGlobal);  // one remains: request, fill
  cache.TakeMonetizationAds(F::video, P::admob, "B", kGlobal);  // last one: request only
  cache.TakeMonetizationAds(F::video, P::admob, "B", kGlobal);  // nothing taken: nothing sent
  // Line by line: the request of the first pass, the fill when A came into the empty cache, the
  // request and fill for taking A, and the request for taking B.
  EXPECT_EQ(tracker->lines, (std::vector<std::string>{"mediation_request video", "record mediation_fill video",
                                                      "mediation_request video", "record mediation_fill video",
                                                      "mediation_request video"}));
  ASSERT_EQ(tracker->records.size(), 2u);
  EXPECT_EQ(tracker->records[0].event_name, "mediation_fill");
  EXPECT_EQ(tracker->records[0].ad_format, "video");
  EXPECT_EQ(tracker->records[0].ms_interval_since_sdk_launch, 30000);  // (50 - 20) s
  // The time is checked for its shape alone: date, T, time with three digits of milliseconds, and
  // a closing Z.
  EXPECT_TRUE(std::regex_match(tracker->records[0].time, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")))
      << tracker->records[0].time;
}

TEST_F(OrvaMonetizationAdsCacheTest, FillRecordsNeedAnInitializedAndEnabledEventSdk) {
  struct Row {
    bool initialized, enabled;
    size_t records;
  };
  for (const Row& row : std::vector<Row>{{true, true, 1}, {true, false, 0}, {false, true, 0}}) {
    tracker->initialized = row.initialized;
    tracker->internalEnabled = row.enabled;
    tracker->records.clear();
    // The cache must be new in each row. A fill is recorded when an ad enters an empty cache, so a
    // cache kept from the row before would record nothing whatever the flags say.
    OrvaMonetizationAdsCache c;
    c.CacheReadyMonetizationAds(F::banner, P::admob, "A");
    EXPECT_EQ(tracker->records.size(), row.records);
  }
}

}  // namespace
