// The analytics stand-ins and their call log: what a line holds for each service, floats
// as numbers, appending across runs, a torn last line, the size bound and a log that
// cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AppsFlyerEventLogger.h"
#include "analytics/EventLogger.h"
#include "analytics/FabricEventLogger.h"
#include "analytics/FacebookEventLogger.h"
#include "analytics/FacebookInit.h"
#include "analytics/UmengEventLogger.h"
#include "engine/core/Singleton.h"
#include "engine/core/TypeRegistry.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "sandbox/SandboxAnalytics.h"
#include "tests/common/EngineTest.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A last line without a newline still counts as a line, and a file that cannot be opened gives an
// empty vector rather than an error.
std::vector<std::string> FileLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// json::parse throws on a torn line, so the test that has one reads through FileLines instead. The
// parsed objects forget the order of their fields, so order has to be checked on the raw text.
std::vector<json> FileCalls(const fs::path& file) {
  std::vector<json> out;
  for (const std::string& line : FileLines(file)) out.push_back(json::parse(line));
  return out;
}

// The facade, Umeng and the type registry are shared by the whole process; loggers or types left
// by one test would add lines to the next one's log.
void ResetAnalytics() {
  engine::Singleton<EventLogger>::ResetForTesting();
  UmengEventLogger::ResetForTesting();
  engine::TypeRegistry::Instance().Clear();
}

class SandboxAnalyticsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Cleared before the engine is set up and, in TearDown, after the base teardown, so neither
    // end of a test meets another's registrations.
    ResetAnalytics();
    EngineTest::SetUp();
    // Comes back as appVersion in the Fabric and Facebook lines.
    engine().settings().Set("app.version", "3.1.0");
  }
  void TearDown() override {
    EngineTest::TearDown();
    ResetAnalytics();
  }
  fs::path File() const { return dataDir() / "analytics.jsonl"; }
};

TEST_F(SandboxAnalyticsTest, EachServiceCallBecomesOneReadableLine) {
  auto log = SandboxAnalytics::Install(engine());
  FacebookInit::RegisterType();
  FacebookInit().Init("fb-app");
  UmengEventLogger::ConfigUmeng("umeng-key", "group_1", false);
  EventLogger& facade = EventLogger::Instance();
  // The order of adding decides the order of the four lines that one event leaves in the log.
  facade.AddEventLogger<UmengEventLogger>();
  facade.AddEventLogger<FabricEventLogger>();
  facade.AddEventLogger<AppsFlyerEventLogger>();
  facade.AddEventLogger<FacebookEventLogger>();

  // Both values go in as text. Fabric and Facebook write "0.1" as the number 0.1, while Umeng and
  // AppsFlyer keep the text.
  facade.LogEvent("EndPlaySlime", EventParams{{"slimeID", "jelly"}, {"time", "0.1"}});
  facade.calEvent("coins", "source", "shop", 40);
  facade.OnGameBuy("gem", 2, 0.5);
  // Leaves a Facebook line only. With null as the second argument the name still gets its "_",
  // giving "watch_video_" with no parameters.
  facade.LogAdCampaignSupportEvent("watch_video", nullptr);

  std::vector<std::string> lines = FileLines(File());
  std::vector<json> calls = FileCalls(File());
  // Init and ConfigUmeng give two lines, EndPlaySlime four and the last three calls one each: 2 +
  // 4 + 3 = 9. Asserted because the indexes below rely on it.
  ASSERT_EQ(calls.size(), 9u);
  // The system version depends on the host, so it is taken from the Fabric line (index 3) and then
  // required to be the same in the Facebook line.
  const std::string os = calls[3]["parameters"]["systemVersion"];
  const json base = {{"appVersion", "3.1.0"}, {"deviceModel", "desktop"}, {"systemVersion", os}};
  json withFloat = base;
  withFloat["slimeID"] = "jelly";
  withFloat["time"] = 0.1;
  const json expected[] = {
      {{"service", "Facebook"}, {"event", nullptr}, {"parameters", {{"appId", "fb-app"}}}, {"call", "Init"}},
      {{"service", "Umeng"},
       {"event", nullptr},
       {"parameters", {{"appKeySet", true}, {"channelId", "group_1"}, {"logEnabled", false}}},
       {"call", "ConfigUmeng"}},
      {{"service", "Umeng"}, {"event", "EndPlaySlime"}, {"parameters", {{"slimeID", "jelly"}, {"time", "0.1"}}}},
      {{"service", "Fabric"}, {"event", "EndPlaySlime"}, {"parameters", withFloat}},
      {{"service", "AppsFlyer"}, {"event", "EndPlaySlime"}, {"parameters", {{"slimeID", "jelly"}, {"time", "0.1"}}}},
      {{"service", "Facebook"}, {"event", "EndPlaySlime"}, {"parameters", withFloat}},
      {{"service", "Umeng"},
       {"event", "coins"},
       {"parameters", {{"source", "shop"}}},
       {"call", "CalEvent"},
       {"number", 40}},
      {{"service", "Umeng"},
       {"event", nullptr},
       {"parameters", {{"item", "gem"}, {"number", 2}, {"price", 0.5}}},
       {"call", "OnGameBuy"}},
      {{"service", "Facebook"}, {"event", "watch_video_"}, {"parameters", json::object()}},
  };
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(calls[i], expected[i]) << i;
  // Readable: the fields in a fixed order, the float as its short decimal, no secret.
  EXPECT_EQ(lines[3].rfind(R"({"service":"Fabric","event":"EndPlaySlime","parameters":{"appVersion":"3.1.0")", 0), 0u)
      << lines[3];
  // A float 0.1 widened to double would print as 0.10000000149011612. The closing brace also pins
  // the time as the last parameter.
  EXPECT_NE(lines[3].find(R"("time":0.1})"), std::string::npos) << lines[3];
  for (const std::string& line : lines) EXPECT_EQ(line.find("umeng-key"), std::string::npos);
  // The same objects are kept for this run.
  ASSERT_EQ(log->calls().size(), calls.size());
  // Dumping and parsing again turns both sides into plain json, which compares equal whatever
  // order the fields were written in.
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(json::parse(log->calls()[i].dump()), calls[i]);
}

