// The app binary and the backend stand-in: with "backend.login_on_start" the app logs
// in to the server it is pointed at, and the dump's "backend" section shows it.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class BackendAppTest : public ::testing::Test {
 protected:
  // A headless run at wall-clock pace against the server; returns the dump.
  json Run(bool loginOnStart, testing_support::AppRun& result) {
    fs::path config = dir_.path() / "settings.json", script = dir_.path() / "s.json", dump = dir_.path() / "d.json";
    std::ofstream(config) << json{{"backend", {{"login_on_start", loginOnStart}}}}.dump();
    std::ofstream(script) << R"([{"wait": 1.5}])";
    result = testing_support::RunApp("--headless --realtime --data-dir " + (dir_.path() / "data").string() +
                                     " --config " + config.string() + " --server " + server_.Origin() + " --script " +
                                     script.string() + " --dump " + dump.string());
    std::ifstream in(dump);
    return json::parse(in, nullptr, false);
  }

  testing_support::TempDir dir_;
  contentserver::ServerProcess server_;
};

TEST_F(BackendAppTest, TheDumpShowsTheLoginAgainstTheStandInAndItsRequests) {
  ASSERT_TRUE(server_.Start({"--port", "0"})) << server_.firstLine;
  testing_support::AppRun r;
  json dump = Run(true, r);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(dump.is_object()) << r.output;
  const json& backend = dump["backend"];
  EXPECT_EQ(backend["is_login"], true) << backend.dump(1);
  EXPECT_GT(backend["server_time_upon_first_login"].get<int64_t>(), 0);
  EXPECT_EQ(backend["user"]["user_id"].get<std::string>().size(), 24u);
  ASSERT_EQ(backend["requests"].size(), 1u) << backend.dump(1);
  EXPECT_EQ(backend["requests"][0]["tag"], "1");
  EXPECT_EQ(backend["requests"][0]["route"], "/user/no_user_id");
  EXPECT_EQ(backend["requests"][0]["outcome"], "success");
  EXPECT_EQ(server_.Requests("/api/user/no_user_id"), 1);
  // The salt never reaches the log.
  for (const json& line : dump["log"])
    EXPECT_EQ(line.get<std::string>().find("slimetoy-local-salt"), std::string::npos);
}

TEST_F(BackendAppTest, WithoutTheSettingTheLaunchDoesNotLogIn) {
  ASSERT_TRUE(server_.Start({"--port", "0"})) << server_.firstLine;
  testing_support::AppRun r;
  json dump = Run(false, r);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(dump.is_object()) << r.output;
  EXPECT_EQ(dump["backend"]["is_login"], false);
  EXPECT_TRUE(dump["backend"]["requests"].empty());
  EXPECT_EQ(server_.Requests("/api/user/no_user_id"), 0);
}

}  // namespace
