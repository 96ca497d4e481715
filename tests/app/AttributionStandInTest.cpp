// The attribution service's stand-ins: the local server's conversion route (its key,
// its records, their file) and the app-side service that asks it, or reads its record
// from the settings, and reports to the callback object.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/IAppsFlyerConversionListener.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/net/HttpClient.h"
#include "engine/util/Settings.h"
#include "sandbox/AnalyticsCallLog.h"
#include "sandbox/SandboxAttribution.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/common/EngineTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// The key the route accepts from a server started without a key option, as in both fixtures here.
// Ask and Init use it by default, and the refusal cases pass something else.
constexpr const char* kKey = "sandbox-attribution-key";

class AttributionRouteTest : public ::testing::Test {
 protected:
  // Port 0 lets the system choose a free port, which server_ then holds. The data folder is new
  // for each test, so the server starts without a records file and has to write one.
  void SetUp() override { ASSERT_TRUE(server_.Start({"--port", "0", "--data", data_.path().string()})); }

  // Status and body of a conversion request.
  std::pair<int, json> Ask(const std::string& query, const std::string& key = kKey) {
    httplib::Client c("127.0.0.1", server_.port);
    auto res = c.Get("/attribution/v1/conversion/com.tarvo.slimetoy" + query, {{"Authorization", key}});
    // A transfer that failed has no response to read. Status 0 matches none of the expected codes,
    // so the test fails on the comparison instead of reading an empty result.
    if (!res) return {0, json()};
    // Parsing without exceptions turns a body that is not JSON into a discarded value, for which
    // contains("error") is false.
    return {res->status, json::parse(res->body, nullptr, false)};
  }

  // Declared before server_ and so destroyed after it: the folder outlives the object that runs on
  // it.
  testing_support::TempDir data_;
  contentserver::ServerProcess server_;
};

TEST_F(AttributionRouteTest, AnswersTheRecordOfTheKindOfUserAndRefusesBadRequests) {
  struct Case {
    const char* name;
    std::string query;
    std::string key;
    int status;
    std::string category;  // "af_status" of the answer, or empty for an error
  };
  // The first row names no kind and gets the same record as "organic". The two key rows carry a
  // query that is good otherwise, so their 401 can come only from the key.
  const std::vector<Case> cases = {
      {"default kind", "?device_id=1700000000000-1", kKey, 200, "Organic"},
      {"campaign", "?device_id=1700000000000-1&user=campaign", kKey, 200, "Non-organic"},
      {"organic", "?device_id=1700000000000-1&user=organic", kKey, 200, "Organic"},
      {"unknown kind", "?device_id=1700000000000-1&user=vip", kKey, 404, ""},
      {"no device", "?user=campaign", kKey, 400, ""},
      {"wrong key", "?device_id=1700000000000-1", "guess", 401, ""},
      {"no key", "?device_id=1700000000000-1", "", 401, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [status, body] = Ask(c.query, c.key);
    EXPECT_EQ(status, c.status);
    // An empty category marks a refusal, whose body must then carry an "error" field.
    if (c.category.empty())
      EXPECT_TRUE(body.contains("error")) << body.dump();
    else
      EXPECT_EQ(body["af_status"], c.category);
  }
  EXPECT_EQ(Ask("?device_id=x&user=campaign").second["media_source"], "sandbox_network");
}

// The server keeps running while its file is edited, so each answer has to come from the file as
// it is at that moment, including the 500 once it no longer parses.
TEST_F(AttributionRouteTest, ItsFileIsReadOnEveryRequest) {
  const fs::path file = data_.path() / "attribution.json";
  ASSERT_TRUE(fs::exists(file)) << "written on first start";
  json records = json::parse(std::ifstream(file));
  records["default_user"] = "campaign";
  records["users"]["campaign"]["af_channel"] = "playable";
  // The stream is a temporary that closes at the end of the statement, so the new text is on disk
  // before the next request.
  std::ofstream(file) << records.dump();
  auto [status, body] = Ask("?device_id=d");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body["af_status"], "Non-organic");
  EXPECT_EQ(body["af_channel"], "playable");

  std::ofstream(file) << "{ broken";
  EXPECT_EQ(Ask("?device_id=d").first, 500);
  // The file is still broken here. Getting 503 and not 500 shows that the fault is answered ahead
  // of the file's own error.
  server_.SetFault({{"path", "/attribution/"}, {"mode", "status"}, {"status", 503}});
  EXPECT_EQ(Ask("?device_id=d").first, 503);
}

