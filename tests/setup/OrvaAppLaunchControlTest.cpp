// The launch control against a backend on 127.0.0.1: the login, ads started from the
// configuration it brought, the relogin on a category change only, and what a failed
// or refused step leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "analytics/MonetizationAppsFlyerManager.h"
#include "analytics/PavoEventTracker.h"
#include "backend/OrvaConfigCache.h"
#include "backend/OrvaUserInfoCache.h"
#include "engine/util/Log.h"
#include "tests/setup/SetupTestSupport.h"

namespace {

using namespace setuptest;
using OrvaClient::OrvaUserInfoCache;
using P = OrvaMonetizationAdsPlatform;
using PavoEventSystem::PavoEventTracker;

// Drives the launch control with a local server and hand-run frames. The trace collects its three
// signals in order of arrival, so a test can check both which came and in what sequence.
class OrvaAppLaunchControlTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    UseBackend(server_.Origin());
    // The event SDK is up, as setup leaves it before the launch.
    PavoEventTracker::Instance().InitPavoEvent("desktop_slimetoy", "group_1");
    OrvaAppLaunchControl& c = OrvaAppLaunchControl::Instance();
    c.LoginSuccess.AddListener([this] {
      // The suffix is added if video was already started when the signal came. A plain
      // "LoginSuccess" in the trace therefore proves that the ads start after it.
      trace.push_back(std::string("LoginSuccess") + (Started(OrvaMonetizationAdsFormat::video) ? "+ads" : ""));
    });
    c.LoginFailed.AddListener([this] { trace.push_back("LoginFailed"); });
    c.ReLoginSuccessOnChannelChanged.AddListener([this] { trace.push_back("ReLoginSuccess"); });
  }

  // Starts the launch and runs until its login has ended.
  void Launch() {
    // Starts without an attribution tracker; conversion data is passed in by Report instead.
    OrvaAppLaunchControl::Instance().StartLaunch(nullptr);
    // The assertion ends this helper only, not the test that called it, so tests check the login
    // state or the trace themselves.
    ASSERT_TRUE(RunUntil(
        [] { return OrvaAppLaunchControl::Instance().loginState() != OrvaAppLaunchControl::LoginState::Pending; }));
  }
  // Frames until the relogins so far have ended.
  bool SettleRelogins(int relogins) {
    return RunUntil([&] {
      const OrvaAppLaunchControl& c = OrvaAppLaunchControl::Instance();
      return c.relogins() == relogins &&
             std::count(trace.begin(), trace.end(), "ReLoginSuccess") + c.reloginFailures() == relogins;
    });
  }
  // Takes the path a conversion report from the attribution service would take, so the category
  // change is found by the app's own code.
  static void Report(const std::string& json) {
    MonetizationAppsFlyerManager::Instance().didReceiveConversionData(json);
  }

  std::vector<std::string> trace;
};

TEST_F(OrvaAppLaunchControlTest, ALoginStartsVideoAndInterstitialsFromItsConfiguration) {
  AnswerLogins(LoginReply("organic"));
  Launch();
  // LoginSuccess comes first, the ads right after it.
  EXPECT_EQ(trace, std::vector<std::string>{"LoginSuccess"});
  EXPECT_EQ(OrvaAppLaunchControl::Instance().loginState(), OrvaAppLaunchControl::LoginState::Succeeded);

  const OrvaMonetizationAdsInitializationModel* video = Started(OrvaMonetizationAdsFormat::video);
  ASSERT_TRUE(video);
  ASSERT_EQ(video->placementModels.size(), 1u);
  const auto& ids = video->placementModels[0].placementIdModels;
  // A text with one '#' has cap 1, one with none also an empty placement id.
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(std::make_tuple(ids[0].platform, ids[0].placementId, ids[0].cap), std::make_tuple(P::admob, "video-a", 3));
  EXPECT_EQ(std::make_tuple(ids[1].platform, ids[1].placementId, ids[1].cap), std::make_tuple(P::unity, "video-b", 1));
  EXPECT_EQ(std::make_tuple(ids[2].platform, ids[2].placementId, ids[2].cap), std::make_tuple(P::admob, "", 1));
  // Both this percentage and the reset interval below come with the login reply, not from built-in
  // values.
  EXPECT_EQ(video->internalEventPercentage, 40);
  ASSERT_TRUE(video->management_config);
  EXPECT_EQ(video->management_config->cap_reset_interval, 600);

  const OrvaMonetizationAdsInitializationModel* interstitial = Started(OrvaMonetizationAdsFormat::interstitials);
  ASSERT_TRUE(interstitial);
  ASSERT_EQ(interstitial->placementModels.at(0).placementIdModels.size(), 1u);
  EXPECT_EQ(interstitial->placementModels[0].placementIdModels[0].placementId, "inter-a");
  EXPECT_EQ(interstitial->placementModels[0].placementIdModels[0].cap, 2);
  EXPECT_FALSE(Started(OrvaMonetizationAdsFormat::banner));

  // The event SDK knows the user and the video section.
  PavoEventTracker& events = PavoEventTracker::Instance();
  EXPECT_EQ(events.CommonData()->user_id, "5f0c1e2d3a4b5c6d7e8f9012");
  EXPECT_EQ(events.CommonData()->country_code, "NL");
  json adConfig = json::parse(events.adConfig(), nullptr, false);
  // Compared with the configuration the server sent, so the placement texts must reach the event
  // SDK unchanged.
  EXPECT_EQ(adConfig["placement_config"]["global"], RemoteConfig()["video_config"]["placement_config"]["global"]);
  EXPECT_EQ(adConfig["sdk_config"]["admob"]["app_id"], "sandbox-admob-app");
}

