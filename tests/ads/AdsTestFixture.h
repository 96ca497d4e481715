#pragma once
// A fresh engine and a fresh mediation for each test: the facades, the manager, the
// adapter registry and the main-thread queue start empty, a RecordingEventTracker is
// installed, and both mediation clocks are the fields `realNow` and `gameNow`.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/IOrvaMonetizationAdsEventTracker.h"
#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaAdsMainThreadDispatcher.h"
#include "ads/OrvaBannerAdHelper.h"
#include "ads/OrvaInterstitialHelper.h"
#include "ads/OrvaMonetizationAdsClock.h"
#include "ads/OrvaMonetizationAdsDelegate.h"
#include "ads/OrvaMonetizationAdsManager.h"
#include "ads/OrvaVideoAdConfigConvert.h"
#include "ads/OrvaVideoAdHelper.h"
#include "tests/ads/RecordingEventTracker.h"
#include "tests/ads/ScriptedAdTurk.h"
#include "tests/common/EngineTest.h"

class AdsTestFixture : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetMediation();
    tracker = std::make_shared<RecordingEventTracker>();
    IOrvaMonetizationAdsEventTracker::Install(tracker);
    OrvaMonetizationAdsClock::SetRealtimeForTesting([this] { return realNow; });
    OrvaMonetizationAdsClock::SetGameTimeForTesting([this] { return gameNow; });
  }
  void TearDown() override {
    ResetMediation();
    IOrvaMonetizationAdsEventTracker::Install(nullptr);
    OrvaMonetizationAdsClock::SetRealtimeForTesting(nullptr);
    OrvaMonetizationAdsClock::SetGameTimeForTesting(nullptr);
    EngineTest::TearDown();
  }

  static void ResetMediation() {
    OrvaMonetizationAdsDelegate<OrvaVideoAdHelper>::ResetForTesting();
    OrvaMonetizationAdsDelegate<OrvaInterstitialHelper>::ResetForTesting();
    OrvaMonetizationAdsDelegate<OrvaBannerAdHelper>::ResetForTesting();
    OrvaMonetizationAdsManager::ResetForTesting();
    OrvaAdTurkBuilder::ResetForTesting();
    OrvaAdsMainThreadDispatcher::ClearForTesting();
  }

  // Registers a scripted adapter for `platform`; owned by the registry.
  ScriptedAdTurk& AddTurk(OrvaMonetizationAdsPlatform platform, bool readyAtInit = true) {
    auto turk = std::make_unique<ScriptedAdTurk>(platform, readyAtInit);
    ScriptedAdTurk& ref = *turk;
    OrvaAdTurkBuilder::Instance().RegisterTurk(std::move(turk));
    return ref;
  }

  // A configuration whose global list is `placements` ("admob#A#2", ...), with default
  // settings for every platform named there.
  static OrvaMonetizationAdsInitializationModel Config(const std::vector<std::string>& placements,
                                                       int capResetInterval = 0) {
    OrvaMonetizationAdsInitializationModel model;
    model.SDKs.emplace();
    model.management_config = OrvaMonetizationAdsManagementConfigModel{capResetInterval};
    OrvaMonetizationAdsPlacementModel global;
    for (const std::string& text : placements) {
      auto id = OrvaVideoAdConfigConvert::ParsePlacementText(text);
      if (!id) continue;
      global.placementIdModels.push_back(*id);
      Settings(model, id->platform);
    }
    model.placementModels.push_back(global);
    return model;
  }

  // The settings of `platform` in `model`, created when missing.
  static OrvaMonetizationAdsInitializationSDK& Settings(OrvaMonetizationAdsInitializationModel& model,
                                                        OrvaMonetizationAdsPlatform platform) {
    OrvaMonetizationAdsInitializationSDKModels& s = *model.SDKs;
    std::optional<OrvaMonetizationAdsInitializationSDK>* entry = nullptr;
    switch (platform) {
      case OrvaMonetizationAdsPlatform::applovin: entry = &s.applovin; break;
      case OrvaMonetizationAdsPlatform::adcolony: entry = &s.adcolony; break;
      case OrvaMonetizationAdsPlatform::ironsource: entry = &s.ironsource; break;
      case OrvaMonetizationAdsPlatform::unity: entry = &s.unity; break;
      case OrvaMonetizationAdsPlatform::fb_an: entry = &s.facebook; break;
      case OrvaMonetizationAdsPlatform::chartboost: entry = &s.chartboost; break;
      case OrvaMonetizationAdsPlatform::bytedance_union: entry = &s.bytedance; break;
      case OrvaMonetizationAdsPlatform::tapjoy: entry = &s.tapjoy; break;
      case OrvaMonetizationAdsPlatform::mira: entry = &s.mira; break;
      case OrvaMonetizationAdsPlatform::admob: entry = &s.admob; break;
      default: {
        // No settings field for this platform: a scratch record nothing reads.
        static OrvaMonetizationAdsInitializationSDK none;
        return none;
      }
    }
    if (!*entry) entry->emplace();
    return **entry;
  }

  std::shared_ptr<RecordingEventTracker> tracker;
  double realNow = 100;
  double gameNow = 100;
};
