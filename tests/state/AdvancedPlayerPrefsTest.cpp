// AdvancedPlayerPrefs and DataSaver over the file store: the typed dispatch (every row
// through both) and the flushing object.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/FilePrefs.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "state/AdvancedPlayerPrefs.h"
#include "state/DataSaver.h"
#include "tests/common/EngineTest.h"

using engine::FilePrefs;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Matches no kind that Box knows, so the "struct" row can check that such a value leaves the store
// untouched.
struct Colour {
  int r, g, b;
};

// Both functions take values that are already boxed, so one table of rows can drive either class
// through the same signature. The typed overloads, which return the default's own type, are
// covered separately by the restart test.
struct Way {
  const char* name;
  std::function<void(const std::string&, const PrefValue&)> save;
  std::function<PrefValue(const std::string&, const PrefValue&)> get;
};

const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = {
      {"AdvancedPlayerPrefs", [](const std::string& k, const PrefValue& v) { AdvancedPlayerPrefs::Save(k, v); },
       [](const std::string& k, const PrefValue& d) { return AdvancedPlayerPrefs::GetValue(k, d); }},
      {"DataSaver", [](const std::string& k, const PrefValue& v) { DataSaver::Save(k, v); },
       [](const std::string& k, const PrefValue& d) { return DataSaver::Get(k, d); }},
  };
  return ways;
}

// A string stream can be moved but not copied, so the local is handed out by value and the caller
// can pass the temporary straight to Box.
std::ostringstream Builder(const std::string& text) {
  std::ostringstream s;
  s << text;
  return s;
}

class AdvancedPlayerPrefsTest : public testing_support::EngineTest {
 protected:
  FilePrefs& store() { return engine().filePrefs(); }
  // Looks through the raw entries instead of calling a typed getter, because a getter falls back
  // to its default on a type mismatch and would hide it. The returned variant shows which type was
  // stored, and nullopt means that the key is absent.
  std::optional<FilePrefs::Value> Stored(const std::string& key) {
    for (auto& [k, v] : store().Entries())
      if (k == key) return v;
    return std::nullopt;
  }
  // Reads the file behind the store's back, which lets a test tell values held in memory from
  // values already flushed. The result of the read is not checked here.
  std::string OnDisk() {
    std::string text;
    engine::ReadFile(dataDir() / "PlayerPrefs.txt", text);
    return text;
  }
  // Returns the owning objects, not the components, so that tests can check name and lifetime
  // flags and compare two results by pointer to see whether the very same object is still there.
  std::vector<engine::GameObject*> Flushers() {
    std::vector<engine::GameObject*> out;
    for (auto* c : engine().world().FindObjectsOfType<AdvancedPlayerPrefs>(true)) out.push_back(c->gameObject());
    return out;
  }
};

TEST_F(AdvancedPlayerPrefsTest, SavingStoresEachKindAsItsFileEntry) {
  // Needs the type const char*: a bare nullptr has its own type, std::nullptr_t, and would not
  // test a null C string.
  const char* nullText = nullptr;
  struct Row {
    const char* kind;
    PrefValue value;
    std::optional<FilePrefs::Value> stored;
  };
  // Here bool and long keep types of their own, while double is stored as text: 0.1 becomes the
  // string "0.1". A null string is stored as empty text, not left out. The cast in int64_t(1) <<
  // 40 comes before the shift because shifting a 32-bit int by 40 is undefined.
  const std::vector<Row> rows = {
      {"bool", PrefValues::Box(true), true},
      {"int", PrefValues::Box(INT_MIN), INT_MIN},
      {"float", PrefValues::Box(0.1f), 0.1f},
      {"string", PrefValues::Box(std::string("a ; b : c")), std::string("a ; b : c")},
      {"null string", PrefValues::Box(nullText), std::string()},
      {"text builder", PrefValues::Box(Builder("built")), std::string("built")},
      {"double", PrefValues::Box(0.1), std::string("0.1")},
      {"long", PrefValues::Box(int64_t(1) << 40), int64_t(1) << 40},
      {"short", PrefValues::Box(short(5)), std::nullopt},
      {"unsigned", PrefValues::Box(5u), std::nullopt},
      {"struct", PrefValues::Box(Colour{1, 2, 3}), std::nullopt},
  };
  for (const Way& way : Ways()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(way.name) + ": " + row.kind);
      store().DeleteAll();
      // The flush after DeleteAll clears the dirty flag and leaves only a newline on disk. Without
      // it, the dirty check below could see the deletion instead of the save, and the disk check
      // could find the previous row's entry.
      ASSERT_TRUE(store().Flush());
      LogCapture cap;
      way.save("k", row.value);
      // Compares type as well as value: an int64_t entry does not equal an int entry holding the
      // same number.
      EXPECT_EQ(Stored("k"), row.stored);
      // An unsupported kind changes nothing and says nothing.
      EXPECT_EQ(store().dirty(), row.stored.has_value());
      EXPECT_EQ(cap.Lines().size(), 0u);
      // Not on disk before a flush.
      EXPECT_EQ(OnDisk(), "\n");
    }
  }
}

