// A whole round of the rewarded-video mediation from the remote configuration's JSON,
// with scripted networks that report through the main-thread queue like real ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/OrvaRemoteConfig.h"
#include "tests/ads/AdsTestFixture.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;
constexpr OrvaMonetizationAdsPlacementKey kGlobal = OrvaMonetizationAdsPlacementKey::global;

constexpr const char* kRemoteConfig = R"({
  "video_config": {
    "sdk_config": {
      "admob": {"app_id": "ca-app-test", "id_failure_retry_interval": 30},
      "unity": {"app_id": "unity-game-test"}
    },
    "placement_config": {"global": ["admob#rv-first#2", "admob#rv-second", "unity#rewardedVideo#3"]},
    "management_config": {"cap_reset_interval": 600}
  }
})";

class OrvaMediationRoundTest : public AdsTestFixture {};

TEST_F(OrvaMediationRoundTest, FromConfigurationToRewardAndTheNextLoad) {
  ScriptedAdTurk& admob = AddTurk(P::admob);
  ScriptedAdTurk& unity = AddTurk(P::unity, false);  // its SDK is still starting
  admob.throughQueue = unity.throughQueue = true;
  tracker->internalEnabled = true;

  std::string error;
  auto remote = OrvaClient::OrvaRemoteConfig::Parse(kRemoteConfig, &error);
  ASSERT_TRUE(remote) << error;
  auto model = OrvaVideoAdConfigConvert::toInitializationModel(remote->video_config);
  ASSERT_TRUE(model);
  model->internalEventPercentage = 100;

  OrvaVideoAdHelper& video = OrvaVideoAdHelper::Instance();
  std::vector<std::string> seen;
  video.AddVideoStatusUpdatingObserver(
      [&](const std::string& key, bool ready) { seen.push_back(key + (ready ? " ready" : " loading")); });
  video.SetVideoWillPlayHandler([&](P p, const std::string& key, const std::string& id, const std::string& err) {
    seen.push_back("will play " + OrvaMonetizationAdsNames::ToName(p) + " " + key + " " + id + " '" + err + "'");
  });
  video.SetVideoDidImpressionHandler([&](P p, const std::string&, const std::string& id) {
    seen.push_back("impression " + OrvaMonetizationAdsNames::ToName(p) + " " + id);
  });
  video.SetVideoDidFinishHandler([&](P p, const std::string&, const std::string& id, bool reward) {
    seen.push_back("finish " + OrvaMonetizationAdsNames::ToName(p) + " " + id + (reward ? " reward" : " no reward"));
  });

  // Start: one load per network, best id first; unity's waits for its SDK.
  video.StartWithConfigure(model);
  EXPECT_EQ(tracker->With("launch"), (std::vector<std::string>{"launch"}));
  EXPECT_EQ(admob.calls, (std::vector<std::string>{"load video rv-first"}));
  EXPECT_TRUE(unity.calls.empty());
  EXPECT_EQ(tracker->With("scan"), (std::vector<std::string>{"scan video [admob-~first],[unity-~Video],"}));
  Frame();
  unity.Ready();  // the queued load goes out now
  EXPECT_EQ(unity.calls, (std::vector<std::string>{"load video rewardedVideo"}));
  Frame();
  EXPECT_FALSE(video.IsVideoReady("unlockpic", kGlobal, false));

  // The first admob id finds no ad: the second one is tried at once.
  admob.Fail(F::video, "rv-first");
  Frame();
  EXPECT_EQ(admob.calls.back(), "load video rv-second");
  Frame();

  // A fill makes the video ready.
  unity.Fill(F::video, "rewardedVideo");
  Frame();
  EXPECT_TRUE(video.IsVideoReady("unlockpic", kGlobal, false));
  EXPECT_EQ(seen, (std::vector<std::string>{"global ready"}));
  admob.Fill(F::video, "rv-second");
  Frame();
  admob.Expire(F::video, "rv-second");  // goes stale before the show
  seen.clear();

  // Show: the stale admob ad is passed over, unity's plays with its reward.
  gameNow = 200;
  video.PlayVideo("unlockpic", kGlobal);
  EXPECT_EQ(unity.calls.back(), "show video rewardedVideo");
  Frame();
  unity.Impression(F::video, true);
  unity.Close(F::video, true);
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"will play unity global rewardedVideo ''", "global loading",
                                            "impression unity rewardedVideo", "finish unity rewardedVideo reward"}));
  EXPECT_FALSE(OrvaMonetizationAdsManager::Instance().IsPlaying(F::video));

  // The close's pass loads again: unity's id, and admob's second (the first still cools down).
  EXPECT_EQ(unity.calls.back(), "load video rewardedVideo");
  EXPECT_EQ(admob.calls.back(), "load video rv-second");
  EXPECT_EQ(tracker->With("try_play"), (std::vector<std::string>{"try_play video unlockpic ok"}));
  EXPECT_EQ(tracker->With("ad "), (std::vector<std::string>{"ad video_imp unity global rewardedVideo unlockpic 1"}));
  EXPECT_EQ(tracker->With("internal close"),
            (std::vector<std::string>{"internal close video unity global rewardedVideo 3 'has reward' 1"}));
  OrvaMonetizationAdsCache& cache = OrvaMonetizationAdsManager::Instance().WorkDispatcher().MonetizationCache();
  EXPECT_EQ(cache.CapValue("video_global_unity_rewardedVideo"), 2);
  EXPECT_EQ(cache.CapValue("video_global_admob_rv-second"), 1);  // dropped without a show
  EXPECT_DOUBLE_EQ(cache.CapResetInterval(), 600);

  // A network that refuses the show at the last moment: the id is black-listed.
  Frame();
  unity.Fill(F::video, "rewardedVideo");
  Frame();
  unity.RefuseShow(F::video, "rewardedVideo");
  seen.clear();
  gameNow = 210;
  video.PlayVideo("unlockpic", kGlobal);
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"will play unity global rewardedVideo 'not playable'", "global loading"}));
  EXPECT_EQ(
      OrvaMonetizationAdsManager::Instance().WorkDispatcher().RequestState().State(F::video, P::unity, "rewardedVideo"),
      PlacementIDState::BlackList);

  // After its retry interval the failed admob id is requested again.
  realNow += 30;
  admob.Fail(F::video, "rv-second");
  Frame();
  EXPECT_EQ(admob.calls.back(), "load video rv-first");
}

}  // namespace
