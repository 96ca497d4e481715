#pragma once
// Shared pieces of the app setup tests: a fresh engine with its HTTP client, fixed
// device facts, the event SDK on senders that keep its batches, a fresh mediation, and
// every setup singleton reset; an in-process backend on 127.0.0.1 whose login reply
// the test writes.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaAdsMainThreadDispatcher.h"
#include "ads/OrvaBannerAdHelper.h"
#include "ads/OrvaInterstitialHelper.h"
#include "ads/OrvaMonetizationAdsDelegate.h"
#include "ads/OrvaMonetizationAdsManager.h"
#include "ads/OrvaVideoAdHelper.h"
#include "analytics/EventLogger.h"
#include "analytics/UmengEventLogger.h"
#include "setup/GameSetup.h"
#include "setup/LaunchTimeline.h"
#include "setup/Orva3LaunchEventHelper.h"
#include "setup/OrvaAppLaunchControl.h"
#include "setup/OrvaDebugTools.h"
#include "tests/analytics/PavoEventTestSupport.h"
#include "tests/backend/BackendTestSupport.h"

namespace setuptest {

using nlohmann::json;

// A remote configuration section: networks, the global placement texts, management.
inline json Section(const json& placements, bool withSdkConfig = true) {
  json section = {{"placement_config", {{"global", placements}, {"negative", json::array()}}},
                  {"management_config", {{"cap_reset_interval", 600}}}};
  if (withSdkConfig)
    section["sdk_config"] = {{"admob", {{"app_id", "sandbox-admob-app"}, {"api_key", ""}}},
                             {"unity", {{"app_id", "sandbox-unity-game"}, {"api_key", ""}}}};
  return section;
}

inline json RemoteConfig() {
  return {{"video_config", Section({"admob#video-a#3", "unity#video-b", "admob"})},
          {"interstitial_ads_config", Section({"unity#inter-a#2"})},
          {"misc_config", {{"ad_sdk_event_percentage", 40}}}};
}

// A login reply for a user of type `ut`.
inline json LoginReply(const std::string& ut, const json& remoteConfig = RemoteConfig(), int firstSignup = 0) {
  return {{"user",
           {{"user_id", "5f0c1e2d3a4b5c6d7e8f9012"},
            {"country_code", "NL"},
            {"ut", ut},
            {"first_signup_user", firstSignup}}},
          {"remote_config", remoteConfig},
          {"utc_time", 1700000000}};
}

class SetupTest : public backendtest::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    ResetAll();
    for (auto& s : senders_) s = std::make_shared<pavotest::FakeSender>();
    PavoEventSystem::PavoEventTracker::SetSendersForTesting(senders_[0], senders_[1], senders_[2]);
    PavoEventSystem::PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(
        std::make_unique<pavotest::FixedDeviceInfo>());
  }
  void TearDown() override {
    ResetAll();
    BackendTest::TearDown();
  }

  static void ResetAll() {
    GameSetup::ResetForTesting();
    OrvaAppLaunchControl::ResetForTesting();
    MonetizationAppsFlyerManager::ResetForTesting();
    Orva3LaunchEventHelper::ResetForTesting();
    OrvaDebugTools::ResetForTesting();
    LaunchTimeline::ResetForTesting();
    engine::Singleton<EventLogger>::ResetForTesting();
    UmengEventLogger::ResetForTesting();
    PavoEventSystem::PavoEventTracker::ResetForTesting();
    PavoEventSystem::PavoEventTracker::SetSendersForTesting(nullptr, nullptr, nullptr);
    PavoEventSystem::PavoEventTracker::SetAttributionDeviceIdSource(nullptr);
    PavoEventSystem::PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(nullptr);
    OrvaMonetizationAdsDelegate<OrvaVideoAdHelper>::ResetForTesting();
    OrvaMonetizationAdsDelegate<OrvaInterstitialHelper>::ResetForTesting();
    OrvaMonetizationAdsDelegate<OrvaBannerAdHelper>::ResetForTesting();
    OrvaMonetizationAdsManager::ResetForTesting();
    OrvaAdTurkBuilder::ResetForTesting();
    OrvaAdsMainThreadDispatcher::ClearForTesting();
  }

  // The in-process backend answers every login with `reply` (and status 200).
  void AnswerLogins(const json& reply) { server_.SetReply(200, reply.dump()); }
  // Logins seen by the backend so far.
  int Logins() const {
    int n = 0;
    for (const auto& s : server_.seen()) n += s.path.rfind("/api/user/", 0) == 0;
    return n;
  }
  // The "user" object of the n-th login body.
  json LoginUser(size_t n) const {
    std::vector<backendtest::RecordingServer::Seen> seen = server_.seen();
    return json::parse(seen.at(n).body)["user"];
  }
  static const OrvaMonetizationAdsInitializationModel* Started(OrvaMonetizationAdsFormat format) {
    if (!OrvaMonetizationAdsManager::HasInstance()) return nullptr;
    return OrvaMonetizationAdsManager::Instance().GetMonetizationInitializationConfig(format);
  }

  backendtest::RecordingServer server_;
  std::shared_ptr<pavotest::FakeSender> senders_[3];
};

}  // namespace setuptest
