// Interstitial pacing with the random draw injected: the interval since creation and
// since the last shown interstitial, the start and end probabilities of the remote
// configuration, and every event that says why no interstitial played.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsPlayController.h"
#include "analytics/EventLogger.h"
#include "backend/OrvaConfigCache.h"
#include "tests/ads/AdsTestFixture.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;

class AdsPlayControllerTest : public AdsTestFixture {
 protected:
  void SetUp() override {
    AdsTestFixture::SetUp();
    AdsPlayController::ResetForTesting();
    AdsPlayController::SetDrawForTesting([this] { return draw; });
    EventLogger::Instance().ClearLogged();
    OrvaClient::OrvaConfigCache::Instance().ReloadConfig(std::make_shared<OrvaClient::OrvaRemoteConfig>());
    admob = &AddTurk(P::admob);
    OrvaInterstitialHelper::Instance().StartWithConfigure(Config({"admob#gp-1#10"}));
    admob->Fill(F::interstitials, "gp-1");
  }
  void TearDown() override {
    AdsPlayController::SetDrawForTesting(nullptr);
    AdsPlayController::ResetForTesting();
    OrvaClient::OrvaConfigCache::Instance().ReloadConfig(std::make_shared<OrvaClient::OrvaRemoteConfig>());
    AdsTestFixture::TearDown();
  }

  void Switchers(double startRadio, double endRadio, int interval = 15) {
    auto config = std::make_shared<OrvaClient::OrvaRemoteConfig>();
    config->switchers_config->Interstitial_StartPlay_Radio_v1 = startRadio;
    config->switchers_config->Interstitial_EndPlay_Radio_v1 = endRadio;
    config->switchers_config->Interstitial_Play_Interval = interval;
    OrvaClient::OrvaConfigCache::Instance().ReloadConfig(config);
  }
  // "name reason" for every event of the pacing.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& e : EventLogger::Instance().logged()) {
      auto reason = e.parameters.find("reason");
      out.push_back(e.name + " " + (reason == e.parameters.end() ? "" : reason->second));
    }
    return out;
  }
  std::vector<std::string> Shows() {
    std::vector<std::string> out;
    for (const std::string& c : admob->calls)
      if (c.rfind("show", 0) == 0) out.push_back(c);
    return out;
  }

  ScriptedAdTurk* admob = nullptr;
  float draw = 0.5f;
};

TEST_F(AdsPlayControllerTest, TheFirstRequestWithinFifteenSecondsOfCreationIsRefused) {
  Switchers(1, 1);
  AdsPlayController::Instance();  // created at realNow = 100
  realNow += 14.9;
  AdsPlayController::Instance().StartPlay(0);
  AdsPlayController::Instance().StartPlay(1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"StartAdVideoNotPlay inverval", "FinishAdVideoNotPlay inverval"}));
  EXPECT_TRUE(Shows().empty());
}

TEST_F(AdsPlayControllerTest, DefaultStartOfPlayProbabilityZeroIsRefusedWithPassAndZero) {
  AdsPlayController::Instance();
  realNow += 15;
  draw = 0;  // even the lowest draw does not fall under 0
  AdsPlayController::Instance().StartPlay(0);
  EXPECT_EQ(Events(), std::vector<std::string>{"StartAdVideoNotPlay pass0"});
  // The end of play's default is the single-precision 0.4.
  draw = 0.5f;
  AdsPlayController::Instance().StartPlay(1);
  EXPECT_EQ(Events().back(), "FinishAdVideoNotPlay pass0.4000000059604645");
  EXPECT_TRUE(Shows().empty());
}

TEST_F(AdsPlayControllerTest, AProbabilityOfOneShowsUnlessTheDrawIsExactlyOne) {
  Switchers(1, 1);
  AdsPlayController::Instance();
  realNow += 20;
  draw = 1.0f;
  AdsPlayController::Instance().StartPlay(1);
  EXPECT_EQ(Events(), std::vector<std::string>{"FinishAdVideoNotPlay pass1"});
  draw = 0.999f;
  AdsPlayController::Instance().StartPlay(1);
  EXPECT_EQ(Shows(), std::vector<std::string>{"show interstitials gp-1"});
  EXPECT_EQ(Events().back(), "StartWatchVideo endplay");
  EXPECT_DOUBLE_EQ(AdsPlayController::Instance().lastPlayTime, realNow);
}

TEST_F(AdsPlayControllerTest, TwoEndOfPlayRequestsTenSecondsApartRefuseTheSecondForTheInterval) {
  Switchers(0, 1);
  AdsPlayController::Instance();
  realNow += 30;
  AdsPlayController::Instance().StartPlay(1);
  ASSERT_EQ(Shows().size(), 1u);
  admob->Close(F::interstitials, true);
  admob->Fill(F::interstitials, "gp-1");
  realNow += 10;
  AdsPlayController::Instance().StartPlay(1);
  EXPECT_EQ(Shows().size(), 1u);
  EXPECT_EQ(Events(), (std::vector<std::string>{"StartWatchVideo endplay", "FinishAdVideoNotPlay inverval"}));
  // Only a shown interstitial moves the interval on: 15 s after it the next one plays.
  realNow += 5;
  AdsPlayController::Instance().StartPlay(1);
  EXPECT_EQ(Shows().size(), 2u);
}

TEST_F(AdsPlayControllerTest, NothingReadyIsDroppedSilentlyAndAnErrorBeforePlayIsANotPlayEvent) {
  Switchers(1, 1, 0);
  AdsPlayController::Instance();
  // The interstitial is refused at show time: the error arrives through will-play, from
  // the network's thread like any report.
  admob->throughQueue = true;
  admob->RefuseShow(F::interstitials, "gp-1");
  AdsPlayController::Instance().StartPlay(0);
  Frame();
  EXPECT_EQ(Events(), (std::vector<std::string>{"StartWatchVideo startplay", "StartAdVideoNotPlay not playable"}));
  // Now nothing is cached: the request is dropped without an event.
  EventLogger::Instance().ClearLogged();
  ASSERT_FALSE(OrvaInterstitialHelper::Instance().IsInterstitialReady("gameplay",
                                                                      OrvaMonetizationAdsPlacementKey::global, false));
  AdsPlayController::Instance().StartPlay(1);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(AdsPlayController::Instance().playType, 1);
}

}  // namespace