// Keeps what the service reports.
class Listener : public engine::Component, public IAppsFlyerConversionListener {
 public:
  // The parse throws on text that is not JSON, so a malformed report cannot pass as one.
  void didReceiveConversionData(const std::string& data) override { reports.push_back(json::parse(data)); }
  void didReceiveConversionDataWithError(const std::string& error) override { errors.push_back(error); }
  std::vector<json> reports;
  std::vector<std::string> errors;
};

class AttributionServiceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Boot();
  }
  // A fresh process on the same data folder (the service keeps its state there).
  void Boot() {
    engine::HttpClient::Install(engine());
    log_ = std::make_shared<AnalyticsCallLog>(dataDir());
    service_ = std::make_unique<SandboxAttribution>(engine(), log_);
    // The hook looks service_ up at each call, so no frame may run while it is empty, as it is
    // between the reset in Restart and the next Boot.
    engine().beforeUpdateHooks.push_back([this] { service_->Pump(); });
    // The object's name must equal the one Init passes to the service, since the callback object
    // is addressed by name.
    listener_ = engine::GameObject::Create("AppsFlyerTrackerCallbacks")->AddComponent<Listener>();
  }
  void Restart() {
    // The service was built on the current engine, so it goes before that engine is replaced. Boot
    // then makes a new listener with empty lists, and tests apply their settings again.
    service_.reset();
    RestartEngine();
    Boot();
  }
  void UseServer() { engine().settings().Set("sandbox.attribution.url", server_.Origin() + "/attribution/"); }
  // Starts the service and runs frames until it reported (or 10 s passed).
  bool Init(const std::string& key = kKey) {
    service_->setAppID("com.tarvo.slimetoy");
    service_->init(key, "AppsFlyerTrackerCallbacks");
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Either outcome ends the wait, so true means that something was reported, not that it
    // succeeded. Tests look at reports and errors to tell which.
    while (listener_->reports.empty() && listener_->errors.empty()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Waiting up to 10 ms for network events keeps the loop from spinning. The frame after it
      // runs the hook that pumps the service.
      engine::HttpClient::Current()->WaitForEvents(10ms);
      Frame();
    }
    return true;
  }

  // Not started by SetUp: each test decides whether and when there is a server.
  contentserver::ServerProcess server_;
  std::shared_ptr<AnalyticsCallLog> log_;
  std::unique_ptr<SandboxAttribution> service_;
  // Not owned here. Boot points it at the new engine's component, so a pointer kept from before a
  // Restart must not be used.
  Listener* listener_ = nullptr;
};

TEST_F(AttributionServiceTest, AsksTheServerAndKnowsTheInstallsFirstReport) {
  ASSERT_TRUE(server_.Start({"--port", "0"}));
  UseServer();
  const std::string id = service_->getAppsFlyerId();
  EXPECT_EQ(id.size(), 33u) << id;
  ASSERT_TRUE(Init());
  ASSERT_EQ(listener_->reports.size(), 1u);
  EXPECT_EQ(listener_->reports[0]["af_status"], "Organic");
  EXPECT_EQ(listener_->reports[0]["is_first_launch"], true);
  // The key is a credential: the call log knows only that one was given.
  for (const auto& call : log_->calls()) EXPECT_EQ(call.dump().find(kKey), std::string::npos) << call.dump();

  Restart();
  UseServer();
  // Another kind of user changes the record but not the install: the id stays and is_first_launch
  // turns false, both from the state kept in the data folder.
  engine().settings().Set("sandbox.attribution.user", "campaign");
  EXPECT_EQ(service_->getAppsFlyerId(), id) << "the install keeps its id";
  ASSERT_TRUE(Init());
  ASSERT_EQ(listener_->reports.size(), 1u);
  EXPECT_EQ(listener_->reports[0]["af_status"], "Non-organic");
  EXPECT_EQ(listener_->reports[0]["is_first_launch"], false);
}

