// The slimetoy binary in automation mode: scripts in, dumps out.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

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

// Returns the largest straight-line distance of a vertex from its rest place, or 0 for an empty
// sheet. A vertex moved by (0, -0.03, 0.04) counts as 0.05. Both arrays must be equally long,
// since restVertices is read with the index of vertices.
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
  // Writes into the test's own folder and returns the path for the command line. The temporary
  // stream closes before the return, so the app finds the whole file. A second call with the same
  // name replaces the first file.
  fs::path Write(const std::string& name, const json& j) {
    fs::path p = dir.path() / name;
    std::ofstream(p) << j.dump();
    return p;
  }
  // A stored catalog with one slime of the soft body's default physics (or of `physics`).
  void WriteDefaultPhysicsCatalog(const json& physics = {{"force", 260}, {"forceOffset", 0.001}, {"springForce", 2},
                                                         {"damping", 0.9}, {"uniformScale", 1}, {"sigma", 1}}) {
    // An output stream does not create missing folders, and the app has not run yet to make its
    // own.
    fs::create_directories(dir.path() / "data");
    json entry = {{"metaId", "plain"},      {"displayName", "Plain"},
                  {"physics", physics},
                  {"material", "plain"},    {"sound", "squish_soft"},
                  {"resourceURL", nullptr}, {"previewURL", nullptr},
                  {"type", "Free"},         {"slimeType", 0},
                  {"mixObjects", nullptr}};
    std::ofstream(dir.path() / "data" / "resource_v2.json") << json{{"slime", {entry}}}.dump();
  }
  // The data folder is the same for each run of one test, so what one run stores is there for the
  // next.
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
  // (375, 667) is the middle of the default 750 x 1334 screen. The dumps are taken between the
  // touches, so that each shows the sheet right after the step before it: finger down, finger
  // resting, and 10 s after release.
  json script = json::array({
      {{"touch", {{{"id", 0}, {"phase", "began"}, {"x", 375}, {"y", 667}}}}},
      {{"dump", d0.string()}},
      {{"touch", {{{"id", 0}, {"phase", "stationary"}, {"x", 375}, {"y", 667}}}}},
      {{"dump", d1.string()}},
      {{"touch", {{{"id", 0}, {"phase", "ended"}, {"x", 375}, {"y", 667}}}}},
      {{"wait", 10}},
      {{"dump", d2.string()}},
  });
  // The script's dump steps write the first three files. The --dump option writes end.json once
  // the script is over.
  Result r = RunApp(Common() + " --slime plain --script " + Write("s.json", script).string() + " --dump " +
                 (dir.path() / "end.json").string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json down = ReadJson(d0), pressed = ReadJson(d1);
  // The frame with the resting finger ran one physics step.
  EXPECT_EQ(pressed["physicsSteps"].get<int>(), down["physicsSteps"].get<int>() + 1);
  // The sheet has 51 x 51 vertices stored row by row, so 25 * 51 + 25 = 1300 is the middle one.
  // The frame in which the finger lands has not yet given it any speed.
  EXPECT_EQ(down["softBody"]["velocities"][25 * 51 + 25][1], 0);
  const json& v = pressed["softBody"]["velocities"][25 * 51 + 25];
  // About -5.106 along y, which is downwards. The value belongs to the default physics written
  // above and has to change with it.
  EXPECT_NEAR(v[1].get<float>(), -5.2f * 0.982f, 0.01f);
  // The finger is exactly over this vertex, so nothing may push it sideways.
  EXPECT_NEAR(v[0].get<float>(), 0, 1e-5);
  EXPECT_EQ(pressed["physics"]["force"], 260);
  // The same limit is used on both sides: the press must move some vertex further than 0.05, and
  // after the release all of them must be back within it.
  EXPECT_GT(MaxOffset(pressed), 0.05f);
  EXPECT_LT(MaxOffset(ReadJson(d2)), 0.05f);
  json end = ReadJson(dir.path() / "end.json");
  EXPECT_EQ(end["catalog"][0], "plain");
  EXPECT_EQ(end["prefs"]["CurrentMetaId"], "plain");
  EXPECT_TRUE(end["log"].is_array());
}

