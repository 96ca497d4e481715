// The event SDK against the real stand-in server binary over 127.0.0.1: records reach
// the collector decrypted and intact, a collector that is down for a while loses
// nothing and sees the back-off in its request times, and a batch saved before the app
// was killed arrives at the next start.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "analytics/PavoAdSDKInternalEventHandler.h"
#include "analytics/PavoEventClock.h"
#include "analytics/PavoEventDeviceCommonInfoFetcher.h"
#include "analytics/PavoEventNetworkManager.h"
#include "analytics/PavoEventTracker.h"
#include "analytics/PavoEventsSendHistory.h"
#include "analytics/PavoEventsSendingFailRetryController.h"
#include "analytics/PavoEventsSendingScheduler.h"
#include "analytics/PavoMonetizationEventHandler.h"
#include "analytics/SimpleEncryption.h"
#include "app/ServerSettings.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/util/Paths.h"
#include "engine/util/Settings.h"
#include "sandbox/SandboxServices.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

// Drives the event SDK on a simulated clock against a server process on the local machine, then
// reads back what the server recorded and compares it with what was tracked. The fixture points
// the engine's settings at that server, and its helpers move time in small frames, pausing the
// clock while requests are in flight, so send times can be checked to the second. A separate test
// starts the app binary itself, kills it once its unsent batch is on disk, and starts it again on
// the same data folder.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace PavoEventSystem;
using namespace std::chrono_literals;
using nlohmann::json;

// The SDK keeps its state in static objects, so this runs both before and after a test; otherwise
// batches, retry waits or send history from one test would carry over into the next. The null
// arguments leave no replacement senders or device info in place, since these tests need real
// requests.
void ResetSdk() {
  PavoEventTracker::ResetForTesting();
  PavoEventTracker::SetSendersForTesting(nullptr, nullptr, nullptr);
  PavoEventNetworkManager::ResetForTesting();
  PavoEventsSendingFailRetryController::ResetForTesting();
  PavoEventsSendHistory::ResetForTesting();
  SimpleEncryption::ResetForTesting();
  PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(nullptr);
}

// Parsing without exceptions turns a broken answer into a value that is not an object, so it shows
// up as a failed expectation here instead of a throw.
json Received(contentserver::ServerProcess& server, const std::string& query = "") {
  json j = json::parse(server.Get("/collect/received" + query), nullptr, false);
  EXPECT_TRUE(j.is_object());
  return j;
}

class EventCollectorIntegrationTest : public testing_support::EngineTest {
 protected:
  // The order matters: port 0 lets the system choose a free port, so the origin is known only
  // after the server has started, and the settings are complete before the sandbox services and
  // the networking are installed.
  void SetUp() override {
    EngineTest::SetUp();
    ResetSdk();
    ASSERT_TRUE(server_.Start({"--port", "0"})) << server_.firstLine;
    engine::Settings& s = engine().settings();
    std::string error;
    ASSERT_TRUE(PointSettingsAt(s, server_.Origin(), &error)) << error;
    s.Set("sandbox.advertising_id_delay_s", 0.0);
    s.Set("network.reachability", "ReachableViaLocalAreaNetwork");
    SandboxServices::Install(engine());
    InstallNetworking(engine());
    client_ = engine::HttpClient::Current();
    // The 5 s between count-triggered sends are UTC time: it follows the simulated clock.
    PavoEventClock::SetUtcNowForTesting([this] {
      return PavoEventClock::UtcTime(std::chrono::milliseconds(1704164645678)) +
             std::chrono::duration_cast<PavoEventClock::UtcTime::duration>(
                 std::chrono::duration<double>(engine().time().realtime));
    });
  }
  // The UTC source captures this fixture, so it has to be dropped before the fixture is destroyed.
  void TearDown() override {
    ResetSdk();
    PavoEventClock::SetUtcNowForTesting(nullptr);
    engine::Reachability::Force(std::nullopt);
    EngineTest::TearDown();
  }
  // One frame of 1/64 s; while collector requests are out, frames of no time pass until
  // they are answered, so answers land at the simulated moment of their request.
  void Step() {
    engine().Frame(1.0 / 64);
    Settle();
  }
  // Loops on the number of registered requests instead of a fixed count of frames, because the
  // answers come over a real socket and take an unknown time. The 10 s limit is real time. A
  // failed ASSERT leaves only this method, so the calling test still runs on.
  void Settle() {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (PavoEventNetworkManager::Instance().registeredCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      client_->WaitForEvents(20ms);
      engine().Frame(0);
    }
    ASSERT_EQ(PavoEventNetworkManager::Instance().registeredCount(), 0u) << "a collector request got no answer";
  }
  // 1/64 is exact in binary, so the frames add up without drift: 5 s becomes 320 frames and
  // exactly 5 s of simulated time. A step such as 0.01 would gather rounding errors and blur the
  // times the tests compare.
  void Advance(double seconds) {
    for (int i = 0, n = int(std::llround(seconds * 64)); i < n; ++i) Step();
  }
  // Initialized, with the advertising id answered and the first batches answered.
  PavoEventTracker& Started() {
    PavoEventTracker& t = PavoEventTracker::Instance();
    t.InitPavoEvent("slimetoy", "group-a");
    // The scheduler is null until initialization completes, and 64 frames allow one simulated
    // second for that. A missing scheduler is only an EXPECT, because ASSERT cannot return from a
    // method that has a result.
    for (int i = 0; i < 64 && !t.scheduler(); ++i) Step();
    EXPECT_NE(t.scheduler(), nullptr);
    Step();
    return t;
  }
  // Flattens the batches of one route into single records in the order the server lists them, so
  // the tests need not know how the SDK grouped them.
  std::vector<json> Records(const json& received, const std::string& route) {
    std::vector<json> out;
    for (const json& b : received["batches"])
      if (b["route"] == route)
        for (const json& e : b["batch"]["events"]) out.push_back(e);
    return out;
  }

