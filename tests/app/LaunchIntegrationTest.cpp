// The launch of the app binary against the real stand-in server over loopback, at
// wall-clock pace: setup, the login and its remote configuration, the mediation started
// from it, the attribution report, and the loading view closing as soon as the launch
// rules allow; a campaign user's relogin; and the waits when the server is down.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;

class LaunchIntegrationTest : public ::testing::Test {
 protected:
  // Runs the app on the data folder until the home page shows (plus `after` seconds of
  // `steps`), and returns the dump. `extra` goes on the command line.
  json Launch(const std::string& extra, const json& steps = json::array(), bool realtime = true) {
    fs::path script = dir_.path() / "s.json", dump = dir_.path() / "d.json";
    json all = json::array({{{"waitFor", {{"view", "MainUI"}, {"timeout", 45}}}}});
    for (const json& s : steps) all.push_back(s);
    std::ofstream(script) << all.dump();
    fs::remove(dump);
    run_ = testing_support::RunApp(std::string("--headless ") + (realtime ? "--realtime " : "") + "--data-dir " +
                                   (dir_.path() / "data").string() + " " + extra + " --script " + script.string() +
                                   " --dump " + dump.string());
    std::ifstream in(dump);
    return json::parse(in, nullptr, false);
  }
  std::string Server() const { return "--server " + server_.Origin(); }

  // Engine real time of the first signal of that name; -1 when there is none.
  static double At(const json& dump, const std::string& name) {
    for (const json& s : dump["setup"]["signals"])
      if (s["name"] == name) return s["realtime"].get<double>();
    return -1;
  }
  static int Count(const json& dump, const std::string& event) {
    int n = 0;
    for (const json& e : dump["events"]) n += e["name"] == event;
    return n;
  }

  testing_support::TempDir dir_;
  contentserver::ServerProcess server_;
  testing_support::AppRun run_{};
};

TEST_F(LaunchIntegrationTest, AFirstLaunchGoesOnOnceLoginAndAttributionAreInAndALaterOneHalfASecondAfterTheLogin) {
  ASSERT_TRUE(server_.Start({"--port", "0"})) << server_.firstLine;
  json first = Launch(Server());
  ASSERT_EQ(run_.exitCode, 0) << run_.output;
  ASSERT_TRUE(first.is_object()) << run_.output;
  const json& setup = first["setup"];
  EXPECT_EQ(setup["hasSetup"], true);
  EXPECT_EQ(setup["AppName"], "slimetoy");
  EXPECT_EQ(setup["config"]["ClientName"], "desktop_slimetoy");
  EXPECT_EQ(setup["launch"]["login"], "success") << setup.dump(1);
  EXPECT_EQ(setup["attribution"]["category"], "Organic");
  EXPECT_EQ(setup["attribution"]["conversionInfo"]["IsFirstLaunch"], "true");
  EXPECT_EQ(setup["attribution"]["deviceId"].get<std::string>().size(), 33u);
  // The mediation runs on the login's configuration: the stand-in's placements.
  EXPECT_EQ(setup["launch"]["videoStarts"], 1);
  EXPECT_EQ(setup["launch"]["interstitialStarts"], 1);
  EXPECT_EQ(first["config"]["video_config"]["placement_config"]["global"][0], "admob#sandbox-video-admob#3");
  EXPECT_EQ(first["backend"]["is_login"], true);
  EXPECT_EQ(server_.Requests("/api/user/no_user_id"), 1);

  const double login = At(first, "login_success"), attributed = At(first, "attribution_reported");
  const double closed = At(first, "loading_closed");
  ASSERT_GE(login, 0);
  ASSERT_GE(attributed, 0);
  ASSERT_GE(At(first, "video_ads_started"), login);
  // The frame after both were in, not a one-second check later.
  EXPECT_GE(closed, std::max(login, attributed));
  EXPECT_LE(closed, std::max(login, attributed) + 1.5 * kFrame);
  EXPECT_EQ(Count(first, "LaunchAsNormalUser"), 1);
  EXPECT_EQ(Count(first, "ReceivedAFConvertionData"), 1);
  // The intro video, then a second, then the home page.
  EXPECT_GE(At(first, "home_shown") - At(first, "intro_finished"), 1.0 - 1e-6);

  json later = Launch(Server());
  ASSERT_EQ(run_.exitCode, 0) << run_.output;
  ASSERT_TRUE(later.is_object()) << run_.output;
  EXPECT_EQ(later["setup"]["launch"]["login"], "success");
  // The attribution service reports again, no longer as a first launch; no relogin.
  EXPECT_EQ(later["setup"]["attribution"]["conversionInfo"]["IsFirstLaunch"], "false");
  EXPECT_EQ(later["setup"]["launch"]["relogins"], 0);
  const double laterLogin = At(later, "login_success");
  ASSERT_GE(laterLogin, 0);
  EXPECT_GE(At(later, "loading_closed") - laterLogin, 0.5 - 1e-6);
  EXPECT_LE(At(later, "loading_closed") - laterLogin, 0.5 + 1.5 * kFrame);
  // Then the intro video and a second: the home page, with a frame for the video to start.
  double clip = 0;
  for (const json& s : later["setup"]["signals"])
    if (s["name"] == "intro_finished") clip = std::stod(s["detail"].get<std::string>());
  EXPECT_GT(clip, 0);
  EXPECT_NEAR(At(later, "home_shown") - laterLogin, 0.5 + clip + 1.0, 2.5 * kFrame);
  EXPECT_EQ(Count(later, "LaunchAsNormalUser") + Count(later, "LaunchAsAdUser"), 0);
  EXPECT_EQ(server_.Requests("/api/user/no_user_id"), 1);  // the second login names the user
}

