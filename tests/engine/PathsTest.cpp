/*
 * Exercises the path and file helpers on a real file system: screening of names, the per-user data
 * folder, atomic replacement, bounded reads and the sweeping up of abandoned temp files. Tests
 * that write do so in a temporary folder and judge the outcome partly by listing it, so a leftover
 * temp shows up as an extra name. Environment changes go through a scoped guard, which lets one
 * test try several settings in turn. The sweeping test forks a child just to get a process id that
 * has ended.
 */
#include "engine/util/Paths.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one scope.
class EnvVar {
 public:
  // A null value unsets the variable. The old value is copied before the change, since setenv may
  // invalidate the pointer that getenv returned.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      // An empty optional means the variable did not exist before, which is not the same as an
      // empty value.
      unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name must outlive the guard; the literals passed here do.
  const char* name_;
  std::optional<std::string> old_;
};

// Iteration order is unspecified, so the names are sorted to compare as a list. Dot files are
// listed too.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PathsTest, SafeFileNames) {
  struct Case {
    std::string_view name;
    bool safe;
  };
  const std::string longName(300, 'a');
  const std::string maxName(255, 'a');
  // The explicit length of 3 carries the NUL into the check; as a plain literal the name would end
  // at "a". Names are refused for being exactly "..", not for starting with it: "..a" passes.
  const Case cases[] = {
      {"", false},          {".", false},          {"..", false},       {"a/b", false},
      {"/abs", false},      {"..\\x", false},      {std::string_view("a\0b", 3), false},
      {longName, false},    {maxName, true},       {"mixstar", true},   {"slime-1.v2", true},
      {"..a", true},        {".hidden", true},     {"with space", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::IsSafeFileName(c.name), c.safe) << testing::PrintToString(std::string(c.name));
  }
  EXPECT_EQ(engine::SafeChildPath("/data", "slime.png"), fs::path("/data/slime.png"));
  EXPECT_FALSE(engine::SafeChildPath("/data", "../etc/passwd"));
}

TEST(PathsTest, PersistentDataPathFollowsEnvironment) {
  EnvVar home("HOME", "/home/tester");
  {
    EnvVar xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(engine::DefaultPersistentDataPath(), fs::path("/xdg/data/slimetoy"));
    EXPECT_EQ(engine::DefaultPersistentDataPath("other"), fs::path("/xdg/data/other"));
  }
  {
    // A relative value is passed over as if unset, giving the same path as the next block.
    EnvVar xdg("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(engine::DefaultPersistentDataPath(), fs::path("/home/tester/.local/share/slimetoy"));
  }
  {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(engine::DefaultPersistentDataPath(), fs::path("/home/tester/.local/share/slimetoy"));
  }
}

TEST(PathsTest, AtomicWriteReplacesAndLeavesNoTemp) {
  testing_support::TempDir dir;
  fs::path file = dir.path() / "out.bin";
  const std::string first("first\0content", 13);
  ASSERT_TRUE(engine::WriteFileAtomic(file, first));
  std::string read;
  ASSERT_TRUE(engine::ReadFile(file, read));
  EXPECT_EQ(read, first);

  // Empty content must still replace the 13 old bytes, and the read must clear what `read` held.
  ASSERT_TRUE(engine::WriteFileAtomic(file, ""));
  ASSERT_TRUE(engine::ReadFile(file, read));
  EXPECT_EQ(read, "");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.bin"});
}

TEST(PathsTest, AtomicWriteFailuresReportAndCleanUp) {
  testing_support::TempDir dir;
  std::string error;

  // Missing folder: reported, and not created.
  EXPECT_FALSE(engine::WriteFileAtomic(dir.path() / "missing" / "f.json", "x", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "missing"));

  // The rename step fails on a folder in the way: the temp must not stay behind.
  fs::create_directory(dir.path() / "taken");
  fs::create_directory(dir.path() / "taken" / "child");
  error.clear();
  EXPECT_FALSE(engine::WriteFileAtomic(dir.path() / "taken", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "child"));
}

TEST(PathsTest, ReadFileLimits) {
  testing_support::TempDir dir;
  std::string out = "untouched";
  std::string error;
  EXPECT_FALSE(engine::ReadFile(dir.path() / "none", out, &error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_FALSE(engine::ReadFile(dir.path(), out, &error));
  EXPECT_EQ(out, "untouched");

  fs::path small = dir.path() / "small";
  ASSERT_TRUE(engine::WriteFileAtomic(small, "12345"));
  // The limit is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4, leaving `out` alone.
  EXPECT_TRUE(engine::ReadFileLimited(small, 5, out));
  EXPECT_EQ(out, "12345");
  out = "untouched";
  EXPECT_FALSE(engine::ReadFileLimited(small, 4, out, &error));
  EXPECT_EQ(out, "untouched");

  // A sparse file just over 256 MiB is refused without reading it.
  fs::path huge = dir.path() / "huge";
  { std::ofstream(huge).put('x'); }
  fs::resize_file(huge, (uint64_t(256) << 20) + 1);
  error.clear();
  EXPECT_FALSE(engine::ReadFile(huge, out, &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(PathsTest, StaleTempsOfDeadWritersAreRemoved) {
  testing_support::TempDir dir;
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  // Until it is waited for, an ended child remains as a zombie whose id still counts as existing.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);

  auto touch = [&](const std::string& name) { std::ofstream(dir.path() / name) << "partial"; };
  const std::string deadTemp = ".prefs.json.tmp." + std::to_string(dead) + ".0.abc";
  const std::string liveTemp = ".prefs.json.tmp." + std::to_string(getpid()) + ".0.abc";
  const std::string otherTarget = ".other.json.tmp." + std::to_string(dead) + ".0.abc";
  touch(deadTemp);
  touch(liveTemp);
  touch(otherTarget);
  touch(".prefs.json.tmp.notapid");
  touch("prefs.json");

  // Only a temp of this very target whose writer has ended goes: the live id, the other target,
  // the name without an id and the target itself stay.
  EXPECT_EQ(engine::RemoveStaleAtomicTemps(dir.path() / "prefs.json"), 1u);
  std::vector<std::string> expected = {".other.json.tmp." + std::to_string(dead) + ".0.abc",
                                       ".prefs.json.tmp." + std::to_string(getpid()) + ".0.abc",
                                       ".prefs.json.tmp.notapid", "prefs.json"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.path()), expected);
}

}  // namespace
