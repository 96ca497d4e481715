// The app binary with a hand-written "PlayerPrefs.txt": read at start, shown in the
// dump, written back on quit.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/util/Paths.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;
using testing_support::RunApp;

namespace {

class PrefsDumpTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  fs::path data = dir.path() / "data";
  fs::path file = data / "PlayerPrefs.txt";

  void SetUp() override { fs::create_directories(data); }
  void WriteRaw(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  std::string ReadAll(const fs::path& p) {
    std::string out;
    EXPECT_TRUE(engine::ReadFile(p, out)) << p;
    return out;
  }
  std::string output;  // of the last run
  // A short run of a built-in slime with a dump at its end.
  ordered_json Run() {
    fs::path script = dir.path() / "s.json";
    fs::path dump = dir.path() / "d.json";
    std::ofstream(script) << R"([{"frames": 3}])";
    auto r = RunApp("--headless --data-dir " + data.string() + " --slime galaxy_glitter --script " + script.string() +
                    " --dump " + dump.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    output = r.output;
    std::ifstream in(dump);
    return ordered_json::parse(in, nullptr, false);
  }
};

TEST_F(PrefsDumpTest, AHandWrittenFileIsReadShownAndWrittenBackOnQuit) {
  // Escaped separators and backslashes in keys and values, every type, a Windows line end.
  const std::string line =
      "slime\\: name : Jelly \\; \"wobbly\" \\\\ one : System.String ; "
      "C\\:\\\\saves\\\\slot\\;1 : 42 : System.Int32 ; "
      "sound on : True : System.Boolean ; "
      "volume : 0.1 : System.Single ; "
      "first seen : 1700000000123 : System.Int64 ; "
      "empty :  : System.String";
  WriteRaw(file, line + "\r\n");
  WriteRaw(data / "AdvancedPlayerPrefs.txt", "enciphered leftovers");

  ordered_json dump = Run();
  ASSERT_FALSE(dump.is_discarded());
  const json expected = json::parse(R"({
    "slime: name": {"type": "System.String", "value": "Jelly ; \"wobbly\" \\ one"},
    "C:\\saves\\slot;1": {"type": "System.Int32", "value": 42},
    "sound on": {"type": "System.Boolean", "value": true},
    "volume": {"type": "System.Single", "value": 0.1},
    "first seen": {"type": "System.Int64", "value": 1700000000123},
    "empty": {"type": "System.String", "value": ""}
  })");
  EXPECT_EQ(json::parse(dump["filePrefs"].dump()), expected) << dump["filePrefs"].dump(1);
  // In the file's order.
  std::vector<std::string> keys;
  for (auto it = dump["filePrefs"].begin(); it != dump["filePrefs"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"slime: name", "C:\\saves\\slot;1", "sound on", "volume", "first seen",
                                            "empty"}));

  bool flusher = false;
  for (const auto& node : dump["tree"]) flusher |= node["path"] == "PlayerPrefsUtilObject";
  EXPECT_TRUE(flusher);

  // Quitting flushed: the same entries in the same order, with the store's own line end.
  EXPECT_EQ(ReadAll(file), line + "\n");
  EXPECT_FALSE(fs::exists(data / "AdvancedPlayerPrefs.txt"));

  // And the next run reads what this one wrote.
  EXPECT_EQ(json::parse(Run()["filePrefs"].dump()), expected);
}

TEST_F(PrefsDumpTest, AnUnreadableFileIsKeptAsideAndTheRunStartsEmpty) {
  WriteRaw(file, "this is : not a line the store wrote");
  ordered_json dump = Run();
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["filePrefs"], ordered_json::object());
  EXPECT_NE(output.find("cannot be read"), std::string::npos) << output;

  std::vector<fs::path> kept;
  for (auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().rfind("PlayerPrefs.txt.corrupt-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), "this is : not a line the store wrote");
  EXPECT_EQ(ReadAll(file), "\n");
}

}  // namespace