TEST_F(AttributionServiceTest, AServerThatIsDownOrRefusesTheKeyIsReportedAsAnError) {
  // Nothing is expected to listen on this port, so the connection itself fails and no HTTP status
  // is involved.
  engine().settings().Set("sandbox.attribution.url", "http://127.0.0.1:9/attribution/");
  ASSERT_TRUE(Init());
  EXPECT_TRUE(listener_->reports.empty());
  ASSERT_EQ(listener_->errors.size(), 1u);

  ASSERT_TRUE(server_.Start({"--port", "0"}));
  Restart();
  UseServer();
  ASSERT_TRUE(Init("not-the-key"));
  // One error and not two, because Restart replaced the listener that held the first.
  ASSERT_EQ(listener_->errors.size(), 1u);
  EXPECT_NE(listener_->errors[0].find("401"), std::string::npos) << listener_->errors[0];
  // No report went out yet: the next one still counts as the first.
  Restart();
  UseServer();
  ASSERT_TRUE(Init());
  ASSERT_EQ(listener_->reports.size(), 1u);
  EXPECT_EQ(listener_->reports[0]["is_first_launch"], true);
}

TEST_F(AttributionServiceTest, TheSettingsSourceReportsItsRecordWithoutAServer) {
  engine::Settings& s = engine().settings();
  s.Set("sandbox.attribution.source", "settings");
  s.Set("sandbox.attribution.user", "campaign");
  s.Set("sandbox.attribution.conversion.af_channel", "playable");
  // A number has to stay a number on its way through the settings: the text "42" would not equal
  // 42 below.
  s.Set("sandbox.attribution.conversion.campaign_id", 42);
  ASSERT_TRUE(Init());
  ASSERT_EQ(listener_->reports.size(), 1u);
  const json& r = listener_->reports[0];
  EXPECT_EQ(r["af_status"], "Non-organic");
  // Not set by this test, so it comes from the service's own campaign record, to which the
  // conversion settings add their fields.
  EXPECT_EQ(r["media_source"], "sandbox_network");
  EXPECT_EQ(r["af_channel"], "playable");
  EXPECT_EQ(r["campaign_id"], 42);
  EXPECT_EQ(r["is_first_launch"], true);

  // "none" never reports.
  Restart();
  engine().settings().Set("sandbox.attribution.source", "none");
  // Calls the service directly, because Init would wait its full 10 s for a report that must not
  // come.
  service_->init(kKey, "AppsFlyerTrackerCallbacks");
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(listener_->reports.empty());
  EXPECT_TRUE(listener_->errors.empty());
}

TEST_F(AttributionServiceTest, AnUnusableStateFileStartsTheInstallAfresh) {
  std::ofstream(dataDir() / SandboxAttribution::kStateFile) << "[not an object";
  const std::string id = service_->getAppsFlyerId();
  EXPECT_EQ(id.size(), 33u);
  // Asking for the id was enough to replace the broken file. "reported" is false because init was
  // not called and nothing went out.
  json state = json::parse(std::ifstream(dataDir() / SandboxAttribution::kStateFile));
  EXPECT_EQ(state["appsflyer_id"], id);
  EXPECT_EQ(state["reported"], false);
}

}  // namespace