TEST_F(SandboxAnalyticsTest, LaterRunsAppendAndATornLastLineStaysApart) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // log first touches the file.
  std::ofstream(File()) << R"({"service":"Fabric","event":"old","parameters":{}})"
                        << "\n"
                        << R"({"service":"Fab)";  // killed mid-line
  AnalyticsCallLog log(dataDir());
  log.Append({{"service", "AppsFlyer"}, {"event", "new"}, {"parameters", json::object()}});
  log.Append({{"service", "AppsFlyer"}, {"event", "newer"}, {"parameters", json::object()}});
  std::vector<std::string> lines = FileLines(File());
  // Old, torn, new and newer. A newline has to go in before the first append, or "new" would run
  // into the torn text, and not again before the second, or a blank fifth line would show up.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(json::parse(lines[0])["event"], "old");
  EXPECT_EQ(lines[1], R"({"service":"Fab)");
  EXPECT_EQ(json::parse(lines[2])["event"], "new");
  EXPECT_EQ(json::parse(lines[3])["event"], "newer");
  // Lines found in the file from earlier runs are not loaded into memory.
  EXPECT_EQ(log.calls().size(), 2u);
}

TEST_F(SandboxAnalyticsTest, AFullFileMovesAsideAndANewOneStarts) {
  {
    // The inner block closes the stream, so file_size below sees every byte.
    std::ofstream out(File());
    std::string line = std::string(R"({"service":"Fabric","event":"filler","parameters":{}})") + "\n";
    // Stops at the first line that reaches the bound, so the file may end slightly above it; the
    // size is therefore measured afterwards, not assumed.
    for (size_t written = 0; written < AnalyticsCallLog::kMaxFileBytes; written += line.size()) out << line;
  }
  const auto fullSize = fs::file_size(File());
  AnalyticsCallLog log(dataDir());
  log.Append({{"service", "Fabric"}, {"event", "fresh"}, {"parameters", json::object()}});
  // An equal size shows that the whole old file was moved and that the new call was not added to
  // it first.
  EXPECT_EQ(fs::file_size(dataDir() / "analytics.1.jsonl"), fullSize);
  std::vector<std::string> lines = FileLines(File());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(json::parse(lines[0])["event"], "fresh");
}

TEST_F(SandboxAnalyticsTest, AnUnwritableLogIsReportedOnceAndKeepsTheCalls) {
  // Opening a folder for writing fails whatever rights the user has, which a read-only file would
  // not ensure.
  fs::create_directories(File());  // a folder where the file should be
  AnalyticsCallLog log(dataDir());
  engine::LogCapture cap;
  for (int i = 0; i < 3; ++i) log.Append({{"service", "Fabric"}, {"event", "e"}, {"parameters", json::object()}});
  // Three failed writes, one warning: a log that stays unwritable must not flood the console.
  EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(log.calls().size(), 3u);
}

TEST_F(SandboxAnalyticsTest, TheCallsOfARunInMemoryAreBounded) {
  AnalyticsCallLog log(dataDir());
  // Runs from 0 to the limit inclusive, one call more than memory may hold.
  for (size_t i = 0; i <= AnalyticsCallLog::kMaxCallsInMemory; ++i)
    log.Append({{"service", "Fabric"}, {"event", std::to_string(i)}, {"parameters", json::object()}});
  // An upper bound only: how many old calls are dropped at a time is left open, but the newest has
  // to survive.
  EXPECT_LE(log.calls().size(), AnalyticsCallLog::kMaxCallsInMemory);
  EXPECT_EQ(log.calls().back()["event"], std::to_string(AnalyticsCallLog::kMaxCallsInMemory));
  // The limit on calls applies to memory alone. This also needs all these lines to fit below
  // kMaxFileBytes, or the file would have moved aside.
  EXPECT_EQ(FileLines(File()).size(), AnalyticsCallLog::kMaxCallsInMemory + 1);
}

}  // namespace