// A failed login still ends the wait, but it brings no configuration, so neither format may start.
TEST_F(OrvaAppLaunchControlTest, AFailedLoginLeavesAdsUnconfiguredAndIsNotRetried) {
  server_.SetReply(503, R"({"error_code": 503, "error_msg": "down"})");
  engine::LogCapture log;
  Launch();
  EXPECT_EQ(trace, std::vector<std::string>{"LoginFailed"});
  EXPECT_EQ(OrvaAppLaunchControl::Instance().loginState(), OrvaAppLaunchControl::LoginState::Failed);
  // Runs on for 120 frames to give an unwanted retry the chance to show itself.
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(Logins(), 1);
  EXPECT_FALSE(Started(OrvaMonetizationAdsFormat::video));
  EXPECT_FALSE(Started(OrvaMonetizationAdsFormat::interstitials));
  EXPECT_EQ(OrvaAppLaunchControl::Instance().videoStarts(), 0);
}

TEST_F(OrvaAppLaunchControlTest, ASectionWithoutSdkConfigStartsNothing) {
  json config = RemoteConfig();
  // The false leaves out sdk_config: there are placements, but no networks to serve them.
  config["video_config"] = Section({"admob#video-a#3"}, false);
  AnswerLogins(LoginReply("organic", config));
  engine::LogCapture log;
  Launch();
  bool logged = false;
  for (const engine::LogLine& l : log.Lines())
    logged = logged ||
             (l.level == engine::LogLevel::Error && l.text.find("video config is null or empty") != std::string::npos);
  EXPECT_TRUE(logged) << "no error line";
  EXPECT_FALSE(Started(OrvaMonetizationAdsFormat::video));
  EXPECT_EQ(OrvaAppLaunchControl::Instance().videoStarts(), 0);
  // The interstitial section has its networks: it starts.
  EXPECT_TRUE(Started(OrvaMonetizationAdsFormat::interstitials));

  // Neither section with networks: nothing at all.
  ResetAll();
  // The reset is followed by the fixture's senders again, before the ads are asked to start.
  PavoEventTracker::SetSendersForTesting(senders_[0], senders_[1], senders_[2]);
  config["interstitial_ads_config"] = Section({"unity#inter-a#2"}, false);
  // Puts the configuration straight into the cache and calls startAds, so this half needs neither
  // a login nor the server.
  OrvaClient::OrvaConfigCache::Instance().ReloadConfig(OrvaClient::OrvaRemoteConfig::FromJson(config));
  OrvaAppLaunchControl::Instance().startAds();
  EXPECT_FALSE(Started(OrvaMonetizationAdsFormat::video));
  EXPECT_FALSE(Started(OrvaMonetizationAdsFormat::interstitials));
}

// One report after a successful login and what it must lead to. The first login already accounts
// for one video start, so a value of 2 means that the relogin started the ads again.
struct ReloginCase {
  const char* name;
  std::string report;     // after a first login as an organic user
  std::string reloginUt;  // the user type the backend gives at the relogin; "" fails it
  int firstSignupBefore;  // first_signup_user of the first login's user
  bool relogin;           // a second login is sent
  int videoStarts;        // ads started in all
  std::vector<std::string> userModeEvents;
};

class OrvaAppLaunchReloginTest : public OrvaAppLaunchControlTest, public ::testing::WithParamInterface<ReloginCase> {};

