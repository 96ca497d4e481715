/*
 * Checks the state kept for each format, platform and placement id: requesting, idle, cooling
 * down, disabled or black-listed. Tests feed begin, finish and play-failed reports into one
 * OrvaMonetizationAdsRequestState and compare the stored states, counters and limits. Time comes
 * from a fake clock, because a cool-down ends by elapsed time and is turned to idle when State()
 * is read, while Item() and the counts show what is stored. Config() is called for a format before
 * its limits matter. The last test covers the concurrency limits, which are asked of the
 * registered adapter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "ads/OrvaMonetizationAdsRequestState.h"
#include "tests/ads/ScriptedAdTurk.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;
using S = PlacementIDState;

// Each test gets its own state object and a clock starting at 1000. The clock function and the
// adapter registry are shared by the whole process, so TearDown resets both.
class OrvaMonetizationAdsRequestStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this, so it must be removed before the fixture is destroyed. Changing
    // now is enough to move time.
    OrvaMonetizationAdsClock::SetRealtimeForTesting([this] { return now; });
  }
  void TearDown() override {
    OrvaMonetizationAdsClock::SetRealtimeForTesting(nullptr);
    OrvaAdTurkBuilder::ResetForTesting();
  }

  // Runs `steps`: "begin", "ok", "fail", "play_failed", "wait N" (seconds), "at N"
  // (seconds after the first step), "state" (a State read); returns the stored state
  // after each step.
  std::vector<S> Run(const std::vector<std::string>& steps, const std::string& id = "A") {
    // Kept for "at N", which is absolute within one call, while "wait N" adds to the current time.
    // With a start of 1000, "at 9.99" followed by "at 10" ends at 1010, not 1019.99.
    const double start = now;
    std::vector<S> out;
    for (const std::string& step : steps) {
      if (step == "begin") state.OnBeginRequest(F::video, P::admob, id);
      if (step == "ok") state.OnFinishRequest(F::video, P::admob, id, true, "");
      if (step == "fail") state.OnFinishRequest(F::video, P::admob, id, false, "no fill");
      if (step == "play_failed") state.OnPlayFailed(F::video, P::admob, id);
      // rfind with position 0 is a prefix test, and substr(5) skips the five characters of "wait "
      // to leave the number.
      if (step.rfind("wait ", 0) == 0) now += std::stod(step.substr(5));
      if (step.rfind("at ", 0) == 0) now = start + std::stod(step.substr(3));
      if (step == "state") state.State(F::video, P::admob, id);
      // Item() returns the stored state without applying expiry, so a cool-down that has run out
      // still shows until a "state" step reads it. Time steps record a state too, which keeps one
      // entry per step.
      out.push_back(state.Item(F::video, P::admob, id).requestState);
    }
    return out;
  }

  double now = 1000;
  // Lives for the whole test, so a second Run with the same id continues with the counters of the
  // first.
  OrvaMonetizationAdsRequestState state;
};

TEST_F(OrvaMonetizationAdsRequestStateTest, TransitionsWithDefaults) {
  // Empty settings select the defaults: a cool-down of 90 seconds, 5 failures in a row, 15
  // failures in total.
  state.Config(F::video, {});
  struct Row {
    const char* what;
    std::vector<std::string> steps;
    std::vector<S> states;
  };
  // Each row needs as many states as steps. The pair at 89.9 and 90 shows that the limit is
  // inclusive: a read after exactly 90 seconds already gives Idle.
  const std::vector<Row> rows = {
      {"begin then load", {"begin", "ok"}, {S::Requesting, S::Idle}},
      {"failure cools down", {"begin", "fail"}, {S::Requesting, S::CalmDown}},
      {"fifth failure in a row disables",
       {"fail", "fail", "fail", "fail", "fail"},
       {S::CalmDown, S::CalmDown, S::CalmDown, S::CalmDown, S::Disable}},
      {"success in between restarts the run",
       {"fail", "fail", "fail", "fail", "ok", "fail", "fail", "fail", "fail"},
       {S::CalmDown, S::CalmDown, S::CalmDown, S::CalmDown, S::Idle, S::CalmDown, S::CalmDown, S::CalmDown,
        S::CalmDown}},
      {"a success brings a disabled id back",
       {"fail", "fail", "fail", "fail", "fail", "ok"},
       {S::CalmDown, S::CalmDown, S::CalmDown, S::CalmDown, S::Disable, S::Idle}},
      {"show failure black-lists", {"begin", "ok", "play_failed"}, {S::Requesting, S::Idle, S::BlackList}},
      {"a success leaves the black list", {"play_failed", "ok"}, {S::BlackList, S::Idle}},
      {"cool-down expires on a read at 90 s",
       {"fail", "at 89.9", "state", "at 90", "state"},
       {S::CalmDown, S::CalmDown, S::CalmDown, S::CalmDown, S::Idle}},
      {"an expired cool-down is stored as such until read", {"fail", "wait 500"}, {S::CalmDown, S::CalmDown}},
      {"a disabled id stays off",
       {"fail", "fail", "fail", "fail", "fail", "wait 10000", "state"},
       {S::CalmDown, S::CalmDown, S::CalmDown, S::CalmDown, S::Disable, S::Disable, S::Disable}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // All rows share one state object, so each gets an id of its own ("id0", "id1" and so on) to
    // start with fresh counters. The clock is not set back between rows, which is why "at N"
    // counts from the start of the run.
    EXPECT_EQ(Run(row.steps, "id" + std::to_string(n++)), row.states);
  }
}

TEST_F(OrvaMonetizationAdsRequestStateTest, CountersAndFailTime) {
  state.Config(F::video, {});
  Run({"fail", "fail", "wait 3", "fail"});
  OrvaMonetizationAdsRequestItem item = state.Item(F::video, P::admob, "A");
  EXPECT_EQ(item.continuousFailedTimes, 3);
  EXPECT_EQ(item.totalFailTimes, 3);
  // The last failure comes after "wait 3", so its time is 1000 + 3. The earlier two were at 1000
  // and are overwritten.
  EXPECT_DOUBLE_EQ(item.lastFailTime, 1003);
  // A success clears the run of failures and the fail time but leaves the total, which is why an
  // id can still reach the total limit later.
  Run({"ok"});
  item = state.Item(F::video, P::admob, "A");
  EXPECT_EQ(item.continuousFailedTimes, 0);
  EXPECT_EQ(item.totalFailTimes, 3);
  EXPECT_EQ(item.lastFailTime, 0);
  EXPECT_EQ(item.adsFormat, F::video);
  EXPECT_EQ(item.platform, P::admob);
  EXPECT_EQ(item.placementId, "A");
}

TEST_F(OrvaMonetizationAdsRequestStateTest, TotalLimitDisablesAtFifteen) {
  state.Config(F::video, {});
  std::vector<std::string> steps;
  for (int round = 0; round < 3; ++round) {
    // Four failures and a success stay below the limit of 5 in a row, so three rounds give 12
    // failures without disabling the id. The last three are also too few in a row, so the Disable
    // at the end can come from the total of 15 alone.
    for (int i = 0; i < 4; ++i) steps.push_back("fail");
    steps.push_back("ok");
  }
  steps.insert(steps.end(), {"fail", "fail", "fail"});  // failures 13, 14, 15
  std::vector<S> got = Run(steps);
  EXPECT_EQ(got[got.size() - 3], S::CalmDown);
  EXPECT_EQ(got[got.size() - 2], S::CalmDown);
  EXPECT_EQ(got.back(), S::Disable);
  EXPECT_EQ(state.Item(F::video, P::admob, "A").totalFailTimes, 15);
}

TEST_F(OrvaMonetizationAdsRequestStateTest, ConfiguredLimitsOverrideTheDefaults) {
  OrvaMonetizationAdsInitializationSDKModels sdks;
  sdks.admob = OrvaMonetizationAdsInitializationSDK{};
  sdks.admob->id_failure_retry_interval = 10;
  sdks.admob->id_max_continous_failure_count = 2;
  sdks.admob->id_max_failure_count = 3;
  sdks.facebook = OrvaMonetizationAdsInitializationSDK{};
  sdks.facebook->id_failure_retry_interval = -5;  // 0 or less keeps the default
  state.Config(F::video, sdks);
  EXPECT_EQ(state.getFailedRetryInterval(F::video, P::admob), 10);
  EXPECT_EQ(state.getMaxContinoursFailTimes(F::video, P::admob), 2);
  EXPECT_EQ(state.getMaxTotalFailTimes(F::video, P::admob), 3);
  // Platform fb_an takes its settings from the facebook field. The interval of -5 set there is
  // ignored and the default of 90 stays.
  EXPECT_EQ(state.getFailedRetryInterval(F::video, P::fb_an), 90);
  EXPECT_EQ(state.getMaxContinoursFailTimes(F::video, P::unity), 5);
  EXPECT_EQ(state.getMaxTotalFailTimes(F::interstitials, P::admob), 15);  // other format: defaults

  // The expired cool-down returns the id to Idle but does not reset the run of failures. The next
  // failure is therefore the second in a row, which meets the configured limit of 2.
  EXPECT_EQ(Run({"fail", "at 9.99", "state", "at 10", "state", "fail"}),
            (std::vector<S>{S::CalmDown, S::CalmDown, S::CalmDown, S::CalmDown, S::Idle, S::Disable}));
  // The success between the two failures restarts the run, so the second one is again the first in
  // a row and only cools down.
  EXPECT_EQ(Run({"fail", "ok", "fail"}, "B"), (std::vector<S>{S::CalmDown, S::Idle, S::CalmDown}));
  EXPECT_EQ(Run({"wait 10", "state", "fail"}, "B"), (std::vector<S>{S::CalmDown, S::Idle, S::Disable}));  // 3 in all
}

TEST_F(OrvaMonetizationAdsRequestStateTest, ReconfigurationKeepsItemsAndEmptyIdsChangeNothing) {
  state.Config(F::video, {});
  Run({"begin"});
  // Configuring the same format again must not drop a request in flight, or the id would look free
  // and could be requested twice.
  state.Config(F::video, {});
  EXPECT_EQ(state.State(F::video, P::admob, "A"), S::Requesting);

  state.OnFinishRequest(F::video, P::admob, "", false, "x");
  state.OnFinishRequest(F::video, P::admob, "", true, "");
  // Neither the failed nor the successful finish with an empty id left an item behind. The one
  // Requesting item is still "A".
  EXPECT_EQ(state.GetCountsWithRequestState(F::video, S::CalmDown), 0);
  EXPECT_EQ(state.GetCountsWithRequestState(F::video, S::Requesting), 1);
}

TEST_F(OrvaMonetizationAdsRequestStateTest, CountsByFormatPlatformAndState) {
  state.Config(F::video, {});
  state.Config(F::interstitials, {});
  state.OnBeginRequest(F::video, P::admob, "A");
  state.OnBeginRequest(F::video, P::admob, "B");
  state.OnBeginRequest(F::video, P::unity, "C");
  state.OnBeginRequest(F::interstitials, P::admob, "A");
  // "D" was never begun. A finish report alone is enough to create its item, here in CalmDown.
  state.OnFinishRequest(F::video, P::unity, "D", false, "");
  // A and B on admob plus C on unity. D is cooling down, and the interstitial A belongs to another
  // format.
  EXPECT_EQ(state.GetCountsWithRequestState(F::video, S::Requesting), 3);
  EXPECT_EQ(state.GetCountsWithPlatformAndState(F::video, P::admob, S::Requesting), 2);
  EXPECT_EQ(state.GetCountsWithPlatformAndState(F::video, P::unity, S::CalmDown), 1);
  EXPECT_EQ(state.GetCountsWithRequestState(F::interstitials, S::Requesting), 1);
  EXPECT_EQ(state.GetCountsWithRequestState(F::banner, S::Requesting), 0);
  // State keys keep the same id on two networks apart.
  EXPECT_EQ(OrvaMonetizationAdsRequestState::StateKey(P::ironsource, "ABC"), "ironsource_ABC");
  // "A" is requesting on admob, yet on unity it has never been reported and so reads as Idle.
  EXPECT_EQ(state.State(F::video, P::unity, "A"), S::Idle);
}

TEST_F(OrvaMonetizationAdsRequestStateTest, ConcurrencyLimitsComeFromTheAdapter) {
  // With no adapter registered, one placement may be held at a time and requests in flight have no
  // limit of their own.
  EXPECT_EQ(state.getMaxConcurrentPlacementNumber(F::video, P::admob), 1);
  EXPECT_EQ(state.getMaxRequestConcurrentPlacementNumber(F::video, P::admob), INT_MAX);

  auto turk = std::make_unique<ScriptedAdTurk>(P::applovin);
  turk->requestLimits = {{F::video, 1}};
  // Taken before the pointer is moved into the builder. The builder then owns the adapter, so the
  // reference holds until ResetForTesting in TearDown.
  ScriptedAdTurk& applovin = *turk;
  OrvaAdTurkBuilder::Instance().RegisterTurk(std::move(turk));
  OrvaMonetizationAdsInitializationSDK settings;
  settings.max_concurrent_placement_number = 3;
  // The adapter learns the limit of 3 for this format here, while the request limit of 1 comes
  // from its own requestLimits.
  applovin.InitMonetizationAds(F::video, &settings, {"Z"});
  EXPECT_EQ(state.getMaxConcurrentPlacementNumber(F::video, P::applovin), 3);
  EXPECT_EQ(state.getMaxRequestConcurrentPlacementNumber(F::video, P::applovin), 1);
  EXPECT_EQ(state.getMaxConcurrentPlacementNumber(F::banner, P::applovin), 1);  // format not set up: at least 1
  EXPECT_EQ(state.getMaxRequestConcurrentPlacementNumber(F::banner, P::applovin), INT_MAX);
}

}  // namespace