TEST_F(AdvancedPlayerPrefsTest, ReadingGoesByTheDefaultsKind) {
  // The stored entry is a function because each type has its own setter on the store. The kind of
  // defaultValue, not the entry, decides how the key is read.
  struct Row {
    const char* kind;
    std::function<void(FilePrefs&)> stored;
    PrefValue defaultValue;
    PrefValue expected;
    bool logsError = false;
  };
  auto none = [](FilePrefs&) {};
  // A mismatch is not converted: a long entry of 5 read with an int default of 9 gives 9,
  // silently. Only text that should hold a double and does not parse logs an error, and it still
  // returns the default. Text builder and unsupported defaults come straight back even though the
  // key has an entry.
  const std::vector<Row> rows = {
      {"bool", [](FilePrefs& p) { p.SetBool("k", true); }, PrefValue(false), PrefValue(true)},
      {"missing bool", none, PrefValue(true), PrefValue(true)},
      {"int", [](FilePrefs& p) { p.SetInt("k", 7); }, PrefValue(int32_t(1)), PrefValue(int32_t(7))},
      {"float", [](FilePrefs& p) { p.SetFloat("k", 2.5f); }, PrefValue(1.0f), PrefValue(2.5f)},
      {"string", [](FilePrefs& p) { p.SetString("k", "abc"); }, PrefValue(std::string("d")),
       PrefValue(std::string("abc"))},
      {"long", [](FilePrefs& p) { p.SetLong("k", INT64_MIN); }, PrefValue(int64_t(1)), PrefValue(INT64_MIN)},
      {"missing long", none, PrefValue(int64_t(9)), PrefValue(int64_t(9))},
      {"double from its string entry", [](FilePrefs& p) { p.SetString("k", "0.25"); }, PrefValue(1.5), PrefValue(0.25)},
      {"missing double", none, PrefValue(0.1), PrefValue(0.1)},
      {"double that is no number", [](FilePrefs& p) { p.SetString("k", "x"); }, PrefValue(1.5), PrefValue(1.5), true},
      {"int over a long entry", [](FilePrefs& p) { p.SetLong("k", 5); }, PrefValue(int32_t(9)), PrefValue(int32_t(9))},
      {"text builder, unread", [](FilePrefs& p) { p.SetString("k", "stored"); },
       PrefValue(PrefValues::TextBuilderText{"mine"}), PrefValue(PrefValues::TextBuilderText{"mine"})},
      {"other", [](FilePrefs& p) { p.SetInt("k", 3); }, PrefValue(PrefValues::Unsupported{}),
       PrefValue(PrefValues::Unsupported{})},
  };
  for (const Way& way : Ways()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(way.name) + ": " + row.kind);
      store().DeleteAll();
      row.stored(store());
      // Starts after the entry is set up, so the count covers the read alone.
      LogCapture cap;
      EXPECT_EQ(way.get("k", row.defaultValue), row.expected);
      EXPECT_EQ(cap.Count(LogLevel::Error), row.logsError ? 1u : 0u);
    }
  }
}