TEST_F(AutomationTest, CatalogPhysicsTheSheetCannotUseNeverBreakIt) {
  // 3e38 still fits a float, whose largest value is about 3.4e38, but nearly any product with it
  // overflows. The zeros are values the sheet cannot work with as a scale or a sigma.
  WriteDefaultPhysicsCatalog({{"force", 3e38}, {"forceOffset", 0}, {"springForce", 3e38}, {"damping", -1e30},
                              {"uniformScale", 0}, {"sigma", 0}});
  fs::path d = dir.path() / "d.json";
  json script = json::array({
      {{"touch", {{{"id", 0}, {"phase", "began"}, {"x", 375}, {"y", 667}}}}},
      {{"touch", {{{"id", 0}, {"phase", "moved"}, {"x", 420}, {"y", 640}}}}},
      {{"touch", {{{"id", 0}, {"phase", "moved"}, {"x", 470}, {"y", 600}}}}},
      {{"touch", {{{"id", 0}, {"phase", "ended"}, {"x", 470}, {"y", 600}}}}},
      {{"wait", 1}},
      {{"dump", d.string()}},
  });
  Result r = RunApp(Common() + " --slime plain --script " + Write("s.json", script).string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json dump = ReadJson(d);
  // A zero is replaced by 1 and not merely tolerated, and the output names the field and the value
  // that was turned down.
  EXPECT_EQ(dump["physics"]["uniformScale"], 1);
  EXPECT_EQ(dump["physics"]["sigma"], 1);
  EXPECT_NE(r.output.find("physics value uniformScale = 0"), std::string::npos) << r.output.substr(0, 2000);
  // 51 * 51 vertices: none was dropped because of the bad physics.
  ASSERT_EQ(dump["softBody"]["vertices"].size(), 2601u);
  // JSON has no infinity or NaN, and nlohmann writes them as null. A coordinate that is not a
  // number therefore means that the simulation overflowed.
  for (const char* array : {"vertices", "velocities"})
    for (const json& v : dump["softBody"][array])
      for (const json& c : v) ASSERT_TRUE(c.is_number()) << array << ": " << v.dump();
}

TEST_F(AutomationTest, BadInputIsRefusedWithAClearMessage) {
  // The scripts are raw text and not json values because the last one must be broken JSON. The
  // others parse and fail later: a bad phase, an object where a list belongs, an unknown step, a
  // message with missing parts.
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
    // Exit code 2 stands for refused input throughout these tests, whether the script, the slime's
    // id or the size is at fault.
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << r.output;
  }
  Result r = RunApp(Common() + " --slime no_such_slime");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("no slime 'no_such_slime'"), std::string::npos) << r.output;
  // A size needs both width and height, as in 400x800.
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
  // (200, 400) is the middle of a 400 x 800 screen but not of the default one, so the press hits
  // the middle vertex only if the app centres the sheet by the given size.
  Result r = RunApp(Common() + " --size 400x800 --slime plain --script " + Write("s.json", script).string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json dump = ReadJson(d);
  EXPECT_EQ(dump["screen"][0], 400);
  // The same speed as on the default screen: the strength of a press does not depend on the
  // screen's size.
  EXPECT_NEAR(dump["softBody"]["velocities"][25 * 51 + 25][1].get<float>(), -5.2f * 0.982f, 0.01f);
}