TEST_F(LaunchIntegrationTest, ACampaignUserIsLoggedInAgainAndTheAdsFollowTheNewUserType) {
  ASSERT_TRUE(server_.Start({"--port", "0"})) << server_.firstLine;
  fs::path config = dir_.path() / "settings.json";
  // The report comes well after the first login, which therefore still says "Organic".
  std::ofstream(config) << json{{"sandbox", {{"attribution", {{"user", "campaign"}, {"delay_s", 1.5}}}}}}.dump();
  json d = Launch(Server() + " --config " + config.string(), json::array({{{"wait", 1}}}));
  ASSERT_EQ(run_.exitCode, 0) << run_.output;
  ASSERT_TRUE(d.is_object()) << run_.output;
  const json& setup = d["setup"];
  EXPECT_EQ(setup["attribution"]["category"], "Non-organic");
  EXPECT_EQ(setup["attribution"]["conversionInfo"]["MediaSource"], "sandbox_network");
  EXPECT_EQ(setup["launch"]["relogins"], 1) << setup.dump(1);
  EXPECT_GE(At(d, "relogin_success"), 0) << setup.dump(1);
  // The stand-in backend makes a campaign user a non-organic one: ads start again.
  EXPECT_EQ(d["backend"]["user"]["ut"], "non_organic");
  EXPECT_EQ(setup["launch"]["videoStarts"], 2);
  EXPECT_EQ(d["backend"]["requests"].size(), 2u);
  EXPECT_GE(At(d, "loading_closed"), At(d, "attribution_reported"));
  EXPECT_EQ(Count(d, "LaunchAsAdUser"), 1);
}

TEST_F(LaunchIntegrationTest, WithTheServerDownTheLaunchWaitsItOutAndTheAppWorksOffline) {
  // Nothing listens on port 9. Frames run flat out, so the waits pass in simulated time;
  // the advertising id (whose delay is wall-clock time) answers at once, so that the
  // login's failure is in long before them.
  fs::path config = dir_.path() / "settings.json";
  std::ofstream(config) << json{{"sandbox", {{"advertising_id_delay_s", 0.0}}}}.dump();
  const std::string down = "--server http://127.0.0.1:9 --config " + config.string();
  json first = Launch(down, json::array({{{"key", "1"}}, {{"wait", 1}}}), false);
  ASSERT_EQ(run_.exitCode, 0) << run_.output;
  ASSERT_TRUE(first.is_object()) << run_.output;
  const json& setup = first["setup"];
  EXPECT_EQ(setup["launch"]["login"], "failed");
  EXPECT_EQ(setup["attribution"]["category"], nullptr);
  EXPECT_FALSE(setup["attribution"]["lastError"].get<std::string>().empty());
  // No login: the mediation was never started.
  EXPECT_EQ(setup["launch"]["videoStarts"], 0);
  EXPECT_EQ(setup["launch"]["interstitialStarts"], 0);
  for (const char* format : {"video", "interstitials"}) {
    if (first["ads"].contains(format)) {
      EXPECT_EQ(first["ads"][format]["status"], "NotInitialize") << format;
    }
  }
  EXPECT_NEAR(At(first, "loading_closed") - At(first, "setup_done"), 30, 2 * kFrame);
  EXPECT_EQ(Count(first, "LaunchAsAdUser"), 1);
  // The built-in catalog works: key 1 opens its first slime.
  EXPECT_EQ(first["views"]["10"].back(), "GameView") << first["views"].dump();
  EXPECT_TRUE(first.contains("softBody"));

  json later = Launch(down, json::array(), false);
  ASSERT_EQ(run_.exitCode, 0) << run_.output;
  EXPECT_NEAR(At(later, "loading_closed") - At(later, "setup_done"), 6.5, 2 * kFrame);
  EXPECT_EQ(later["setup"]["launch"]["videoStarts"], 0);
}

}  // namespace