// Saves with plain C++ values through one class and reads back through both, which shows that they
// share one store and that each call returns the type of its default.
TEST_F(AdvancedPlayerPrefsTest, TypedCallsSurviveAFlushAndARestart) {
  AdvancedPlayerPrefs::Save("flag", true);
  AdvancedPlayerPrefs::Save("count", 12);
  // The file separates key, value and type with " : ", so this text checks that such characters
  // inside a value do not break the entry apart when it is loaded.
  AdvancedPlayerPrefs::Save("name", "slime : one ; two");
  // Above INT_MAX (2147483647), so a trip through a 32-bit int would change it.
  AdvancedPlayerPrefs::Save("big", int64_t(5000000000));
  AdvancedPlayerPrefs::Save("precise", 1.0 / 3.0);
  AdvancedPlayerPrefs::Save("ratio", 0.1f);
  EXPECT_TRUE(AdvancedPlayerPrefs::HasKey("count"));
  // Saved and deleted before the flush, so the key must not turn up again after the restart.
  AdvancedPlayerPrefs::Save("gone", 1);
  AdvancedPlayerPrefs::DeleteKey("gone");
  ASSERT_TRUE(AdvancedPlayerPrefs::Flush());

  RestartEngine();
  bool flag = AdvancedPlayerPrefs::GetValue("flag", false);
  int count = DataSaver::Get("count", 0);
  std::string name = AdvancedPlayerPrefs::GetValue("name", "");
  int64_t big = DataSaver::Get("big", int64_t(0));
  double precise = AdvancedPlayerPrefs::GetValue("precise", 0.0);
  float ratio = AdvancedPlayerPrefs::GetValue("ratio", 0.0f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(name, "slime : one ; two");
  EXPECT_EQ(big, 5000000000);
  // Exact equality is intended: the text form of the double must carry enough digits to give back
  // the same value.
  EXPECT_EQ(precise, 1.0 / 3.0);
  EXPECT_EQ(ratio, 0.1f);
  EXPECT_FALSE(AdvancedPlayerPrefs::HasKey("gone"));
}

TEST_F(AdvancedPlayerPrefsTest, TheFlushingObjectComesWithTheFirstUseAndSurvivesScenes) {
  // The store and DataSaver alone create nothing.
  DataSaver::Save("k", 1);
  DataSaver::Get("k", 0);
  EXPECT_TRUE(Flushers().empty());
  EXPECT_EQ(engine().world().Find(AdvancedPlayerPrefs::kObjectName), nullptr);

  // Even a call that only asks about a key creates the object. The pointers kept next are compared
  // again after the scene load, so a replacement object would be noticed.
  AdvancedPlayerPrefs::HasKey("k");
  auto flushers = Flushers();
  ASSERT_EQ(flushers.size(), 1u);
  EXPECT_EQ(flushers[0]->name(), "PlayerPrefsUtilObject");
  EXPECT_TRUE(flushers[0]->dontDestroyOnLoad());
  AdvancedPlayerPrefs::Init();
  AdvancedPlayerPrefs::Save("k", 2);
  EXPECT_EQ(Flushers().size(), 1u);

  engine().LoadSceneNow("Empty");
  EXPECT_EQ(Flushers(), flushers);

  // Destroyed, it is made again on the next use; a new engine gets its own.
  engine().world().DestroyImmediate(flushers[0]);
  // From here on flushers[0] points to a destroyed object and must not be dereferenced, so the
  // checks use fresh lookups.
  AdvancedPlayerPrefs::Init();
  EXPECT_EQ(Flushers().size(), 1u);
  RestartEngine();
  // Asking for the component does not create it, and after a restart it must not return the one
  // from the previous engine. Only the Init that follows makes a new one.
  EXPECT_EQ(AdvancedPlayerPrefs::FlushingComponent(), nullptr);
  AdvancedPlayerPrefs::Init();
  EXPECT_NE(AdvancedPlayerPrefs::FlushingComponent(), nullptr);
}

// Saves a value, fires one event and then checks both the file and the dirty flag, so a flush that
// wrote without clearing the flag would fail too.
TEST_F(AdvancedPlayerPrefsTest, FlushesOnQuitPauseAndFocusGainedOnly) {
  struct Row {
    const char* event;
    std::function<void(engine::Engine&)> fire;
    bool flushes;
  };
  const std::vector<Row> rows = {
      {"focus gained", [](engine::Engine& e) { e.SetFocused(true); }, true},
      {"focus lost", [](engine::Engine& e) { e.SetFocused(false); }, false},
      {"paused", [](engine::Engine& e) { e.SetPaused(true); }, true},
      {"resumed", [](engine::Engine& e) { e.SetPaused(false); }, false},
      {"quit", [](engine::Engine& e) { e.Quit(); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    // A new engine for each row keeps focus, pause and quit state from leaking into the next one.
    // The data directory outlives the restart, which is why the saved value is the row's own name:
    // text left by an earlier row cannot pass for this row's flush.
    RestartEngine();
    AdvancedPlayerPrefs::Save("event", std::string(row.event));
    // Gives the flushing object a frame to start, so that the event reaches it. The dirty check
    // after it proves that a frame by itself writes nothing.
    Frame();
    EXPECT_TRUE(store().dirty());
    row.fire(engine());
    EXPECT_EQ(OnDisk().find(row.event) != std::string::npos, row.flushes) << OnDisk();
    EXPECT_EQ(store().dirty(), !row.flushes);
  }
}

TEST_F(AdvancedPlayerPrefsTest, AFlushDeletesTheCipherFile) {
  std::string error;
  ASSERT_TRUE(engine::WriteFileAtomic(dataDir() / "AdvancedPlayerPrefs.txt", "x", &error)) << error;
  AdvancedPlayerPrefs::Init();
  Frame();
  // No key is saved in this test, so the pause has to remove the file even when there is no new
  // value to write.
  engine().SetPaused(true);
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "AdvancedPlayerPrefs.txt"));
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "PlayerPrefs.txt"));
}

}  // namespace
