/*
 * Drives the ads manager through its video, interstitial and banner facades, with scripted
 * adapters in place of the ad networks. A test adds adapters, starts a format with a
 * configuration, then plays the network's part with calls such as Fill, Fail and Close. Reactions
 * are read from the adapters' recorded calls, the tracker's lines and the handlers' text. Adapters
 * are added before the start, because the start already runs a request pass. Manager and facades
 * are singletons, so a test that needs a second beginning calls ResetMediation, along with
 * RestartEngine where stored preferences matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/OrvaMonetizationAdsManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "tests/ads/AdsTestFixture.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;

// Adds shorthand for the singletons and a text log of handler calls, so that a whole sequence of
// callbacks can be compared as one list of strings, order included.
class OrvaMonetizationAdsManagerTest : public AdsTestFixture {
 protected:
  // This and video() ask Instance() at each use, so the fixture holds no reference of its own
  // across a ResetMediation.
  OrvaMonetizationAdsManager& manager() { return OrvaMonetizationAdsManager::Instance(); }
  OrvaVideoAdHelper& video() { return OrvaVideoAdHelper::Instance(); }

  // Records the video facade's handler calls as text.
  void RecordVideoHandlers() {
    // The handlers write through this, so they must not run after the test object is gone. The
    // error is put in quotes to keep an empty one visible: a good play reads "will_play admob
    // global A ''".
    video().SetVideoWillPlayHandler([this](P p, const std::string& key, const std::string& id, const std::string& e) {
      handlerCalls.push_back("will_play " + OrvaMonetizationAdsNames::ToName(p) + " " + key + " " + id + " '" + e +
                             "'");
    });
    video().SetVideoDidImpressionHandler([this](P p, const std::string& key, const std::string& id) {
      handlerCalls.push_back("impression " + OrvaMonetizationAdsNames::ToName(p) + " " + key + " " + id);
    });
    video().SetVideoDidClickHandler([this](P p, const std::string& key, const std::string& id) {
      handlerCalls.push_back("click " + OrvaMonetizationAdsNames::ToName(p) + " " + key + " " + id);
    });
    video().SetVideoDidFinishHandler([this](P p, const std::string& key, const std::string& id, bool reward) {
      handlerCalls.push_back("finish " + OrvaMonetizationAdsNames::ToName(p) + " " + key + " " + id + " " +
                             (reward ? "reward" : "no reward"));
    });
  }

  // Filled in call order. Tests that check one step at a time clear it before the step.
  std::vector<std::string> handlerCalls;
};

// The configuration is stored as JSON under a key that begins with the format's name, and a later
// start without a configuration falls back to that copy.
TEST_F(OrvaMonetizationAdsManagerTest, ConfigurationIsSavedAndServesAStartWithout) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  // An entry reads platform#id#cap, so A may be shown twice; B leaves its cap out.
  auto model = Config({"admob#A#2", "admob#B"});
  model.internalEventPercentage = 30;
  video().StartWithConfigure(model);
  // Just A is requested although B is configured as well: the pass starts one load for admob here
  // and leaves B for later.
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"load video A"}));
  std::string saved = engine().prefs().GetString("video_orva_monetization_ads_local_saved_config_key");
  auto back = OrvaMonetizationAdsInitializationModel::FromJsonText(saved);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, model);
  EXPECT_TRUE(std::filesystem::exists(engine().prefs().file()));  // flushed

  // Both resets are needed: after them the ids A and B can reach the new adapter only by way of
  // the stored preferences.
  RestartEngine();
  ResetMediation();
  // The adapter has to be added again after the reset. From here on the test looks at this one and
  // no longer at the earlier admob.
  ScriptedAdTurk& again = AddTurk(P::admob);
  video().StartWithConfigure(std::nullopt);
  EXPECT_EQ(again.calls, (std::vector<std::string>{"load video A"}));
  EXPECT_EQ(again.InitIds(F::video), (std::vector<std::string>{"A", "B"}));
  const OrvaMonetizationAdsInitializationModel* used = manager().GetMonetizationInitializationConfig(F::video);
  ASSERT_NE(used, nullptr);
  ASSERT_EQ(used->placementModels[0].placementIdModels.size(), 2u);
  EXPECT_EQ(used->placementModels[0].placementIdModels[1].placementOrder, 2);
  EXPECT_EQ(used->internalEventPercentage, 30);
  // Another format has no saved copy of its own.
  EXPECT_EQ(engine().prefs().GetString("interstitials_orva_monetization_ads_local_saved_config_key"), "");
}

TEST_F(OrvaMonetizationAdsManagerTest, NoConfigurationAndNoSavedCopy) {
  AddTurk(P::admob);
  // Must exist before the start, because the count of three below includes the warnings logged
  // during it.
  engine::LogCapture log;
  video().StartWithConfigure(std::nullopt);
  // A registered adapter is not enough; without a configuration the format stays uninitialised and
  // the queries answer with false or an empty result.
  EXPECT_EQ(manager().Status(F::video), OrvaMonetizationAdsStatus::NotInitialize);
  EXPECT_FALSE(video().IsVideoReady("unlockpic", OrvaMonetizationAdsPlacementKey::global, false));
  EXPECT_FALSE(video().GetTopPriorityReadyAds(OrvaMonetizationAdsPlacementKey::global));
  // Configuration, the request pass and the query each warn.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "【OrvaAdLog:videoStrategy】:No video Config"));
  EXPECT_EQ(manager().GetMonetizationInitializationConfig(F::video), nullptr);
  // The first pass still counts a mediation request.
  EXPECT_EQ(tracker->With("mediation_request"), (std::vector<std::string>{"mediation_request video"}));
}

// Text that cannot be parsed is treated as no configuration, with an error instead of a crash, and
// the start does not overwrite or delete it.
TEST_F(OrvaMonetizationAdsManagerTest, AnUnreadableSavedCopyIsLoggedAndKept) {
  // The JSON breaks off inside the list, so parsing has to fail.
  engine().prefs().SetString("video_orva_monetization_ads_local_saved_config_key", "{\"SDKs\": [");
  engine::LogCapture log;
  video().StartWithConfigure(std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  // The message ends with the reader's own error, which begins with the path "config: ".
  EXPECT_TRUE(log.ContainsText("【OrvaAdLog:videoStrategy】:the saved config cannot be read, config: "));
  EXPECT_EQ(manager().GetMonetizationInitializationConfig(F::video), nullptr);
  EXPECT_EQ(engine().prefs().GetString("video_orva_monetization_ads_local_saved_config_key"), "{\"SDKs\": [");
}

// The order comes from the position in the list, counted from 1, so A gets 1 and B gets 2 whatever
// the input holds.
TEST_F(OrvaMonetizationAdsManagerTest, PlacementOrdersAreNumberedOnEveryConfiguration) {
  // "unity#A#2" gives cap 2, while "admob#B" has no third part and gets cap 1, as the checks below
  // show.
  std::optional<nlohmann::json> json = engine::ParseJson(R"({
    "sdk_config": {"unity": {}, "admob": {}},
    "placement_config": {"global": ["unity#A#2", "admob#B"]}})");
  auto model = OrvaVideoAdConfigConvert::toInitializationModel(OrvaClient::OrvaVideoAdsConfig::FromJson(*json));
  ASSERT_TRUE(model);
  model->placementModels[0].placementIdModels[0].placementOrder = 9;  // never taken from the input
  manager().ConfigMonetizationAds(F::video, model);
  const auto& ids = manager().GetMonetizationInitializationConfig(F::video)->placementModels[0].placementIdModels;
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].placementOrder, 1);
  EXPECT_EQ(ids[0].cap, 2);
  EXPECT_EQ(ids[1].placementOrder, 2);
  EXPECT_EQ(ids[1].cap, 1);
  // The strategy finds the same number by id, so the numbering has reached the dispatcher and not
  // just the stored model.
  EXPECT_EQ(
      manager().WorkDispatcher().Strategy().GetPlacementIdOrder(F::video, OrvaMonetizationAdsPlacementKey::global, "B"),
      2);
  EXPECT_EQ(tracker->version, "2.9.11.1");
}

// The decision to send internal events is drawn once and stored with the percentage it was drawn
// for. It is reused while that percentage stays the same and drawn anew when it changes. The
// stored state is 1 for sending, -1 for a refusal and 0 when no draw took place.
TEST_F(OrvaMonetizationAdsManagerTest, InternalEventSampling) {
  struct Row {
    const char* what;
    int storedPercentage;  // -1: nothing stored
    int storedState;
    int percentage;
    int expectedState;  // 2: the fresh draw decides
  };
  const std::vector<Row> rows = {
      {"fresh install at 0 never draws", -1, 0, 0, 0},
      {"fresh install at 100 always sends", -1, 0, 100, 1},
      {"the decision survives while the percentage stays", 30, 1, 30, 1},
      {"a refusal survives too", 30, -1, 30, -1},
      {"a changed percentage draws again", 30, 1, 55, 2},
      {"a change to 0 draws as well", 30, 1, 0, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row has to look like a new process, since sampling happens once per process.
    // Preferences are then emptied, or the row before would leave its decision behind.
    RestartEngine();
    ResetMediation();
    tracker->enableCalls.clear();
    engine().prefs().DeleteAll();
    if (row.storedPercentage >= 0) {
      engine().prefs().SetInt("orva_ad_internal_event_percentage", row.storedPercentage);
      engine().prefs().SetInt("orva_ad_internal_event_state_key", row.storedState);
    }
    // With the seed fixed, the draw made here and the one inside ConfigMonetizationAds come out
    // equal, so the expected state can be worked out without knowing the number.
    engine::Random::SetSeedSourceForTesting([] { return 1234u; });
    int draw = engine::Random::Range(0, 100);  // the draw the sampling makes with this seed
    // The comparison includes the percentage itself: at 55 a draw of 55 gives 1 and a draw of 56
    // gives -1. At 0 a draw of 0 still gives 1, which is why the last row is computed and not
    // written as -1.
    int expected = row.expectedState == 2 ? (draw <= row.percentage ? 1 : -1) : row.expectedState;

    auto model = Config({"admob#A"});
    model.internalEventPercentage = row.percentage;
    manager().ConfigMonetizationAds(F::video, model);
    engine::Random::SetSeedSourceForTesting(nullptr);

    EXPECT_EQ(engine().prefs().GetInt("orva_ad_internal_event_state_key"), expected);
    // Leaves out just the first row, where nothing was stored and the percentage given is 0.
    if (row.storedPercentage >= 0 || row.percentage != 0) {
      EXPECT_EQ(engine().prefs().GetInt("orva_ad_internal_event_percentage"), row.percentage);
    }
    // The tracker is told even when the answer is no; states 0 and -1 both arrive as false.
    EXPECT_EQ(tracker->enableCalls, (std::vector<bool>{expected > 0}));

    // Once per process: a later format's percentage changes nothing.
    auto other = Config({"admob#I"});
    // Picks a percentage that differs from the row's, for example 30 becomes 100 and 100 becomes
    // 0, so a second sampling would be a real change and would show up in enableCalls.
    other.internalEventPercentage = row.percentage == 100 ? 0 : 100;
    manager().ConfigMonetizationAds(F::interstitials, other);
    EXPECT_EQ(tracker->enableCalls.size(), 1u);
    EXPECT_EQ(engine().prefs().GetInt("orva_ad_internal_event_state_key"), expected);
  }
}

// The first configuration is the one chance for a launch event, whichever format it belongs to.
// Three configurations over two formats give a single line.
TEST_F(OrvaMonetizationAdsManagerTest, LaunchEventOnTheFirstConfigurationOnly) {
  tracker->internalEnabled = true;
  auto model = Config({"admob#A"});
  // At 100 a draw cannot exceed the percentage, so chance has no say in whether internal events
  // are on.
  model.internalEventPercentage = 100;
  manager().ConfigMonetizationAds(F::video, model);
  manager().ConfigMonetizationAds(F::interstitials, Config({"admob#I"}));
  manager().ConfigMonetizationAds(F::video, model);
  EXPECT_EQ(tracker->With("launch"), (std::vector<std::string>{"launch"}));

  ResetMediation();
  // Drops the launch line of the first half, so that the final check sees just what happens after
  // the reset.
  tracker->lines.clear();
  tracker->initialized = false;  // the event SDK is not up yet: no launch, and none later
  manager().ConfigMonetizationAds(F::video, model);
  tracker->initialized = true;
  manager().ConfigMonetizationAds(F::interstitials, Config({"admob#I"}));
  EXPECT_TRUE(tracker->With("launch").empty());
}

// A play blocks further plays of the format for five seconds, counted from its start, unless a
// close ends the block earlier.
TEST_F(OrvaMonetizationAdsManagerTest, PlayGuardOfFiveSeconds) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  auto model = Config({"admob#A#5", "admob#B#5", "admob#C#5"});
  // A cap of 5 keeps the ids from running out, and three concurrent placements let A, B and C be
  // loaded side by side, so each accepted play has a cached ad ready.
  Settings(model, P::admob).max_concurrent_placement_number = 3;
  video().StartWithConfigure(model);
  for (const char* id : {"A", "B", "C"}) admob.Fill(F::video, id);
  RecordVideoHandlers();

  struct Step {
    double gameTime;
    const char* action;  // "play" or "close"
    std::vector<std::string> handlers;
  };
  // The limit itself is free: at 104.9 only 4.9 s have passed and the play is refused, at 105 it
  // is accepted. The refused tries at 102 and 104.9 do not restart the five seconds. When no ad
  // was chosen, the handler gets platform count and id "dummy" as placeholders.
  const std::vector<Step> steps = {
      {100, "play", {"will_play admob global A ''"}},
      {102, "play", {"will_play count global dummy 'already a playing ad'"}},
      {104.9, "play", {"will_play count global dummy 'already a playing ad'"}},
      {105, "play", {"will_play admob global B ''"}},  // 5 s after the start, without a close
      {106, "close", {"finish admob global B reward"}},
      {106, "play", {"will_play admob global C ''"}},  // the close freed the guard
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.gameTime) + " " + step.action);
    // The guard reads game time, so setting gameNow is all it takes to move from step to step.
    gameNow = step.gameTime;
    handlerCalls.clear();
    // Wrapped in std::string because comparing two const char pointers would compare addresses,
    // not text.
    if (std::string(step.action) == "play") {
      video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);
    } else {
      // Reported for B, the ad shown last; A was never closed, yet its guard had already run out.
      admob.Close(F::video, true);
    }
    EXPECT_EQ(handlerCalls, step.handlers);
  }
  // Refused tries are tracked as well, with a wording that differs from the one the handler gets.
  // Five play steps give five lines; the close adds none.
  EXPECT_EQ(
      tracker->With("try_play"),
      (std::vector<std::string>{"try_play video unlockpic ok", "try_play video unlockpic there's already a ad playing",
                                "try_play video unlockpic there's already a ad playing", "try_play video unlockpic ok",
                                "try_play video unlockpic ok"}));
}

// The load of A is requested but never filled, so the cache is empty at play time. The caller
// still gets one will_play call with an error, and nothing is left marked as playing.
TEST_F(OrvaMonetizationAdsManagerTest, NothingPlayable) {
  AddTurk(P::admob);
  video().StartWithConfigure(Config({"admob#A"}));
  RecordVideoHandlers();
  std::vector<bool> readiness;
  video().AddVideoStatusUpdatingObserver([&](const std::string& key, bool ready) {
    EXPECT_EQ(key, "global");
    readiness.push_back(ready);
  });
  video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"will_play count global dummy 'did not find a playable ad'"}));
  EXPECT_EQ(readiness, (std::vector<bool>{false, false}));  // recomputed, then told once more
  EXPECT_FALSE(manager().IsPlaying(F::video));
  EXPECT_EQ(tracker->With("try_play"),
            (std::vector<std::string>{"try_play video unlockpic did not find a playable ad"}));
  // The guard is free at once.
  handlerCalls.clear();
  video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);
  EXPECT_EQ(handlerCalls.size(), 1u);
}

// A refused show still calls the will_play handler, this time with the real platform and id plus
// the adapter's error. The id is then blacklisted and both the play guard and the showing record
// are released.
TEST_F(OrvaMonetizationAdsManagerTest, AShowFailureBlackListsTheIdAndLoadsAnother) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  video().StartWithConfigure(Config({"admob#A", "admob#B"}));
  admob.Fill(F::video, "A");
  admob.RefuseShow(F::video, "A");
  RecordVideoHandlers();
  video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"will_play admob global A 'not playable'"}));
  EXPECT_EQ(manager().WorkDispatcher().RequestState().State(F::video, P::admob, "A"), PlacementIDState::BlackList);
  EXPECT_FALSE(manager().IsPlaying(F::video));
  EXPECT_FALSE(manager().GetIsShowingMonetizationAds(F::video));
  // The failure itself starts the next pass; A is blacklisted by then, so B is the one loaded.
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"load video A", "show video A", "load video B"}));
  EXPECT_EQ(tracker->With("internal will_play"),
            (std::vector<std::string>{"internal will_play video admob global A 1 'not playable' 1"}));
}

// An ad can expire between its load and its play. Such an ad is thrown away at play time, and the
// next one in order is shown within the same call.
TEST_F(OrvaMonetizationAdsManagerTest, AStaleAdIsDroppedWithoutSpendingItsCap) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  ScriptedAdTurk& unity = AddTurk(P::unity);
  video().StartWithConfigure(Config({"admob#A#3", "unity#C#3"}));
  admob.Fill(F::video, "A");
  unity.Fill(F::video, "C");
  // Comes after Fill, so the ad has already been reported as loaded when it goes stale in the
  // adapter.
  admob.Expire(F::video, "A");
  RecordVideoHandlers();
  video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"will_play unity global C ''"}));
  OrvaMonetizationAdsCache& cache = manager().WorkDispatcher().MonetizationCache();
  // Cap keys are made of format, placement, platform and id. A keeps its 3 because it was never
  // shown, while C goes from 3 to 2.
  EXPECT_EQ(cache.CapValue("video_global_admob_A"), 3);
  EXPECT_EQ(cache.CapValue("video_global_unity_C"), 2);
  // Both ads have left the cache, A as stale and C by being shown.
  EXPECT_EQ(cache.GetCacheCount(F::video), 0);
}

// Follows one ad from play to close. Closing early still ends the play and reaches the finish
// handler, but with the reward flag false.
TEST_F(OrvaMonetizationAdsManagerTest, CloseWithoutRewardAndTheNextLoad) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  video().StartWithConfigure(Config({"admob#A#5"}));
  admob.Fill(F::video, "A");
  RecordVideoHandlers();
  video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);
  admob.Impression(F::video, false);
  admob.Click(F::video);
  admob.Close(F::video, false);
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"will_play admob global A ''", "impression admob global A",
                                                    "click admob global A", "finish admob global A no reward"}));
  EXPECT_EQ(tracker->With("internal close"),
            (std::vector<std::string>{"internal close video admob global A 1 'no reward' 1"}));
  EXPECT_EQ(tracker->With("internal impression"),
            (std::vector<std::string>{"internal impression video admob global A 1 '' 0"}));
  // The space in "ad " matters: With selects by the beginning of the line, so a shorter prefix
  // would also take in other events that begin with those letters.
  EXPECT_EQ(tracker->With("ad "), (std::vector<std::string>{"ad video_imp admob global A unlockpic 0",
                                                            "ad video_click admob global A unlockpic 1"}));
  // A is loaded again right after the close because its cap of 5 is not used up by one show.
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"load video A", "show video A", "load video A"}));
  EXPECT_FALSE(manager().IsPlaying(F::video));
}

// Networks may load an id nobody asked for. If its cap is spent, the ad must not enter the cache,
// where it could be played beyond the cap; a request pass runs instead to find an id that may
// still be shown.
TEST_F(OrvaMonetizationAdsManagerTest, ALoadForACappedIdIsNotCachedAndStartsAPass) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  ScriptedAdTurk& unity = AddTurk(P::unity);
  // Keeps C unloaded during the setup, so that the one load recorded below can come only from the
  // last pass.
  unity.canLoad = false;
  video().StartWithConfigure(Config({"admob#A#1", "unity#C"}));
  admob.Fill(F::video, "A");
  video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);
  admob.Close(F::video, true);  // A's cap is used up; the close's pass skips it
  unity.canLoad = true;
  // Cleared so that the scan line checked below belongs to the pass started by the unrequested
  // load.
  tracker->lines.clear();
  admob.Fill(F::video, "A");  // the network loaded A by itself
  EXPECT_FALSE(manager().WorkDispatcher().MonetizationCache().HasCacheAtPlacementId(F::video, P::admob, "A"));
  EXPECT_EQ(unity.calls, (std::vector<std::string>{"load video C"}));
  // A is absent from the scan because its cap of 1 went to the first play.
  EXPECT_EQ(tracker->With("scan"), (std::vector<std::string>{"scan video [unity-~C],"}));
  EXPECT_EQ(manager().Status(F::video), OrvaMonetizationAdsStatus::Loading);
  // Fills are counted before the cap matters: the played ad and the rejected one make 2.
  EXPECT_EQ(manager().TotalFillCount(), 2);
  EXPECT_EQ(manager().PlatformFillCount(P::admob), 2);
}

// A failed id is set aside for a time and the pass moves on to the next. Once both have failed, a
// pass finds nothing to load until the retry interval is over.
TEST_F(OrvaMonetizationAdsManagerTest, LoadFailuresRetryAfterTheInterval) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  video().StartWithConfigure(Config({"admob#A", "admob#B"}));
  admob.Fail(F::video, "A");  // next pass: B
  admob.Fail(F::video, "B");  // next pass: nothing idle
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"load video A", "load video B"}));
  // Retry times follow the real clock, not the game time the play guard uses. Moving it starts
  // nothing here, so the test asks for a pass itself.
  realNow += 90;
  manager().StartRequest(F::video);
  // Both ids are due again by now, and A goes first because of its lower order.
  EXPECT_EQ(admob.calls.back(), "load video A");
  EXPECT_EQ(tracker->With("internal fill_failed"),
            (std::vector<std::string>{"internal fill_failed video admob global A 1 'no fill' 1",
                                      "internal fill_failed video admob global B 2 'no fill' 1"}));
}

// The last argument of IsVideoReady decides whether the answer is tracked. Three queries are made,
// two of them with true, which gives one not_ready and one ready line.
TEST_F(OrvaMonetizationAdsManagerTest, ReadinessAndItsEvent) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  video().StartWithConfigure(Config({"admob#A", "admob#B"}));
  EXPECT_FALSE(video().IsVideoReady("unlockpic", OrvaMonetizationAdsPlacementKey::global, true));
  std::vector<bool> seen;
  // The returned id is the handle for removing the observer later.
  int id = video().AddVideoStatusUpdatingObserver([&](const std::string&, bool ready) { seen.push_back(ready); });
  admob.Fill(F::video, "A");
  EXPECT_TRUE(video().IsVideoReady("unlockpic", OrvaMonetizationAdsPlacementKey::global, true));
  EXPECT_TRUE(video().IsVideoReady("unlockpic", OrvaMonetizationAdsPlacementKey::global, false));
  // With compares from the start of the line, so the not_ready line is not counted here.
  EXPECT_EQ(tracker->With("ready"), (std::vector<std::string>{"ready video unlockpic A"}));
  EXPECT_EQ(tracker->With("not_ready"), (std::vector<std::string>{"not_ready video unlockpic get nothing"}));
  EXPECT_EQ(video().GetTopPriorityReadyAds(OrvaMonetizationAdsPlacementKey::global)->placementId, "A");
  // Removed before the play, whose status update would otherwise add an entry to seen.
  video().RemoveVideoStatusUpdatingObserver(id);
  video().PlayVideo("unlockpic", OrvaMonetizationAdsPlacementKey::global);  // recomputes the status
  // The play took A out of the cache, so the format is back to waiting for a load.
  EXPECT_EQ(manager().Status(F::video), OrvaMonetizationAdsStatus::Loading);
  EXPECT_EQ(seen, (std::vector<bool>{true}));
  EXPECT_EQ(tracker->With("fill"), (std::vector<std::string>{"fill video admob global A 1 1 1"}));
}

// All formats share one manager, so each facade has to filter what it passes on. Both will_play
// handlers write to the same list, where a leak between formats would show as an extra entry.
TEST_F(OrvaMonetizationAdsManagerTest, FacadesForwardOnlyTheirOwnFormat) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  video().StartWithConfigure(Config({"admob#V"}));
  OrvaInterstitialHelper::Instance().StartWithConfigure(Config({"admob#I"}));
  std::vector<std::string> calls;
  video().SetVideoWillPlayHandler(
      [&](P, const std::string&, const std::string& id, const std::string&) { calls.push_back("video " + id); });
  OrvaInterstitialHelper::Instance().SetInterstitialWillPlayHandler(
      [&](P, const std::string&, const std::string& id, const std::string&) { calls.push_back("first " + id); });
  // Setting a handler replaces the previous one.
  OrvaInterstitialHelper::Instance().SetInterstitialWillPlayHandler(
      [&](P, const std::string&, const std::string& id, const std::string&) { calls.push_back("interstitial " + id); });
  // Fills the interstitial alone; V stays unfilled, so the video query below must be false even
  // though the adapter is the same.
  admob.Fill(F::interstitials, "I");
  EXPECT_TRUE(OrvaInterstitialHelper::Instance().IsInterstitialReady("gameplay", {}, false));
  EXPECT_FALSE(video().IsVideoReady("gameplay", {}, false));
  OrvaInterstitialHelper::Instance().ShowInterstitial("gameplay", OrvaMonetizationAdsPlacementKey::global);
  EXPECT_EQ(calls, (std::vector<std::string>{"interstitial I"}));
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"load video V", "load interstitials I", "show interstitials I"}));
}

// At most one banner is on screen. A loaded banner is shown at once without a ShowBanner call, and
// a showing one is destroyed first, with a reason text that tells why.
TEST_F(OrvaMonetizationAdsManagerTest, ANewBannerReplacesTheShowingOne) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  ScriptedAdTurk& unity = AddTurk(P::unity);
  OrvaBannerAdHelper& banner = OrvaBannerAdHelper::Instance();
  // Caps of 9 leave room for several shows, so A can be loaded again after B.
  auto model = Config({"admob#A#9", "unity#B#9"});
  banner.StartWithConfigure(model);
  EXPECT_FALSE(banner.IsBannerShowing(OrvaMonetizationBannerPosition::Bottom));
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"load banner A"}));  // one banner at a time

  admob.Fill(F::banner, "A");  // shown as soon as it loads
  EXPECT_EQ(admob.calls.back(), "show banner A");
  EXPECT_TRUE(banner.IsBannerShowing(OrvaMonetizationBannerPosition::Top));
  manager().StartRequest(F::banner);
  EXPECT_TRUE(unity.calls.empty());  // nothing loads while a banner shows

  // The order to keep is destroy, then show: A goes with the reason "before show", and only B is
  // left as the showing ad.
  unity.Fill(F::banner, "B");  // a load the network made by itself
  EXPECT_EQ(admob.calls.back(), "destroy banner A before show");
  EXPECT_EQ(unity.calls, (std::vector<std::string>{"show banner B"}));
  EXPECT_EQ(manager().GetIsShowingMonetizationAds(F::banner)->placementId, "B");

  // Does not move the current banner: it destroys B, requests a new load and leaves nothing
  // showing until that load arrives.
  banner.ShowBanner("home", OrvaMonetizationBannerPosition::Bottom, OrvaMonetizationAdsPlacementKey::global);
  EXPECT_EQ(unity.calls.back(), "destroy banner B update banner");
  EXPECT_EQ(admob.calls.back(), "load banner A");
  EXPECT_FALSE(banner.IsBannerShowing(OrvaMonetizationBannerPosition::Bottom));

  admob.Fill(F::banner, "A");
  // The caller's reason, "leave", is handed on to the adapter unchanged.
  banner.DestroyBanner("home", "leave");
  EXPECT_EQ(admob.calls.back(), "destroy banner A leave");
  EXPECT_FALSE(banner.IsBannerShowing(OrvaMonetizationBannerPosition::Bottom));
}

// A destroy report must clear the showing record only if it is about the banner now showing;
// otherwise the late report on A would make the manager forget B.
TEST_F(OrvaMonetizationAdsManagerTest, ALateDestroyReportLeavesTheNewBanner) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  ScriptedAdTurk& unity = AddTurk(P::unity);
  admob.throughQueue = true;  // destroy reports arrive a frame later
  OrvaBannerAdHelper::Instance().StartWithConfigure(Config({"admob#A#9", "unity#B#9"}));
  Frame();
  admob.Fill(F::banner, "A");
  Frame();
  // B replaces A at once, as unity does not use the queue, while admob's report on A is still
  // waiting for the next frame.
  unity.Fill(F::banner, "B");
  EXPECT_EQ(manager().GetIsShowingMonetizationAds(F::banner)->placementId, "B");
  Frame();  // admob's report that A was destroyed
  // Asserted before the dereference below, so a cleared record fails the test instead of crashing
  // it.
  ASSERT_TRUE(manager().GetIsShowingMonetizationAds(F::banner));
  EXPECT_EQ(manager().GetIsShowingMonetizationAds(F::banner)->placementId, "B");
}

TEST_F(OrvaMonetizationAdsManagerTest, IdsWithoutAnAdapterAreSkipped) {
  ScriptedAdTurk& unity = AddTurk(P::unity);
  auto model = Config({"ironsource#I", "unity#U"});
  video().StartWithConfigure(model);
  EXPECT_EQ(unity.calls, (std::vector<std::string>{"load video U"}));
  // A load reported for an id of a platform without an adapter is cached but cannot be
  // shown: the show ends there.
  manager().monetizationAdsLoaded(F::video, P::ironsource, "I");
  RecordVideoHandlers();
  video().PlayVideo("p", OrvaMonetizationAdsPlacementKey::global);
  EXPECT_EQ(handlerCalls, (std::vector<std::string>{"will_play count global dummy 'did not find a playable ad'"}));
}

}  // namespace
