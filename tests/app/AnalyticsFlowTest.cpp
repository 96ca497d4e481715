// The app as a user runs it: every event of the screens reaches every analytics
// service, once each, in registration order, in "analytics.jsonl" and in the dump; a
// second run appends; the remote configuration set by message shows in the dump.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

std::vector<json> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<json> out;
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// What Fabric and Facebook get for an event's parameters: the base parameters, then
// each parameter, as a number when it is digits, a dot and digits.
json WithBase(const json& base, const json& parameters) {
  static const std::regex number("^[0-9]+\\.[0-9]+$");
  json out = base;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    const std::string text = it.value().get<std::string>();
    out[it.key()] = std::regex_match(text, number) ? json(std::stof(text)) : json(text);
  }
  return out;
}

// Every event of the dump, in order, as three lines: Fabric, AppsFlyer, Facebook. The
// services' start-up calls (lines with "call": the Facebook SDK's Init, the attribution
// service's set-up) are not events.
void ExpectEveryEventOncePerService(const json& events, const std::vector<json>& all) {
  ASSERT_FALSE(events.empty());
  std::vector<json> lines;
  for (const json& line : all)
    if (!line.contains("call")) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3 * events.size());
  const json base = {
      {"appVersion", "1.0.0"}, {"deviceModel", "desktop"}, {"systemVersion", lines[0]["parameters"]["systemVersion"]}};
  EXPECT_FALSE(base["systemVersion"].get<std::string>().empty());
  for (size_t i = 0; i < events.size(); ++i) {
    const json& e = events[i];
    SCOPED_TRACE(e.dump());
    const json parameters = e.value("parameters", json::object());
    const json expected[] = {
        {{"service", "Fabric"}, {"event", e["name"]}, {"parameters", WithBase(base, parameters)}},
        {{"service", "AppsFlyer"}, {"event", e["name"]}, {"parameters", parameters}},
        {{"service", "Facebook"}, {"event", e["name"]}, {"parameters", WithBase(base, parameters)}},
    };
    for (int s = 0; s < 3; ++s) {
      const json& got = lines[3 * i + s];
      EXPECT_EQ(got["service"], expected[s]["service"]);
      EXPECT_EQ(got["event"], expected[s]["event"]);
      // Floats compared as the 32-bit floats they were sent as.
      ASSERT_EQ(got["parameters"].size(), expected[s]["parameters"].size()) << got.dump();
      for (auto it = expected[s]["parameters"].begin(); it != expected[s]["parameters"].end(); ++it) {
        const json& value = got["parameters"][it.key()];
        if (it.value().is_number())
          EXPECT_EQ(value.get<float>(), it.value().get<float>()) << it.key();
        else
          EXPECT_EQ(value, it.value()) << it.key();
      }
    }
  }
}

class AnalyticsFlowTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  fs::path Data() const { return dir.path() / "data"; }
  fs::path Script(const std::string& name, const json& steps) {
    fs::path p = dir.path() / name;
    std::ofstream(p) << steps.dump();
    return p;
  }
  // No content server: the catalog fetch fails fast and the built-in catalog is used.
  std::string Common() { return "--headless --data-dir " + Data().string() + " --server http://127.0.0.1:9"; }
};

TEST_F(AnalyticsFlowTest, ThreeSlimesOpenedAndLeftReachEveryServiceInOrder) {
  const fs::path homeDump = dir.path() / "home.json", endDump = dir.path() / "end.json";
  json steps = json::array({{{"wait", 40}}, {{"dump", homeDump.string()}}});
  for (const char* cell : {"Cell0", "Cell1", "Cell3"})
    for (const json& step : json::array({{{"tap", cell}}, {{"wait", 2}}, {{"tap", "BackButton"}}, {{"wait", 1}}}))
      steps.push_back(step);
  steps.push_back({{"dump", endDump.string()}});
  auto r = testing_support::RunApp(Common() + " --script " + Script("slimes.json", steps).string());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  json home = ReadJson(homeDump), end = ReadJson(endDump);
  EXPECT_EQ(home["views"]["10"], json::array({"MainUI"}));
  EXPECT_EQ(end["views"]["10"], json::array({"MainUI"}));
  std::vector<std::string> opened;
  for (const json& e : end["events"])
    if (e["name"] == "StartPlaySlime") opened.push_back(e["parameters"]["slimeID"]);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_NE(opened[0], opened[1]);
  EXPECT_NE(opened[1], opened[2]);

  std::vector<json> lines = ReadLines(Data() / "analytics.jsonl");
  ExpectEveryEventOncePerService(end["events"], lines);
  ASSERT_EQ(end["analytics"].size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(end["analytics"][i], lines[i]);

  // A later run on the same folder appends: the play scene's wheel and back button,
  // with the play time sent as a float; the remote configuration set by message.
  const fs::path playDump = dir.path() / "play.json";
  json config = {{"switchers_config", {{"Interstitial_Play_Interval", 30}}},
                 {"video_config", {{"sdk_config", {{"unity", {{"app_id", "u-app"}, {"api_key", "K-hidden"}}}}}}}};
  json play = json::array({{{"wait", 2}},
                           {{"message", {{"name", "set_config"}, {"text", config}}}},
                           {{"tap", "showMoreButton"}},
                           {{"wait", 1}},
                           {{"tap", "PopBackButton"}},
                           {{"wait", 1}},
                           {{"dump", playDump.string()}}});
  r = testing_support::RunApp(Common() + " --play-scene --script " + Script("play.json", play).string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json second = ReadJson(playDump);
  std::vector<json> all = ReadLines(Data() / "analytics.jsonl");
  ASSERT_GT(all.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(all[i], lines[i]);
  std::vector<json> added(all.begin() + lines.size(), all.end());
  ExpectEveryEventOncePerService(second["events"], added);
  EXPECT_EQ(second["analytics"].size(), added.size());
  bool timed = false;
  for (const json& line : added)
    if (line["service"] == "Fabric" && line["event"] == "EndPlaySlime")
      timed = line["parameters"]["time"].is_number_float();
  EXPECT_TRUE(timed);

  const json& shown = second["config"];
  EXPECT_EQ(shown["switchers_config"]["Interstitial_Play_Interval"], 30);
  EXPECT_EQ(shown["switchers_config"]["enable_asmr_glass"], true);
  EXPECT_EQ(shown["misc_config"]["save_life_times"], 2);
  EXPECT_EQ(shown["video_config"]["sdk_config"]["unity"]["app_id"], "u-app");
  EXPECT_EQ(shown["video_config"]["sdk_config"]["unity"]["api_key"], "***");
  EXPECT_TRUE(shown["video_config"]["sdk_config"]["admob"].is_null());
  EXPECT_EQ(second.dump().find("K-hidden"), std::string::npos);
  EXPECT_EQ(end["config"]["switchers_config"]["Interstitial_Play_Interval"], 15);
}

}  // namespace