TEST_F(AutomationTest, WideWindowsKeepThePortraitLayoutWholeAndCentred) {
  WriteDefaultPhysicsCatalog();
  struct Case {
    int w, h;
  } cases[] = {{1200, 400}, {1280, 1024}, {450, 800}, {750, 1334}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    fs::path d = dir.path() / "d.json";
    json script = json::array({{{"dump", d.string()}}});
    Result r = RunApp(Common() + " --size " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                      " --slime plain --script " + Write("s.json", script).string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Nodes without a rect are left out. Looking up a path that is not there gives a null value,
    // which the is_array checks catch before any index is used. References into a std::map stay
    // valid when later lookups add entries.
    std::map<std::string, json> rects;
    const json dump = ReadJson(d);
    for (const json& n : dump["tree"])
      if (n.contains("rect")) rects[n["path"].get<std::string>()] = n["rect"];
    // The layout keeps the 750:1334 shape at full height and is centred. For 1200 x 400 the column
    // is 400 * 750 / 1334 = 224.9 wide and starts at (1200 - 224.9) / 2 = 487.6. For 750 x 1334 it
    // fills the window and starts at 0.
    const double column = std::min(double(c.w), c.h * 750.0 / 1334.0), left = (c.w - column) / 2;
    const json& view = rects["Window(Normal)/GameView"];
    ASSERT_TRUE(view.is_array()) << r.output;
    // A rect is x, y, width, height in pixels, with y counted from the top. One pixel of slack
    // covers rounding.
    EXPECT_NEAR(view[0].get<double>(), left, 1);
    EXPECT_NEAR(view[2].get<double>(), column, 1);
    EXPECT_NEAR(view[3].get<double>(), c.h, 1);
    // The title stays in the top tenth and the hint in the bottom eighth, clear of the
    // slime in the middle of the screen.
    const json& title = rects["Window(Normal)/GameView/TopBar/TitlePill"];
    const json& hint = rects["Window(Normal)/GameView/Hint"];
    ASSERT_TRUE(title.is_array() && hint.is_array());
    EXPECT_LE(title[1].get<double>() + title[3].get<double>(), 0.1 * c.h + 1);
    EXPECT_GE(hint[1].get<double>(), 0.85 * c.h);
    EXPECT_GE(hint[0].get<double>(), left - 1);
    EXPECT_LE(hint[0].get<double>() + hint[2].get<double>(), left + column + 1);
  }
}

// Keys and --slime from the home page: a tap's decisions, and nothing while anything
// else is in front.
class AppKeysTest : public AutomationTest {
 protected:
  // A later launch (no first-launch wait) on the built-in catalog.
  void SetUp() override {
    fs::create_directories(dir.path() / "data");
    std::ofstream(dir.path() / "data" / "prefs.json") << R"({"PlayerFirstLaunch":{"t":"int","v":1}})";
  }
  // Step and Dump belong together by name: Step("lab") has the app write lab.json, and Dump("lab")
  // reads it once the run is over.
  json Step(const std::string& name) { return {{"dump", (dir.path() / (name + ".json")).string()}}; }
  json Dump(const std::string& name) { return ReadJson(dir.path() / (name + ".json")); }
  static json Key(const char* k) { return {{"key", k}}; }
  // Names of the views at one distance, in the dump's order: 10 holds the pages and -1 the
  // dialogs. A distance that is not in the dump gives an empty list, so "no dialog" compares equal
  // to {}.
  static std::vector<std::string> Views(const json& d, int distance) {
    std::vector<std::string> out;
    if (d["views"].contains(std::to_string(distance)))
      for (const json& v : d["views"][std::to_string(distance)]) out.push_back(v.get<std::string>());
    return out;
  }
  static bool InPlayScene(const json& d) {
    // rfind with position 0 can match only at the start, so this tests for the prefix "Play/" and
    // not for a node of that name deeper in another tree.
    for (const json& n : d["tree"])
      if (n["path"].get<std::string>().rfind("Play/", 0) == 0) return true;
    return false;
  }
  // The y of the first cell, which gets smaller as the page scrolls up. A missing grid fails the
  // test, and the 0 only lets it run on.
  static double GridTop(const json& d) {
    for (const json& n : d["tree"])
      if (n["path"] == "Window(Normal)/MainUI/ScrollView/Viewport/Content/Cell0") return n["rect"][1].get<double>();
    ADD_FAILURE() << "no home grid";
    return 0;
  }
  using Views_t = std::vector<std::string>;
};

TEST_F(AppKeysTest, KeysOpenSlimesAsACellTapAndOnlyFromTheHomePage) {
  // Spreads the way over ten moves so that it reads as a drag and not a tap. From 1100 to 500 each
  // move is 60 pixels: 1040, 980 and so on down to 500, where the finger lifts.
  auto drag = [](float from, float to) {
    json steps = json::array();
    steps.push_back({{"touch", {{{"id", 0}, {"phase", "began"}, {"x", 375}, {"y", from}}}}});
    for (int i = 1; i <= 10; ++i)
      steps.push_back({{"touch", {{{"id", 0}, {"phase", "moved"}, {"x", 375}, {"y", from + (to - from) * i / 10}}}}});
    steps.push_back({{"touch", {{{"id", 0}, {"phase", "ended"}, {"x", 375}, {"y", to}}}}});
    return steps;
  };
  // Keys are pressed at moments when they must count and when they must not. "1" and "p" come
  // while the unlock dialog is open. Later "1" opens cloud_cream, and "2" and "p" follow while the
  // game is in front, so neither may change what is shown. The waits give a page change time to
  // finish.
  json script = json::array({{{"wait", 12}},
                             Step("top"),
                             Key("p"),
                             {{"wait", 0.5}},
                             Key("p"),
                             {{"wait", 0.5}},
                             Step("top-again"),
                             Key("7"),  // marble_mint, locked behind a video
                             Step("locked"),
                             Key("1"),
                             Key("p"),
                             Step("behind"),
                             {{"tap", "CloseButton"}},
                             {{"wait", 0.5}},
                             Key("1"),
                             {{"wait", 0.5}},
                             Key("2"),
                             Key("p"),
                             Step("game"),
                             {{"tap", "BackButton"}},
                             {{"wait", 0.5}}});
  for (const json& s : drag(1100, 500)) script.push_back(s);
  // Lets the page come to rest after the drag, since its place is compared with the one after the
  // lab.
  script.push_back({{"wait", 2}});
  script.push_back(Step("scrolled"));
  script.push_back(Key("p"));
  script.push_back({{"wait", 0.5}});
  script.push_back(Step("lab"));
  script.push_back(Key("p"));
  script.push_back({{"wait", 0.5}});
  script.push_back(Step("home"));
  Result r = RunApp(Common() + " --script " + Write("s.json", script).string());
  ASSERT_EQ(r.exitCode, 0) << r.output;

  json locked = Dump("locked");
  EXPECT_EQ(Views(locked, 10), Views_t{"MainUI"});
  EXPECT_EQ(Views(locked, -1), Views_t{"PlayVideoUnlock"});
  json behind = Dump("behind");
  EXPECT_EQ(Views(behind, 10), Views_t{"MainUI"}) << "no slime opens behind the dialog";
  EXPECT_EQ(Views(behind, -1), Views_t{"PlayVideoUnlock"});
  EXPECT_FALSE(InPlayScene(behind));
  json game = Dump("game");
  EXPECT_EQ(Views(game, 10), (Views_t{"MainUI", "GameView"}));
  // Still the slime of key "1": the "2" pressed over the game was ignored.
  EXPECT_EQ(game["prefs"]["CurrentMetaId"], "cloud_cream");
  EXPECT_FALSE(InPlayScene(game));

  // The lab and back keep the home page's scroll place.
  EXPECT_NEAR(GridTop(Dump("top-again")), GridTop(Dump("top")), 1);
  json scrolled = Dump("scrolled"), lab = Dump("lab"), home = Dump("home");
  // Makes sure that the drag really moved the page. Without that, finding it at the same place
  // after the lab would prove nothing.
  EXPECT_LT(GridTop(scrolled), 262 - 200);
  EXPECT_TRUE(InPlayScene(lab));
  EXPECT_FALSE(InPlayScene(home));
  EXPECT_EQ(Views(home, 10), Views_t{"MainUI"});
  EXPECT_NEAR(GridTop(home), GridTop(scrolled), 1);
}

TEST_F(AppKeysTest, SlimeFromTheCommandLineTakesTheCellsLockAndDownloadDecisions) {
  struct Case {
    std::string id;
    Views_t normal, popUp;
  } cases[] = {
      {"cloud_cream", {"MainUI", "GameView"}, {}},
      {"marble_mint", {"MainUI"}, {"PlayVideoUnlock"}},
      {"cotton_candy", {"MainUI"}, {"DownloadUI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The dump is the first step, with no wait before it, so the game or the dialog must already
    // be up when the script begins.
    json script = json::array({Step("d")});
    Result r = RunApp(Common() + " --slime " + c.id + " --script " + Write("s.json", script).string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    json d = Dump("d");
    EXPECT_EQ(Views(d, 10), c.normal);
    EXPECT_EQ(Views(d, -1), c.popUp);
  }
  json bad = json::array({Key("q")});
  Result r = RunApp(Common() + " --script " + Write("s.json", bad).string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("unknown key"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// A stored text that is not UTF-8 (the store keeps any bytes) must not stop the dump.
TEST_F(AutomationTest, StoredBytesThatAreNotUtf8StillGiveADump) {
  fs::create_directories(dir.path() / "data");
  // The text is stored as hex: the bytes FF and 61. FF cannot occur in UTF-8, and 61 is the letter
  // a.
  json prefs = {{"CurrentMetaId", {{"t", "string"}, {"x", "ff61"}}}};
  std::ofstream(dir.path() / "data" / "prefs.json") << prefs.dump();
  fs::path script = Write("s.json", json::array({json{{"wait", 0.1}}}));
  fs::path dump = dir.path() / "dump.json";
  Result r = RunApp(Common() + " --script " + script.string() + " --dump " + dump.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json d = ReadJson(dump);
  // The bad byte comes out as U+FFFD, which is EF BF BD in UTF-8, and the good one after it is
  // kept. The literal is split because "a" would otherwise be read as one more hex digit of \xBD.
  EXPECT_EQ(d["prefs"]["CurrentMetaId"], "\xEF\xBF\xBD" "a");
}

}  // namespace
