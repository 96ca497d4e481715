/*
 * Tests the preferences store through its file: the exact text written, hand-written and broken
 * input, flushes that fail, and a writer process killed at random moments. The usual path is to
 * put PlayerPrefs.txt in a temporary folder, directly or through Flush, then open a FilePrefs on
 * that folder, which loads the file, and compare entries, log lines and bytes on disk. Loading is
 * when problems get logged, so a LogCapture has to exist before the store is opened.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include "engine/prefs/FilePrefs.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "engine/util/Random.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using engine::FilePrefs;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A failed read marks the test as failed but still returns, so the caller's comparison runs too
// and shows what was missing.
std::string ReadAll(const fs::path& p) {
  std::string out;
  EXPECT_TRUE(engine::ReadFile(p, out)) << p;
  return out;
}

// Binary mode keeps line ends and NUL bytes as given, and truncation lets the looped tests reuse
// one path for row after row.
void WriteRaw(const fs::path& p, std::string_view data) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(data.data(), std::streamsize(data.size()));
}

// Finds by name prefix the files a store has set aside. They are sorted because a directory
// iterator promises no order.
std::vector<fs::path> KeptAside(const fs::path& folder) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("PlayerPrefs.txt.corrupt-", 0) == 0) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Values compared bit for bit, so -0 and NaN payloads count.
bool SameBits(const FilePrefs::Value& a, const FilePrefs::Value& b) {
  // The kinds have to match first: std::get<float>(b) below throws when b holds something else.
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) {
    float g = std::get<float>(b);
    // Two NaNs count as equal whatever their payload. Other floats go by their bits, so -0 and +0
    // differ although == calls them equal.
    if (std::isnan(*f)) return std::isnan(g);
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(g);
  }
  return a == b;
}

// Each test gets a new fixture and with it an empty folder, so no test sees another's files.
class FilePrefsTest : public ::testing::Test {
 protected:
  // Has to stay above file, whose initializer calls dir.path(); members are initialized in the
  // order they are declared.
  testing_support::TempDir dir;
  fs::path file = dir.path() / "PlayerPrefs.txt";
};

TEST_F(FilePrefsTest, WritesTheExactLine) {
  {
    FilePrefs prefs(dir.path());
    prefs.SetString("a;b:c\\d", "x:y;z\\");
    ASSERT_TRUE(prefs.Flush());
  }
  EXPECT_EQ(ReadAll(file), "a\\;b\\:c\\\\d : x\\:y\\;z\\\\ : System.String\n");
  FilePrefs back(dir.path());
  EXPECT_EQ(back.GetString("a;b:c\\d"), "x:y;z\\");

  FilePrefs prefs(dir.path());
  // Clears the entry left by the first half, so that the next line holds just the six values set
  // below, in the order they were set.
  prefs.DeleteAll();
  prefs.SetString("s", "text with spaces");
  prefs.SetInt("i", -5);
  prefs.SetBool("b", true);
  prefs.SetBool("n", false);
  prefs.SetFloat("f", 0.1f);
  prefs.SetLong("l", INT64_MAX);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(ReadAll(file),
            "s : text with spaces : System.String ; i : -5 : System.Int32 ; b : True : System.Boolean ; "
            "n : False : System.Boolean ; f : 0.1 : System.Single ; l : 9223372036854775807 : System.Int64\n");
}

TEST_F(FilePrefsTest, EveryValueAndKeyRoundTripsInOrder) {
  // A vector rather than a map, because the order of entries is part of what is checked. The value
  // with a NUL inside is built with an explicit length of 3, as the plain literal would end after
  // "a".
  const std::vector<std::pair<std::string, FilePrefs::Value>> entries = {
      {"", std::string("")},
      {" ", std::string(" ")},
      {"  padded key  ", std::string("  padded value  ")},
      {";", std::string(":")},
      {"\\", std::string("\\\\")},
      {"ends with backslash\\", std::string("\\;\\:")},
      {" ; : ", std::string(" : ; ")},
      {"multi\nline", std::string("first\r\nsecond\n")},
      {"utf8 \xc3\xa9\xe2\x9c\x93", std::string("gr\xc3\xbc\xc3\x9f \xf0\x9f\x99\x82")},
      {"nul", std::string("a\0b", 3)},
      {"long text", std::string(20000, ';')},
      {"i min", INT32_MIN},
      {"i max", INT32_MAX},
      {"zero", 0},
      {"t", true},
      {"f", false},
      {"tenth", 0.1f},
      {"third", 1.0f / 3.0f},
      {"neg zero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", std::numeric_limits<float>::max()},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"l min", INT64_MIN},
      {"l max", INT64_MAX},
  };
  {
    FilePrefs prefs(dir.path());
    for (const auto& [k, v] : entries) {
      // Calls the setter that fits the kind held by the variant. The type tests are exact, so a
      // bool goes to SetBool and does not slip into SetInt by conversion. The capture &k = k gives
      // the structured binding an ordinary name, since some compilers refuse to capture one
      // directly.
      std::visit(
          [&, &k = k](const auto& x) {
            using V = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<V, std::string>) prefs.SetString(k, x);
            if constexpr (std::is_same_v<V, int32_t>) prefs.SetInt(k, x);
            if constexpr (std::is_same_v<V, bool>) prefs.SetBool(k, x);
            if constexpr (std::is_same_v<V, float>) prefs.SetFloat(k, x);
            if constexpr (std::is_same_v<V, int64_t>) prefs.SetLong(k, x);
          },
          v);
    }
    // The store goes out of scope after this, so the one opened below has nothing but the file to
    // read from.
    ASSERT_TRUE(prefs.Flush());
  }
  LogCapture cap;
  FilePrefs prefs(dir.path());
  EXPECT_EQ(cap.Count(LogLevel::Warning) + cap.Count(LogLevel::Error), 0u);
  auto back = prefs.Entries();
  // Stops the test on a different count, because the loop below indexes both lists with the same
  // i.
  ASSERT_EQ(back.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(back[i].first, entries[i].first) << i;
    EXPECT_TRUE(SameBits(back[i].second, entries[i].second)) << entries[i].first;
  }
  // Flushing what was read gives the same bytes again.
  std::string before = ReadAll(file);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(ReadAll(file), before);
}

TEST_F(FilePrefsTest, ReadsHandWrittenLines) {
  struct Row {
    const char* what;
    std::string line;
    std::vector<std::pair<std::string, FilePrefs::Value>> expected;
  };
  // Each row is a whole file and the entries it has to give. The third field decides how the
  // second is parsed: 1E+10 under System.Single becomes the float 1e10f. When a key comes twice,
  // one entry remains: k set to 1 and then 2 reads as k = 2.
  const std::vector<Row> rows = {
      {"line feed", "k : v : System.String\n", {{"k", std::string("v")}}},
      {"carriage return and line feed", "k : v : System.String\r\n", {{"k", std::string("v")}}},
      {"carriage return", "k : 3 : System.Int32\r", {{"k", 3}}},
      {"no line end", "k : true : System.Boolean", {{"k", true}}},
      {"empty", "", {}},
      {"only a line feed", "\n", {}},
      {"escaped separators", "a\\:b : c\\;d\\\\ : System.String", {{"a:b", std::string("c;d\\")}}},
      {"no spaces around separators", "a:1:System.Int32;b:x:System.String", {{"a", 1}, {"b", std::string("x")}}},
      {"other spellings",
       "t : TRUE : System.Boolean ; inf : Infinity : System.Single ; e : 1E+10 : System.Single",
       {{"t", true}, {"inf", std::numeric_limits<float>::infinity()}, {"e", 1e10f}}},
      {"a key twice: the later holds", "k : 1 : System.Int32 ; k : 2 : System.Int32", {{"k", 2}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WriteRaw(file, r.line);
    LogCapture cap;
    FilePrefs prefs(dir.path());
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    auto got = prefs.Entries();
    ASSERT_EQ(got.size(), r.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, r.expected[i].first);
      EXPECT_TRUE(SameBits(got[i].second, r.expected[i].second)) << got[i].first;
    }
    // An empty file or a lone line feed counts as a valid store without entries, not as a broken
    // one, so nothing may be moved aside.
    EXPECT_TRUE(KeptAside(dir.path()).empty());
  }
}

// Covers entries that are well formed but unusable, through an unknown type or a value that does
// not parse. Lookups do not see them, yet they keep their text and place in the file: changing n
// from 2 to 3 leaves its three neighbours as they were.
TEST_F(FilePrefsTest, UnsupportedTypesAndBadValuesAreLoggedAndWrittenBackUnchanged) {
  WriteRaw(file,
           "d : 1.5 : System.Double ; n : 2 : System.Int32 ; bad : ten : System.Int32 ; "
           "odd\\:key : v\\;w : My\\;Type\n");
  {
    LogCapture cap;
    FilePrefs prefs(dir.path());
    // One unusable entry is reported below Error level. An Error is logged when the file as a
    // whole has to be given up, as a later test checks.
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(cap.ContainsText("Unsupported type: System.Double"));
    // The log shows the type with its escapes removed: My\;Type in the file is reported as
    // My;Type.
    EXPECT_TRUE(cap.ContainsText("Unsupported type: My;Type"));
    EXPECT_TRUE(cap.ContainsText("\"bad\""));
    EXPECT_EQ(prefs.GetInt("n"), 2);
    EXPECT_FALSE(prefs.HasKey("d"));
    EXPECT_EQ(prefs.GetInt("bad", -1), -1);
    EXPECT_EQ(prefs.Entries().size(), 1u);
    prefs.SetInt("n", 3);
    ASSERT_TRUE(prefs.Flush());
  }
  EXPECT_EQ(ReadAll(file),
            "d : 1.5 : System.Double ; n : 3 : System.Int32 ; bad : ten : System.Int32 ; "
            "odd\\:key : v\\;w : My\\;Type\n");
  // Setting such a key replaces the kept entry.
  FilePrefs prefs(dir.path());
  // d takes over the kept entry's position and only its type changes, from System.Double to
  // System.Single. DeleteKey also removes an entry that lookups do not show, here bad.
  prefs.SetFloat("d", 1.5f);
  prefs.DeleteKey("bad");
  ASSERT_TRUE(prefs.Flush());
  EXPECT_EQ(ReadAll(file), "d : 1.5 : System.Single ; n : 3 : System.Int32 ; odd\\:key : v\\;w : My\\;Type\n");
}

// Here the structure itself is broken, so no single entry can be relied on. The whole file is set
// aside and nothing is salvaged, even where a first entry looks complete, as in "k : v :
// System.String ; ".
TEST_F(FilePrefsTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  struct Row {
    const char* what;
    std::string bytes;
  };
  // An entry needs exactly three fields, and a separator at the end announces an entry that is not
  // there. The binary row passes its length of 5 because it starts with a NUL, and the last row is
  // one byte over the cap, the smallest size that is too large.
  const std::vector<Row> rows = {
      {"no separators", "just some text"},
      {"two fields", "k : v"},
      {"four fields", "k : v : System.String : more"},
      {"an empty entry", "k : v : System.String ; "},
      {"a lone backslash at the end", "k : v : System.String\\"},
      {"binary", std::string("\x00\xff;\x01:", 5)},
      {"over the size cap", std::string(FilePrefs::kMaxFileBytes + 1, 'x')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Removes what the previous row left, so that the count of one below speaks for this row
    // alone.
    for (const fs::path& p : KeptAside(dir.path())) fs::remove(p);
    WriteRaw(file, r.bytes);
    LogCapture cap;
    FilePrefs prefs(dir.path());
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(prefs.Entries().empty());
    auto kept = KeptAside(dir.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(prefs.keptAside(), kept[0]);
    EXPECT_TRUE(cap.ContainsText(kept[0].string()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(ReadAll(kept[0]) == r.bytes);  // not EXPECT_EQ: one of them is 16 MiB

    prefs.SetInt("fresh", 1);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(ReadAll(file), "fresh : 1 : System.Int32\n");
    EXPECT_TRUE(ReadAll(kept[0]) == r.bytes);
  }

  // A second bad file in the same second does not replace the first one kept.
  for (const fs::path& p : KeptAside(dir.path())) fs::remove(p);
  // Opening a store is enough to move a bad file aside; no Set or Flush is needed.
  WriteRaw(file, "first bad");
  { FilePrefs prefs(dir.path()); }
  WriteRaw(file, "second bad");
  { FilePrefs prefs(dir.path()); }
  // Compares contents instead of names, and sorts them, so the test does not depend on how the
  // second file's name is made unique.
  std::vector<std::string> contents;
  for (const fs::path& p : KeptAside(dir.path())) contents.push_back(ReadAll(p));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad"}));
}

TEST_F(FilePrefsTest, AFileThatCannotBeOpenedIsKeptAsideToo) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  WriteRaw(file, "k : v : System.String");
  // Renaming needs rights on the folder and not on the file, so a file that cannot be read can
  // still be moved aside.
  fs::permissions(file, fs::perms::none);
  FilePrefs prefs(dir.path());
  EXPECT_TRUE(prefs.Entries().empty());
  ASSERT_EQ(KeptAside(dir.path()).size(), 1u);
  // The permissions travel with the renamed file, so they have to be restored before it can be
  // read.
  fs::permissions(KeptAside(dir.path())[0], fs::perms::owner_all);
  EXPECT_EQ(ReadAll(KeptAside(dir.path())[0]), "k : v : System.String");
}

TEST_F(FilePrefsTest, AFileThatCannotBeMovedAsideIsNeverOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  WriteRaw(file, "broken");
  // Without write permission on the folder its files can be read, but none can be renamed or
  // created, so the attempt to move the bad file aside fails.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture cap;
  FilePrefs prefs(dir.path());
  prefs.SetInt("k", 1);
  EXPECT_FALSE(prefs.Flush());
  // Restored before the checks, because the next Flush and the removal of the temporary folder
  // both need write access.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadAll(file), "broken");
  // Once the folder is writable the bad file goes aside first.
  EXPECT_TRUE(prefs.Flush());
  ASSERT_EQ(KeptAside(dir.path()).size(), 1u);
  EXPECT_EQ(ReadAll(KeptAside(dir.path())[0]), "broken");
  // The value set while the folder was locked stayed in memory through the failed flush and is
  // written by the later one.
  EXPECT_EQ(FilePrefs(dir.path()).GetInt("k"), 1);
}

TEST_F(FilePrefsTest, FlushDeletesTheCipherFileAndAFailedFlushKeepsTheOldFile) {
  fs::path folder = dir.path() / "data";
  fs::create_directory(folder);
  WriteRaw(folder / "AdvancedPlayerPrefs.txt", "enciphered");
  FilePrefs prefs(folder);
  prefs.SetString("k", "old");
  ASSERT_TRUE(prefs.Flush());
  // A successful flush also removes AdvancedPlayerPrefs.txt, whatever it contains.
  EXPECT_FALSE(fs::exists(folder / "AdvancedPlayerPrefs.txt"));
  EXPECT_FALSE(prefs.dirty());

  prefs.SetString("k", "new");
  EXPECT_TRUE(prefs.dirty());
  fs::path moved = dir.path() / "data-moved";
  fs::rename(folder, moved);
  // Puts a plain file where the folder was. Opening a path below it then fails with ENOTDIR, whose
  // message is the "Not a directory" looked for in the log.
  WriteRaw(folder, "not a folder");
  {
    LogCapture cap;
    EXPECT_FALSE(prefs.Flush());
    EXPECT_TRUE(cap.ContainsText("Not a directory"));
  }
  // Still dirty after the failure, so the change counts as unsaved and the flush can be tried
  // again once the folder is back.
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(ReadAll(moved / "PlayerPrefs.txt"), "k : old : System.String\n");
  fs::remove(folder);
  fs::rename(moved, folder);
  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(FilePrefs(folder).GetString("k"), "new");
}

// Getters do not convert between kinds. The int 5 would fit a long and the string "5" looks like a
// number, yet both read as the default.
TEST_F(FilePrefsTest, KindMismatchReadsTheDefaultAndDeletionsPersist) {
  FilePrefs prefs(dir.path());
  prefs.SetInt("n", 5);
  prefs.SetString("s", "5");
  prefs.SetLong("l", 5);
  prefs.SetString("gone", "x");
  prefs.DeleteKey("gone");
  EXPECT_EQ(prefs.GetLong("n", -1), -1);
  EXPECT_EQ(prefs.GetInt("s", -1), -1);
  EXPECT_EQ(prefs.GetInt("l", -1), -1);
  EXPECT_EQ(prefs.GetFloat("n", -1.0f), -1.0f);
  // Uses false as the default because 5 would become true if ints were converted to bool.
  EXPECT_FALSE(prefs.GetBool("n", false));
  EXPECT_FALSE(prefs.HasKey("gone"));
  ASSERT_TRUE(prefs.Flush());
  FilePrefs back(dir.path());
  EXPECT_FALSE(back.HasKey("gone"));
  EXPECT_EQ(back.Entries().size(), 3u);
}

// Writer for the kill test: continues from the stored counter and flushes forever.
std::string PayloadFor(int64_t i) {
  // Depends on i alone, so the reading side can rebuild the expected text. It is over 3000 bytes
  // long and full of separators and backslashes, so a file cut short would fail to parse or to
  // match.
  std::string s = "k;e:y\\ ";
  while (s.size() < 3000) s += std::to_string(i) + " ; : \\ ";
  return s;
}

// Runs in the forked child and never returns. All five values derive from the same i, which lets
// the parent tell whether they come from one flush.
[[noreturn]] void WriteForever(const fs::path& folder) {
  FilePrefs prefs(folder);
  // Continues after the stored counter, so values rise from round to round. Without a file the
  // default of -1 makes the first value 0.
  for (int32_t i = prefs.GetInt("a", -1) + 1;; ++i) {
    prefs.SetInt("a", i);
    prefs.SetFloat("b", float(i) + 0.1f);
    prefs.SetString("s;:\\", PayloadFor(i));
    prefs.SetLong("l", int64_t(i) << 32);
    prefs.SetBool("odd", i % 2 == 1);
    // _exit skips the exit handlers and static destructors that the child inherited from the test
    // process. The parent recognizes this end because the child was not stopped by a signal.
    if (!prefs.Flush()) _exit(3);
  }
}

// Each round forks a writer, kills it, and opens the store on what is left. The file has to hold
// one complete set of values, no older than the set seen in the round before.
TEST_F(FilePrefsTest, KillAtAnyMomentLeavesTheOldOrTheNewFile) {
  // A new seed for each run moves the kills to other points of the write.
  std::mt19937 rng(engine::Random::SystemSeed());
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int last = -1;
  int advancedRounds = 0;
  for (int round = 0; round < 250; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) WriteForever(dir.path());

    // The first round waits until a file exists, because the checks below need one. Later rounds
    // stop the writer after 0 to 4000 microseconds, which may be before its first flush is done.
    if (round == 0) {
      while (!fs::exists(file)) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "writer exited early";
        usleep(100);
      }
    } else {
      usleep(useconds_t(delayUs(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Collecting the child first makes sure that it has ended before its files are examined.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer stopped on its own: " << status;

    ASSERT_GT(fs::file_size(file), 0u) << "round " << round;
    LogCapture cap;
    FilePrefs prefs(dir.path());
    ASSERT_EQ(cap.Count(LogLevel::Error) + cap.Count(LogLevel::Warning), 0u) << "round " << round;
    ASSERT_TRUE(KeptAside(dir.path()).empty()) << "round " << round;
    ASSERT_EQ(prefs.Entries().size(), 5u);
    const int i = prefs.GetInt("a", -1);
    // Equal is allowed: a writer killed before it finished a flush leaves the previous file in
    // place.
    ASSERT_GE(i, last) << "round " << round;
    ASSERT_EQ(prefs.GetFloat("b", -1.0f), float(i) + 0.1f);
    ASSERT_EQ(prefs.GetString("s;:\\"), PayloadFor(i));
    ASSERT_EQ(prefs.GetLong("l"), int64_t(i) << 32);
    // The default is the wrong answer on purpose. For i = 4 it is true while false is expected, so
    // a missing entry cannot pass.
    ASSERT_EQ(prefs.GetBool("odd", i % 2 == 0), i % 2 == 1);
    if (i > last) ++advancedRounds;
    last = i;
  }
  // Temps of killed writers are cleared when a store opens.
  for (auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
  RecordProperty("advanced_rounds", advancedRounds);
  EXPECT_GT(advancedRounds, 0);
}

}  // namespace
