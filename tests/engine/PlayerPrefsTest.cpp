/*
 * Tests the preference store against real files in a temporary folder. A store loads its file on
 * construction, changes mark it dirty, and either Save or the destructor writes them out, so the
 * tests use inner scopes to close one store before opening the next. Log capture shows whether a
 * load was silent, warned about single entries or gave up on the whole file. The last test forks a
 * writer and kills it mid-save to check that a reader sees one complete state.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Random.h"
#include "tests/common/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::string out;
  EXPECT_TRUE(engine::ReadFile(p, out)) << p;
  return out;
}

void WriteRaw(const std::filesystem::path& p, std::string_view data) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(data.data(), std::streamsize(data.size()));
}

// Counts leftovers whose names start with a dot, the store's file name and ".tmp.", as in
// ".prefs.json.tmp.1". Calling rfind with position 0 makes it a prefix test.
size_t CountTemps(const std::filesystem::path& folder, const std::string& name) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().rfind("." + name + ".tmp.", 0) == 0) ++n;
  }
  return n;
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // Must stay declared before file, whose initializer uses its path.
  testing_support::TempDir dir;
  std::filesystem::path file = dir.path() / "prefs.json";
};

TEST_F(PlayerPrefsTest, EveryKindSurvivesReopenExactly) {
  // The values sit at the edges of each kind. The string holding a NUL needs its explicit length
  // of 10, or it would be cut after "nul", and the one starting with \xff is not valid UTF-8, so
  // it cannot be stored as plain JSON text.
  const std::vector<int> ints = {0, 1, -1, INT_MIN, INT_MAX};
  const std::vector<float> floats = {
      0.1f, -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
      std::bit_cast<float>(uint32_t(0x7fc12345)),  // NaN with a payload
  };
  const std::vector<std::string> strings = {
      "", "plain", "gr\xc3\xbc\xc3\x9f \xe2\x9c\x93 \xf0\x9f\x99\x82", std::string("nul\0inside", 10),
      "\xff\xfe not utf-8 \xc0\xaf", "quote \" backslash \\ newline \n", std::string(100000, 'x'),
  };
  {
    PlayerPrefs prefs(file);
    for (size_t i = 0; i < ints.size(); ++i) prefs.SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) prefs.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < strings.size(); ++i) prefs.SetString("s" + std::to_string(i), strings[i]);
    prefs.SetInt("key with spaces / and \xc3\xa9", 7);
    EXPECT_TRUE(prefs.dirty());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.dirty());
  }
  // Capture starts before the store is built, because loading happens in the constructor.
  LogCapture cap;
  PlayerPrefs prefs(file);
  EXPECT_EQ(cap.Count(LogLevel::Warning) + cap.Count(LogLevel::Error), 0u);
  EXPECT_EQ(prefs.entries().size(), ints.size() + floats.size() + strings.size() + 1);
  // The defaults passed to the getters here are not among the stored values, so a lost key cannot
  // pass by accident.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(prefs.GetInt("i" + std::to_string(i), 12345), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) {
    // Bits are compared because NaN is unequal to itself and -0.0f equals 0.0f; a plain comparison
    // would fail on the first and miss a lost sign on the second.
    EXPECT_EQ(std::bit_cast<uint32_t>(prefs.GetFloat("f" + std::to_string(i), 5.0f)),
              std::bit_cast<uint32_t>(floats[i]))
        << i;
  }
  for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(prefs.GetString("s" + std::to_string(i), "?"), strings[i]) << i;
  EXPECT_EQ(prefs.GetInt("key with spaces / and \xc3\xa9"), 7);
  EXPECT_FALSE(prefs.dirty());
}

TEST_F(PlayerPrefsTest, KindMismatchAndDeletionsPersist) {
  {
    PlayerPrefs prefs(file);
    prefs.SetInt("n", 5);
    prefs.SetFloat("f", 2.5f);
    prefs.SetString("s", "text");
    prefs.SetString("gone", "x");
    prefs.SetInt("retyped", 1);
    // Setting a key with another kind replaces the old entry, so after reopening GetInt falls back
    // to its default.
    prefs.SetString("retyped", "now a string");
    EXPECT_TRUE(prefs.HasKey("gone"));
    prefs.DeleteKey("gone");
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetString("gone", "default"), "default");
    ASSERT_TRUE(prefs.Save());
  }
  {
    PlayerPrefs prefs(file);
    EXPECT_FALSE(prefs.HasKey("gone"));
    // A getter of the wrong kind returns its default and does not convert: the stored int 5 reads
    // as -1.0f here, not 5.0f.
    EXPECT_EQ(prefs.GetFloat("n", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("n", "d"), "d");
    EXPECT_EQ(prefs.GetInt("f", -2), -2);
    EXPECT_EQ(prefs.GetInt("s", -3), -3);
    EXPECT_EQ(prefs.GetInt("retyped", -4), -4);
    EXPECT_EQ(prefs.GetString("retyped"), "now a string");
    EXPECT_EQ(prefs.GetInt("missing", 9), 9);
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.entries().empty());
    // Not saved explicitly: the destructor writes the pending deletion.
  }
  PlayerPrefs prefs(file);
  // Deleting everything leaves a file with no entries rather than removing the file.
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(prefs.entries().empty());
}

// A save with nothing pending succeeds without creating a file, and deleting an absent key or
// setting an equal value does not count as a change.
TEST_F(PlayerPrefsTest, NothingWrittenWithoutChanges) {
  {
    PlayerPrefs prefs(file);
    EXPECT_FALSE(prefs.dirty());
    EXPECT_TRUE(prefs.Save());
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.dirty());
  }
  // Checked after the scope closes, so the destructor has had its chance to write.
  EXPECT_FALSE(std::filesystem::exists(file));

  {
    PlayerPrefs prefs(file);
    prefs.SetInt("a", 1);
  }
  PlayerPrefs prefs(file);
  prefs.SetInt("a", 1);  // same value
  EXPECT_FALSE(prefs.dirty());
}

// 100,000 nested arrays: 200 KB that no reader walking them recursively survives.
std::string DeepArrays() { return std::string(100000, '[') + std::string(100000, ']'); }

TEST_F(PlayerPrefsTest, CorruptFileIsLoggedAndOnlyReplacedByExplicitSave) {
  // Truncated text, valid JSON of the wrong shape, an empty file, binary bytes and nesting that is
  // too deep all count as unreadable. In the last case an unknown kind alone would only be skipped
  // with a warning; the depth of its value condemns the whole file.
  const std::vector<std::string> corrupt = {
      "{\"a\":{\"t\":\"int\",\"v\":1}",
      "[1,2,3]",
      "",
      "\"just a string\"",
      std::string("\x00\x01\xff{", 4),
      DeepArrays(),
      "{\"a\":{\"t\":\"int\",\"v\":1},\"deep\":" + DeepArrays() + "}",
      "{\"deep\":{\"t\":\"vec3\",\"v\":" + DeepArrays() + "}}",
  };
  for (const std::string& bytes : corrupt) {
    // Only the first 40 bytes are shown, since the deep cases run to 200,000 and more.
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
    WriteRaw(file, bytes);
    {
      LogCapture cap;
      PlayerPrefs prefs(file);
      EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
      EXPECT_TRUE(cap.ContainsText(file.string()));
      EXPECT_TRUE(prefs.entries().empty());
      prefs.SetInt("new", 1);  // dirty, but closing must not replace the unreadable file
    }
    EXPECT_EQ(ReadAll(file), bytes);

    {
      // An explicit Save may replace the unreadable file, but the old bytes must survive next to
      // it under the added ".unreadable" suffix.
      PlayerPrefs prefs(file);
      prefs.SetInt("new", 2);
      ASSERT_TRUE(prefs.Save());
    }
    LogCapture cap;
    PlayerPrefs prefs(file);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    EXPECT_EQ(prefs.GetInt("new"), 2);
    std::filesystem::path kept = file;
    kept += ".unreadable";
    EXPECT_EQ(ReadAll(kept), bytes);
    // Removed so that the copy found in the next round can only come from that round's save.
    std::filesystem::remove(kept);
  }
}

TEST_F(PlayerPrefsTest, UnknownAndMalformedEntriesAreSkippedButKept) {
  WriteRaw(file, R"({
    "a": {"t": "int", "v": 1},
    "vec": {"t": "vec3", "v": [1, 2, 3]},
    "big": {"t": "int", "v": 99999999999},
    "bad": 17
  })");
  {
    LogCapture cap;
    PlayerPrefs prefs(file);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // One warning each for the unknown kind in "vec", the number in "big" that exceeds INT_MAX
    // (2147483647), and "bad", which is not an object.
    EXPECT_EQ(cap.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(cap.ContainsText("vec"));
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_FALSE(prefs.HasKey("vec"));
    EXPECT_FALSE(prefs.HasKey("big"));
    prefs.SetInt("b", 2);
    prefs.SetInt("bad", 3);  // replaces the malformed entry
    ASSERT_TRUE(prefs.Save());
  }
  // The file is parsed directly because the store hides entries it could not read; this shows that
  // saving still carried them over unchanged.
  auto root = nlohmann::json::parse(ReadAll(file));
  EXPECT_EQ(root["vec"], nlohmann::json::parse(R"({"t": "vec3", "v": [1, 2, 3]})"));
  EXPECT_EQ(root["big"]["v"], 99999999999);
  PlayerPrefs prefs(file);
  EXPECT_EQ(prefs.GetInt("b"), 2);
  EXPECT_EQ(prefs.GetInt("bad"), 3);
}

// After a failed save the store must stay dirty with its new value in memory, so that the same
// object can save again once the folder is back.
TEST_F(PlayerPrefsTest, FailedSaveReturnsFalseAndKeepsEverything) {
  std::filesystem::path folder = dir.path() / "data";
  std::filesystem::create_directory(folder);
  std::filesystem::path target = folder / "prefs.json";
  {
    PlayerPrefs prefs(target);
    prefs.SetInt("v", 1);
    ASSERT_TRUE(prefs.Save());
  }
  const std::string before = ReadAll(target);

  PlayerPrefs prefs(target);
  prefs.SetInt("v", 2);
  // The folder is replaced by a plain file, so nothing can be created there.
  std::filesystem::path moved = dir.path() / "data-moved";
  std::filesystem::rename(folder, moved);
  WriteRaw(folder, "not a folder");
  {
    LogCapture cap;
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(cap.ContainsText("Not a directory"));
  }
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(prefs.GetInt("v"), 2);
  EXPECT_EQ(ReadAll(moved / "prefs.json"), before);

  std::filesystem::remove(folder);
  std::filesystem::rename(moved, folder);
  EXPECT_TRUE(prefs.Save());
  // A second store reads the value from disk, not from the memory of prefs.
  EXPECT_EQ(PlayerPrefs(target).GetInt("v"), 2);
}

TEST_F(PlayerPrefsTest, ReadOnlyFolderKeepsOldFile) {
  // Root ignores permission bits, so the save below would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  {
    PlayerPrefs prefs(file);
    prefs.SetString("k", "old");
    ASSERT_TRUE(prefs.Save());
  }
  PlayerPrefs prefs(file);
  prefs.SetString("k", "new");
  // Without write permission on the folder no entry can be created or renamed in it, although the
  // file's own permissions are untouched.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_FALSE(prefs.Save());
  // Restored before the checks so that later writes and the removal of the folder can work again.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(PlayerPrefs(file).GetString("k"), "old");
}

// Writer for the kill test: continues from the stored counter and saves forever.
[[noreturn]] void WriteForever(const std::filesystem::path& file) {
  PlayerPrefs prefs(file);
  // Starts one past the stored counter, or at 0 without a file, so the counter cannot fall from
  // one round to the next. All three values derive from i, which exposes a file mixing two saves.
  for (int i = prefs.GetInt("a", -1) + 1;; ++i) {
    std::string s;
    while (s.size() < 4000) s += std::to_string(i) + ",";
    prefs.SetInt("a", i);
    prefs.SetFloat("b", float(i));
    prefs.SetString("s", s);
    // Leaves at once without running destructors or test cleanup in the forked child; the parent
    // sees exit code 3 instead of a signal.
    if (!prefs.Save()) _exit(3);
  }
}

// Must build the same text as WriteForever: the number and a comma repeated until there are at
// least 4000 characters. For 7 that is "7," 2000 times.
std::string PayloadFor(int i) {
  std::string s;
  while (s.size() < 4000) s += std::to_string(i) + ",";
  return s;
}

TEST_F(PlayerPrefsTest, KillAtAnyMomentLeavesOldOrNewFile) {
  // A fresh seed each run moves the kill to other points of the save.
  std::mt19937 rng(engine::Random::SystemSeed());
  std::uniform_int_distribution<int> delayUs(0, 5000);
  int last = -1;
  int advancedRounds = 0;
  for (int round = 0; round < 200; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child does not return from this call, so only the parent runs the rest of the loop.
    if (pid == 0) WriteForever(file);

    if (round == 0) {
      // Let the first writer finish one save so every later round checks real content.
      while (!std::filesystem::exists(file)) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running. Without this check a writer that died
        // before its first save would leave the loop waiting forever.
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "writer exited early";
        usleep(100);
      }
    } else {
      usleep(useconds_t(delayUs(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting until the child is gone ensures it cannot still write while the file is being
    // checked.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped on its own: " << status;

    LogCapture cap;
    PlayerPrefs prefs(file);
    ASSERT_EQ(cap.Count(LogLevel::Error) + cap.Count(LogLevel::Warning), 0u) << "round " << round;
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(prefs.entries().size(), 3u);
    const int i = prefs.GetInt("a", -1);
    // Equal is allowed: a kill before the new file takes its place leaves the old one.
    ASSERT_GE(i, last) << "round " << round;
    ASSERT_EQ(prefs.GetFloat("b", -1.0f), float(i));
    ASSERT_EQ(prefs.GetString("s"), PayloadFor(i));
    // Temps of the killed writer are cleared when the store opens.
    ASSERT_EQ(CountTemps(dir.path(), "prefs.json"), 0u);
    if (i > last) ++advancedRounds;
    last = i;
  }
  // Recorded but not asserted, because how many rounds complete a save depends on timing.
  RecordProperty("advanced_rounds", advancedRounds);
  EXPECT_GE(last, 0);
}

}  // namespace
