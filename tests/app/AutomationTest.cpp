// The slimetoy binary in automation mode: scripts in, dumps out.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Result = testing_support::AppRun;
using testing_support::RunApp;

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

float MaxOffset(const json& dump) {
  const json& v = dump["softBody"]["vertices"];
  const json& r = dump["softBody"]["restVertices"];
  float m = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float dx = v[i][0].get<float>() - r[i][0].get<float>(), dy = v[i][1].get<float>() - r[i][1].get<float>(),
          dz = v[i][2].get<float>() - r[i][2].get<float>();
    m = std::max(m, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  return m;
}

class AutomationTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  fs::path Write(const std::string& name, const json& j) {
    fs::path p = dir.path() / name;
    std::ofstream(p) << j.dump();
    return p;
  }
  // A stored catalog with one slime of the soft body's default physics.
  void WriteDefaultPhysicsCatalog() {
    fs::create_directories(dir.path() / "data");
    json entry = {{"metaId", "plain"},      {"displayName", "Plain"},
                  {"physics", {{"force", 260}, {"forceOffset", 0.001}, {"springForce", 2}, {"damping", 0.9},
                               {"uniformScale", 1}, {"sigma", 1}}},
                  {"material", "plain"},    {"sound", "squish_soft"},
                  {"resourceURL", nullptr}, {"previewURL", nullptr},
                  {"type", "Free"},         {"slimeType", 0},
                  {"mixObjects", nullptr}};
    std::ofstream(dir.path() / "data" / "resource_v2.json") << json{{"slime", {entry}}}.dump();
  }
  std::string Common() { return "--headless --data-dir " + (dir.path() / "data").string(); }
};

TEST_F(AutomationTest, HelpListsTheFlags) {
  Result r = RunApp("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--data-dir", "--slime", "--script", "--dump", "--size"})
    EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST_F(AutomationTest, PressAtTheCentrePushesTheVertexDownAndReleaseSettles) {
  WriteDefaultPhysicsCatalog();
  fs::path d0 = dir.path() / "down.json", d1 = dir.path() / "pressed.json", d2 = dir.path() / "settled.json";
  json script = json::array({
      {{"touch", {{{"id", 0}, {"phase", "began"}, {"x", 375}, {"y", 667}}}}},
      {{"dump", d0.string()}},
      {{"touch", {{{"id", 0}, {"phase", "stationary"}, {"x", 375}, {"y", 667}}}}},
      {{"dump", d1.string()}},
      {{"touch", {{{"id", 0}, {"phase", "ended"}, {"x", 375}, {"y", 667}}}}},
      {{"wait", 10}},
      {{"dump", d2.string()}},
  });
  Result r = RunApp(Common() + " --slime plain --script " + Write("s.json", script).string() + " --dump " +
                 (dir.path() / "end.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json down = ReadJson(d0), pressed = ReadJson(d1);
  // The frame with the resting finger ran one physics step.
  EXPECT_EQ(pressed["physicsSteps"].get<int>(), down["physicsSteps"].get<int>() + 1);
  EXPECT_EQ(down["softBody"]["velocities"][25 * 51 + 25][1], 0);
  const json& v = pressed["softBody"]["velocities"][25 * 51 + 25];
  EXPECT_NEAR(v[1].get<float>(), -5.2f * 0.982f, 0.01f);
  EXPECT_NEAR(v[0].get<float>(), 0, 1e-5);
  EXPECT_EQ(pressed["physics"]["force"], 260);
  EXPECT_GT(MaxOffset(pressed), 0.05f);
  EXPECT_LT(MaxOffset(ReadJson(d2)), 0.05f);
  json end = ReadJson(dir.path() / "end.json");
  EXPECT_EQ(end["catalog"][0], "plain");
  EXPECT_EQ(end["prefs"]["CurrentMetaId"], "plain");
  EXPECT_TRUE(end["log"].is_array());
}

TEST_F(AutomationTest, BadInputIsRefusedWithAClearMessage) {
  struct Case {
    std::string script;
    std::string expect;
  } cases[] = {
      {"[{\"touch\":[{\"id\":0,\"phase\":\"tap\",\"x\":1,\"y\":1}]}]", "phase"},
      {"{\"wait\":1}", "array"},
      {"[{\"jump\":1}]", "unknown step"},
      {"[{\"message\":{\"name\":\"set_config\"}}]", "\"message\" wants"},
      {"[{\"wait\":1", "not valid JSON"},
  };
  for (auto& c : cases) {
    fs::path p = dir.path() / "bad.json";
    std::ofstream(p) << c.script;
    Result r = RunApp(Common() + " --script " + p.string());
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
  }
  Result r = RunApp(Common() + " --slime no_such_slime");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("no slime 'no_such_slime'"), std::string::npos) << r.output;
  EXPECT_EQ(RunApp("--size 12").exitCode, 2);
}

TEST_F(AutomationTest, ScreenSizeMovesTheCentre) {
  WriteDefaultPhysicsCatalog();
  fs::path d = dir.path() / "d.json";
  json script = json::array({
      {{"touch", {{{"id", 0}, {"phase", "began"}, {"x", 200}, {"y", 400}}}}},
      {{"touch", {{{"id", 0}, {"phase", "stationary"}, {"x", 200}, {"y", 400}}}}},
      {{"dump", d.string()}},
  });
  Result r = RunApp(Common() + " --size 400x800 --slime plain --script " + Write("s.json", script).string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json dump = ReadJson(d);
  EXPECT_EQ(dump["screen"][0], 400);
  EXPECT_NEAR(dump["softBody"]["velocities"][25 * 51 + 25][1].get<float>(), -5.2f * 0.982f, 0.01f);
}

}  // namespace

namespace {

// A stored text that is not UTF-8 (the store keeps any bytes) must not stop the dump.
TEST_F(AutomationTest, StoredBytesThatAreNotUtf8StillGiveADump) {
  fs::create_directories(dir.path() / "data");
  json prefs = {{"CurrentMetaId", {{"t", "string"}, {"x", "ff61"}}}};
  std::ofstream(dir.path() / "data" / "prefs.json") << prefs.dump();
  fs::path script = Write("s.json", json::array({json{{"wait", 0.1}}}));
  fs::path dump = dir.path() / "dump.json";
  Result r = RunApp(Common() + " --script " + script.string() + " --dump " + dump.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json d = ReadJson(dump);
  EXPECT_EQ(d["prefs"]["CurrentMetaId"], "\xEF\xBF\xBD" "a");
}

}  // namespace