  contentserver::ServerProcess server_;
  engine::HttpClient* client_ = nullptr;
};

TEST_F(EventCollectorIntegrationTest, ALaunchAndAdRecordsArriveDecryptedAndIntact) {
  PavoEventTracker& t = Started();
  // Set after the launch batches have left, so those cannot carry this id; that is why the user id
  // is checked on the last batch alone.
  t.ConfigUserId("backend-7");
  t.OnlyMonetizationAdsInternalCall_SetAdInternalEventEnable(true);
  Advance(5);
  t.OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum::video_imp, PavoEventAdPlatformEnum::unity,
                                                 "global", "rewardedVideo", "unlock", true);
  Advance(5);
  t.OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum::video_click, PavoEventAdPlatformEnum::unity,
                                                 "global", "rewardedVideo", "unlock", true);
  t.OnlyMonetizationAdsInternalCall_TrackAdSDKInternalFillEvent(
      PavoAdFormatNameEnum::video, PavoEventAdPlatformEnum::unity, "global", "rewardedVideo", 1, 1, 1);
  PavoBehaviorEventModel tap;
  // The quotes need escaping in JSON and the last letter takes two bytes in UTF-8, so the name
  // would come back changed if either were mishandled on the way.
  tap.event_name = "tap \"slime\" \xc3\xa9";
  t.TrackBehaviorEvent(tap);
  // The click, the fill and the tap were all tracked at the same simulated moment, just before
  // this pause. The single frame that follows is all the time they get to reach the server.
  engine().SetPaused(true);
  Step();

  json got = Received(server_);
  for (const json& r : got["requests"]) EXPECT_EQ(r["status"], 200) << r.dump();
  std::vector<json> money = Records(got, "/v2/in-app-liquidate");
  ASSERT_EQ(money.size(), 4u) << got.dump(1);
  // first_launch and launch went side by side: either may have arrived first.
  std::sort(money.begin(), money.end(),
            [](const json& a, const json& b) { return a["custom_local_event_id"] < b["custom_local_event_id"]; });
  std::vector<std::string> names;
  for (const json& e : money) names.push_back(e["event_name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"first_launch", "launch", "video_imp", "video_click"}));
  // The ids count up from 1 across batches, so a gap here would mean a lost record and a repeat a
  // doubled one.
  for (size_t i = 0; i < money.size(); ++i) EXPECT_EQ(money[i]["custom_local_event_id"], int(i) + 1);
  EXPECT_EQ(money[2]["ad_platform"], "unity");
  EXPECT_EQ(money[2]["placement_key"], "global");
  EXPECT_EQ(money[2]["placement_id"], "rewardedVideo");
  EXPECT_EQ(money[2]["place"], "unlock");
  EXPECT_EQ(money[2]["received_reward"], true);
  // One Advance(5) lies between the two records, 320 frames of 1/64 s, so the difference is
  // exactly 5000 ms.
  EXPECT_EQ(money[3]["milisecs_in_session"].get<int64_t>(), money[2]["milisecs_in_session"].get<int64_t>() + 5000);

  // The common data as the SDK holds it, platform lower-cased.
  const PavoEventBaseData& common = *t.CommonData();
  json last = got["batches"].back()["batch"];
  for (const json& b : got["batches"]) {
    const json& batch = b["batch"];
    EXPECT_EQ(batch["android_id"], common.android_id);
    EXPECT_EQ(batch["gaid"], common.gaid);
    EXPECT_EQ(batch["session"], common.session);
    EXPECT_EQ(batch["os_version"], common.os_version);
    EXPECT_EQ(batch["platform"], "android");
  }
  // The comparison in the loop would also hold for two empty ids, so this makes sure there was one
  // to compare.
  EXPECT_FALSE(common.gaid.empty());
  EXPECT_EQ(last["user_id"], "backend-7");

  std::vector<json> internal = Records(got, "/v2/in-app-ad");
  ASSERT_EQ(internal.size(), 1u);
  EXPECT_EQ(internal[0]["event_name"], "fill");
  EXPECT_EQ(internal[0]["fillth_since_launch"], 1);
  std::vector<json> behavior = Records(got, "/v2/in-app-behavior");
  ASSERT_EQ(behavior.size(), 1u);
  EXPECT_EQ(behavior[0]["event_name"], tap.event_name);
  EXPECT_EQ(behavior[0].size(), 4u);  // nothing to trim: every base field is set
}

TEST_F(EventCollectorIntegrationTest, ACollectorThatIsDownLosesNothingAndSeesTheBackOff) {
  PavoEventTracker& t = Started();  // first_launch and launch arrive at 0
  // The path covers the sending routes by their common prefix and leaves /collect/received
  // working. The fault comes after Started(), so both launch batches still get their 200.
  server_.SetFault({{"path", "/collect/v2/"}, {"mode", "status"}, {"status", 503}});
  // A monetization record every 5 s from here on; the collector comes back at 300 s.
  int recorded = 2;
  double now = 0;
  // Time moves first and the record follows, so records fall at 5, 10, 15 s and so on. The count
  // starts at 2 for the launch pair, which makes the first placement banner-3 and, after 96 rounds
  // up to 480 s, the last one banner-98.
  auto recordUntil = [&](double until) {
    while (now + 5 <= until + 1e-9) {
      Advance(5);
      now += 5;
      t.OnlyMonetizationAdsInternalCall_TrackAdEvent(PavoMonetizationEventEnum::banner_imp,
                                                     PavoEventAdPlatformEnum::admob, "global",
                                                     "banner-" + std::to_string(recorded + 1), "home", false);
      Settle();
      ++recorded;
    }
  };
  // The collector's return at 300 s falls between the attempts at 290 s and 470 s. The SDK
  // therefore has to sit out its whole 180 s wait even though the server would already accept a
  // batch.
  recordUntil(300);
  server_.ClearFaults();
  recordUntil(480);

  // Sends after the launch: failures at 5, 20, 50, 110 and 290 s (waits of 15, 30, 60,
  // 180 s after each failure; count-triggered sends are 5 s apart), then success at 470.
  using Sends = std::vector<std::pair<double, bool>>;
  Sends sends;
  // Start-up uses a few frames before the 5 s rhythm begins, so send times lie slightly past the
  // whole second and rounding removes that. A send that has no result yet counts as failed.
  for (const auto& s : PavoEventsSendHistory::Instance().sends())
    if (s.channel == "monetization") sends.emplace_back(std::round(s.realtime - 1.0 / 64), s.success.value_or(false));
  // Two launch sends and the six expected ones; with fewer, the iterator range below would run
  // past the end.
  ASSERT_GE(sends.size(), 8u);
  Sends expected = {{5, false}, {20, false}, {50, false}, {110, false}, {290, false}, {470, true}};
  EXPECT_EQ(Sends(sends.begin() + 2, sends.begin() + 8), expected);

  json got = Received(server_);
  std::vector<std::string> statuses;
  for (const json& r : got["requests"]) statuses.push_back(std::to_string(r["status"].get<int>()));
  // The same attempts as the server saw them. Refused requests are listed as well, so five 503s
  // stand between the launch pair and the first accepted batch.
  EXPECT_EQ(std::vector<std::string>(statuses.begin(), statuses.begin() + 8),
            (std::vector<std::string>{"200", "200", "503", "503", "503", "503", "503", "200"}));
  // Every record arrived exactly once.
  std::multiset<std::string> placements;
  for (const json& e : Records(got, "/v2/in-app-liquidate"))
    placements.insert(e["event_name"].get<std::string>() + "/" + e["placement_id"].get<std::string>());
  // 98 in all, the launch pair and 96 banners. The multiset keeps repeats, so this count notices a
  // loss, and the comparison with a plain set below notices a record that came twice.
  EXPECT_EQ(placements.size(), size_t(recorded));
  EXPECT_EQ(std::set<std::string>(placements.begin(), placements.end()).size(), placements.size());
  EXPECT_TRUE(t.monetization().mSendController->mBatchedEventsModel.events.empty());
}

// The app binary, killed after it went to the background while the collector was down.
TEST(EventCollectorAppTest, ABatchSavedBeforeAKillArrivesAtTheNextStart) {
  testing_support::TempDir dir;
  contentserver::ServerProcess server;
  // The fault is given on the command line so that it is in force before the app's first request;
  // set later, a launch batch could slip through and never be saved.
  ASSERT_TRUE(server.Start({"--port", "0", "--fault", "/collect/v2/=status,status=503"})) << server.firstLine;
  fs::path data = dir.path() / "data", script = dir.path() / "s.json";
  // The 600 s wait keeps the app alive in the background until the test kills it. The temporary
  // stream closes at the end of the statement, so the script is on disk before the app starts.
  std::ofstream(script) << R"([{"wait": 1}, {"pause": true}, {"wait": 600}])";
  std::string app = fs::path(SLIMETOY_BINARY_DIR) / "app" / "slimetoy";
  std::vector<std::string> args = {app,        "--headless",    "--realtime", "--data-dir",   data.string(),
                                   "--server", server.Origin(), "--script",   script.string()};
  std::vector<char*> argv;
  // The pointers lead into the strings held by args, so args must not change before the spawn, and
  // the list has to end with a null. RunApp would not do here, as it reports an exit code and this
  // app must be killed while it runs.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, app.c_str(), nullptr, nullptr, argv.data(), environ), 0);

  const std::string key = "PavoEventSystem.PavoMonetizationEventModel_Local_Saved_Events_Key_V2";
  json saved;
  auto deadline = std::chrono::steady_clock::now() + 30s;
  // The app writes its preferences at a moment the test cannot predict, so the file is polled
  // every 50 ms. A missing or unparsable file, an absent key and an empty value all just mean
  // another round.
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text;
    if (engine::ReadFile(data / "prefs.json", text)) {
      json prefs = json::parse(text, nullptr, false);
      if (prefs.is_object() && prefs.contains(key) && !prefs[key]["v"].get<std::string>().empty()) {
        saved = json::parse(prefs[key]["v"].get<std::string>());
        break;
      }
    }
    std::this_thread::sleep_for(50ms);
  }
  // SIGKILL cannot be caught, so the app gets no chance to save anything more on its way out.
  // Waiting for the process makes sure it is gone before the next start uses the same folder, and
  // the checks come afterwards so that a failure leaves no app running.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(saved.is_object()) << "the app saved no batch before it was killed";
  std::vector<std::string> savedNames;
  for (const json& e : saved["events"]) savedNames.push_back(e["event_name"]);
  // A failed send puts its records back at the end, so the order depends on when the
  // first send left.
  std::sort(savedNames.begin(), savedNames.end());
  EXPECT_EQ(savedNames, (std::vector<std::string>{"first_launch", "launch"}));
  // Refused batches do not appear among the received ones, so whatever arrives later must come
  // from the second start.
  EXPECT_TRUE(Received(server)["batches"].empty());

  // The second start shares the data folder, where the saved batch lies, and the server, which now
  // accepts batches. Opening the script again replaces its old content.
  server.ClearFaults();
  std::ofstream(script) << R"([{"wait": 1}])";
  auto run = testing_support::RunApp("--headless --data-dir " + data.string() + " --server " + server.Origin() +
                                     " --script " + script.string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  json got = Received(server);
  bool arrived = false;
  // The same session also sends the mediation's own batches (/v2/in-app-ad).
  for (const json& b : got["batches"])
    if (b["session"] == saved["session"] && b["route"] == "/v2/in-app-liquidate") {
      EXPECT_FALSE(arrived) << "the saved batch arrived twice";
      arrived = true;
      // Compared in the saved order, without sorting: the batch has to go out as it was stored,
      // with the init_time of the killed session and not that of the new one.
      EXPECT_EQ(b["batch"]["events"], saved["events"]);
      EXPECT_EQ(b["batch"]["init_time"], saved["init_time"]);
    }
  EXPECT_TRUE(arrived) << got.dump(1);
}

}  // namespace