TEST_P(OrvaAppLaunchReloginTest, RelogsInOnlyOnACategoryChange) {
  const ReloginCase& c = GetParam();
  std::vector<std::string> userModes;
  // Set before the launch, so a user mode event sent too early, during the first login, would be
  // caught as well.
  Orva3LaunchEventHelper::Instance().EventLogger = [&](const std::string& event, const std::string& key,
                                                       const std::string& value) {
    userModes.push_back(event + "/" + key + "/" + value);
  };
  AnswerLogins(LoginReply("organic", RemoteConfig(), c.firstSignupBefore));
  Launch();
  ASSERT_EQ(OrvaAppLaunchControl::Instance().loginState(), OrvaAppLaunchControl::LoginState::Succeeded);
  // Changes the server's answer between the two logins: an error for the failing case, otherwise
  // the new user type with first_signup_user 0.
  if (c.reloginUt.empty())
    server_.SetReply(500, R"({"error_code": 500, "error_msg": "broken"})");
  else
    AnswerLogins(LoginReply(c.reloginUt, RemoteConfig(), 0));

  // Begins after the first login, so the lines checked below belong to the relogin.
  engine::LogCapture log;
  Report(c.report);
  ASSERT_TRUE(SettleRelogins(c.relogin ? 1 : 0));
  // For the cases without a relogin the wait above returns at once; these 30 frames are what would
  // reveal an unwanted second login.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Logins(), c.relogin ? 2 : 1);
  EXPECT_EQ(OrvaAppLaunchControl::Instance().videoStarts(), c.videoStarts);
  EXPECT_EQ(userModes, c.userModeEvents);
  if (!c.relogin) return;
  // The second login tells the backend the new category.
  EXPECT_EQ(LoginUser(1)["category"], json::parse(c.report)["af_status"]);
  EXPECT_TRUE(log.ContainsText("will relogin"));
  if (c.reloginUt.empty()) {
    EXPECT_TRUE(log.ContainsText("Relogin Fail: ")) << "no failure line";
    // A failed relogin leaves the user from the first login in place.
    EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().ut, "organic");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "ReLoginSuccess"), 0);
    return;
  }
  EXPECT_TRUE(log.ContainsText("Relogin Success"));
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().ut, c.reloginUt);
  // A first-signup user stays one although the relogin's reply says otherwise.
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().first_signup_user, c.firstSignupBefore);
  EXPECT_EQ(trace.back(), "ReLoginSuccess");
}

// The first two reports keep the category Organic, so a new channel alone sends nothing. The next
// two change it and do log in again, but only a new user type restarts the ads and sends the user
// mode event: organic to non_organic gives 2 starts, organic to organic stays at 1. The last fails
// its relogin and keeps the first start.
INSTANTIATE_TEST_SUITE_P(
    Reports, OrvaAppLaunchReloginTest,
    ::testing::Values(
        ReloginCase{"SameCategory", R"({"af_status":"Organic","is_first_launch":true})", "organic", 0, false, 1, {}},
        ReloginCase{"ChannelOnly", R"({"af_status":"Organic","af_channel":"video"})", "organic", 0, false, 1, {}},
        ReloginCase{"CategoryAndUserType",
                    R"({"af_status":"Non-organic","media_source":"net"})",
                    "non_organic",
                    1,
                    true,
                    2,
                    {"appsflyer/user_mode_change/organic->non_organic"}},
        ReloginCase{"CategoryWithTheSameUserType", R"({"af_status":"Non-organic"})", "organic", 0, true, 1, {}},
        ReloginCase{"FailedRelogin", R"({"af_status":"Non-organic"})", "", 0, true, 1, {}}),
    [](const ::testing::TestParamInfo<ReloginCase>& info) { return std::string(info.param.name); });

// Two logins in flight at once could finish in either order, and the older reply might overwrite
// the newer user. The relogin therefore has to wait until the first has ended.
TEST_F(OrvaAppLaunchControlTest, ACategoryChangeDuringTheFirstLoginWaitsForIt) {
  // The first login's reply is held; the change arrives meanwhile.
  server_.SetReply([this](const httplib::Request& req, httplib::Response& res) {
    // Only the first request is held; the relogin must get through or the wait for it would never
    // end.
    if (Logins() == 1) server_.Hold();
    // Answers by the category sent, so the user type kept at the end shows which reply was applied
    // last.
    const std::string category = json::parse(req.body)["user"].value("category", "");
    res.set_content(LoginReply(category == "Organic" ? "organic" : "non_organic").dump(), "application/json");
  });
  OrvaAppLaunchControl::Instance().StartLaunch(nullptr);
  // Waits until the request is inside the handler, so the report below surely arrives while the
  // first login is still open.
  ASSERT_TRUE(RunUntil([this] { return server_.inside() == 1; }));
  Report(R"({"af_status":"Non-organic"})");
  // Gives a relogin that does not wait ten frames to reach the server before the count is checked.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Logins(), 1) << "the relogin did not wait";
  // Must come before the wait for the relogin, which cannot begin while the first reply is held.
  server_.Release();
  ASSERT_TRUE(SettleRelogins(1));
  EXPECT_EQ(Logins(), 2);
  EXPECT_EQ(LoginUser(0)["category"], "Organic");
  EXPECT_EQ(LoginUser(1)["category"], "Non-organic");
  // The relogin's reply is the last word.
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().ut, "non_organic");
  EXPECT_EQ(trace, (std::vector<std::string>{"LoginSuccess", "ReLoginSuccess"}));
  // One start from the first login and one from the relogin, which changed the user type from
  // organic to non_organic.
  EXPECT_EQ(OrvaAppLaunchControl::Instance().videoStarts(), 2);
}

}  // namespace
