// The app binary over a data folder that another run, a crash or a hand left in some
// state: damaged files it must survive.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/util/Paths.h"
#include "tests/common/AppRun.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::RunApp;

// 100,000 nested arrays, 200 KB.
std::string DeepArrays() { return std::string(100000, '[') + std::string(100000, ']'); }

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(data()); }
  fs::path data() const { return dir_.path() / "data"; }
  void Put(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(engine::WriteFileAtomic(data() / name, bytes));
  }
  std::string Read(const fs::path& file) {
    std::string out;
    EXPECT_TRUE(engine::ReadFile(file, out)) << file;
    return out;
  }
  // A short headless run of the launch flow.
  testing_support::AppRun Launch() {
    fs::path script = dir_.path() / "script.json";
    std::ofstream(script) << R"([{"wait": 0.5}])";
    return RunApp("--headless --data-dir " + data().string() + " --script " + script.string());
  }

  testing_support::TempDir dir_;
};

TEST_F(DataFolderTest, ADeeplyNestedStoreStartsEmptyAndIsKeptAside) {
  for (const std::string& bytes : {DeepArrays(), "{\"CurrentMetaId\":" + DeepArrays() + "}"}) {
    Put("prefs.json", bytes);
    fs::remove(data() / "prefs.json.unreadable");
    testing_support::AppRun run = Launch();
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("is corrupt (JSON nested deeper than 64 levels)"), std::string::npos)
        << run.output.substr(0, 2000);
    EXPECT_EQ(Read(data() / "prefs.json.unreadable"), bytes);
    EXPECT_NE(Read(data() / "prefs.json"), bytes);
  }
}

TEST_F(DataFolderTest, ADeeplyNestedSettingsFileIsRefusedWithAClearError) {
  for (const std::string& bytes : {DeepArrays(), "{\"catalog\": {\"url\": " + DeepArrays() + "}}"}) {
    Put("settings.json", bytes);
    testing_support::AppRun run = Launch();
    EXPECT_GT(run.exitCode, 0) << run.output.substr(0, 2000);  // an exit, not a crash (-1)
    EXPECT_NE(run.output.find("settings.json is not valid JSON (JSON nested deeper than 64 levels)"),
              std::string::npos)
        << run.output.substr(0, 2000);
    EXPECT_EQ(Read(data() / "settings.json"), bytes);
  }
}

}  // namespace
