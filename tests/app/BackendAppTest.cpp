// The app binary and the backend stand-in: the launch logs in to the server it is
// pointed at, and the dump's "backend" section shows it.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/ContentServerProcess.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(BackendAppTest, TheDumpShowsTheLaunchsLoginAgainstTheStandInAndItsRequests) {
  testing_support::TempDir dir;
  contentserver::ServerProcess server;
  ASSERT_TRUE(server.Start({"--port", "0"})) << server.firstLine;
  fs::path script = dir.path() / "s.json", dump = dir.path() / "d.json";
  std::ofstream(script) << R"([{"wait": 1.5}])";
  testing_support::AppRun r =
      testing_support::RunApp("--headless --realtime --data-dir " + (dir.path() / "data").string() + " --server " +
                              server.Origin() + " --script " + script.string() + " --dump " + dump.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dump);
  json d = json::parse(in, nullptr, false);
  ASSERT_TRUE(d.is_object()) << r.output;
  const json& backend = d["backend"];
  EXPECT_EQ(backend["is_login"], true) << backend.dump(1);
  EXPECT_GT(backend["server_time_upon_first_login"].get<int64_t>(), 0);
  EXPECT_EQ(backend["user"]["user_id"].get<std::string>().size(), 24u);
  ASSERT_EQ(backend["requests"].size(), 1u) << backend.dump(1);
  EXPECT_EQ(backend["requests"][0]["tag"], "1");
  EXPECT_EQ(backend["requests"][0]["route"], "/user/no_user_id");
  EXPECT_EQ(backend["requests"][0]["outcome"], "success");
  EXPECT_EQ(server.Requests("/api/user/no_user_id"), 1);
  // The salt and the attribution key never reach the log.
  for (const json& line : d["log"]) {
    EXPECT_EQ(line.get<std::string>().find("slimetoy-local-salt"), std::string::npos);
    EXPECT_EQ(line.get<std::string>().find("sandbox-attribution-key"), std::string::npos);
  }
}

}  // namespace
