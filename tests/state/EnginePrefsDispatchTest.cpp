// The savers over the engine store: PlayPrefsSaver (alone and through
// CommonDataManager) and LocalizationPlayerPrefs (through LocalizationHelper) share
// one typed dispatch; every row runs through all three.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "state/CommonDataManager.h"
#include "state/LocalizationHelper.h"
#include "state/LocalizationPlayerPrefs.h"
#include "state/PlayPrefsSaver.h"
#include "tests/common/EngineTest.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using PavoEventSystem::Utils::LocalizationHelper;
using PavoEventSystem::Utils::LocalizationPlayerPrefs;

namespace {

// An aggregate that fits no supported kind, used to check that saving it leaves the key absent.
struct Colour {
  int r, g, b;
};

// One way into the engine store with bare keys.
struct Way {
  const char* name;
  // The key comes first here for all three ways. PlayPrefsSaver::Save takes the value first, so
  // its lambda swaps the two.
  std::function<void(const std::string&, const PrefValue&)> save;
  std::function<PrefValue(const std::string&, const PrefValue&)> get;
};

// The saver is static because the lambdas use it without capturing it and run after this function
// has returned. The other two ways fetch their singleton on each call. The trailing true passed to
// the saver asks for the bare key, so that all three meet at the same entry "k".
std::vector<Way> Ways() {
  static PlayPrefsSaver saver;
  return {
      {"PlayPrefsSaver", [](const std::string& k, const PrefValue& v) { saver.Save(v, k, true); },
       [](const std::string& k, const PrefValue& d) { return saver.GetValue(k, d, true); }},
      {"CommonDataManager",
       [](const std::string& k, const PrefValue& v) { CommonDataManager::Instance().SaveValue(k, v); },
       [](const std::string& k, const PrefValue& d) { return CommonDataManager::Instance().GetValue(k, d); }},
      {"LocalizationHelper",
       [](const std::string& k, const PrefValue& v) { LocalizationHelper::Instance().Save(k, v); },
       [](const std::string& k, const PrefValue& d) { return LocalizationHelper::Instance().Get(k, d); }},
  };
}

std::ostringstream Builder(const std::string& text) {
  std::ostringstream s;
  s << text;
  return s;
}

class EnginePrefsDispatchTest : public testing_support::EngineTest {
 protected:
  // Returns a copy of the raw variant, so a test sees the type that was stored as well as the
  // value. A typed getter would answer with its default for an absent key and could not tell that
  // apart from a stored value.
  std::optional<PlayerPrefs::Value> Stored(const std::string& key) {
    const auto& e = engine().prefs().entries();
    auto it = e.find(key);
    if (it == e.end()) return std::nullopt;
    return it->second;
  }
};

TEST_F(EnginePrefsDispatchTest, SavingStoresEachKindAsItsEngineKindAndWritesToDisk) {
  const char* nullText = nullptr;
  struct Row {
    const char* kind;
    PrefValue value;
    std::optional<PlayerPrefs::Value> stored;  // nothing: the key stays absent
  };
  // The engine store holds only int, float and string, so the other kinds are mapped or dropped. A
  // bool becomes 1 or 0, a double or long becomes text (int64_t(1) << 40 gives "1099511627776"),
  // and a text builder is not stored at all. Small integer types and char are not widened to int.
  const std::vector<Row> rows = {
      {"bool true", PrefValues::Box(true), 1},
      {"bool false", PrefValues::Box(false), 0},
      {"int", PrefValues::Box(INT_MIN), INT_MIN},
      {"float", PrefValues::Box(0.1f), 0.1f},
      {"string", PrefValues::Box(std::string("a : b ; c")), std::string("a : b ; c")},
      {"string literal", PrefValues::Box("lit"), std::string("lit")},
      {"null string", PrefValues::Box(nullText), std::string()},
      {"text builder", PrefValues::Box(Builder("built")), std::nullopt},
      {"double", PrefValues::Box(0.1), std::string("0.1")},
      {"large double", PrefValues::Box(-1e300), std::string("-1e+300")},
      {"long", PrefValues::Box(int64_t(1) << 40), std::string("1099511627776")},
      {"short", PrefValues::Box(short(5)), std::nullopt},
      {"unsigned", PrefValues::Box(5u), std::nullopt},
      {"char", PrefValues::Box('x'), std::nullopt},
      {"struct", PrefValues::Box(Colour{1, 2, 3}), std::nullopt},
  };
  for (const Way& way : Ways()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(way.name) + ": " + row.kind);
      engine().prefs().DeleteAll();
      // Writes the emptied store out, so that neither memory nor file holds "k" from the previous
      // row. Otherwise the rows that expect no entry could find the old one on disk.
      engine().prefs().Save();
      way.save("k", row.value);
      EXPECT_EQ(Stored("k"), row.stored);
      // Written at once: nothing is left for the engine's own save.
      EXPECT_FALSE(engine().prefs().dirty());
      // A second PlayerPrefs built on the same file sees only what is on disk, independent of the
      // engine's copy in memory.
      EXPECT_EQ(PlayerPrefs(engine().prefs().file()).HasKey("k"), row.stored.has_value());
    }
  }
}

TEST_F(EnginePrefsDispatchTest, ReadingGoesByTheDefaultsKind) {
  struct Row {
    const char* kind;
    std::optional<PlayerPrefs::Value> stored;
    PrefValue defaultValue;
    PrefValue expected;
    bool logsError = false;
  };
  // A stored bool is true only when the int is exactly 1, so 2 reads as false even with a default
  // of true. The default counts only when the key is missing. Text for a long must be a whole
  // number: "12.5" is not cut to 12 but gives the default 4 and logs an error. A string entry read
  // with an int default is not parsed and logs nothing.
  const std::vector<Row> rows = {
      {"int", 7, PrefValue(int32_t(1)), PrefValue(int32_t(7))},
      {"missing int", std::nullopt, PrefValue(int32_t(-3)), PrefValue(int32_t(-3))},
      {"bool stored 1", 1, PrefValue(false), PrefValue(true)},
      {"bool stored 2", 2, PrefValue(true), PrefValue(false)},
      {"bool stored 0", 0, PrefValue(true), PrefValue(false)},
      {"missing bool, default true", std::nullopt, PrefValue(true), PrefValue(true)},
      {"missing bool, default false", std::nullopt, PrefValue(false), PrefValue(false)},
      {"float", 2.5f, PrefValue(1.0f), PrefValue(2.5f)},
      {"string", std::string("abc"), PrefValue(std::string("d")), PrefValue(std::string("abc"))},
      {"missing string", std::nullopt, PrefValue(std::string("d")), PrefValue(std::string("d"))},
      {"double", std::string("0.25"), PrefValue(1.5), PrefValue(0.25)},
      {"missing double", std::nullopt, PrefValue(0.1), PrefValue(0.1)},
      {"double that is no number", std::string("x1"), PrefValue(1.5), PrefValue(1.5), true},
      {"long", std::string("-9223372036854775808"), PrefValue(int64_t(1)), PrefValue(INT64_MIN)},
      {"long that is no number", std::string("12.5"), PrefValue(int64_t(4)), PrefValue(int64_t(4)), true},
      {"int over a string entry", std::string("5"), PrefValue(int32_t(9)), PrefValue(int32_t(9))},
      {"text builder", std::string("stored"), PrefValue(PrefValues::TextBuilderText{"mine"}),
       PrefValue(PrefValues::TextBuilderText{"mine"})},
      {"other", 3, PrefValue(PrefValues::Unsupported{}), PrefValue(PrefValues::Unsupported{})},
  };
  for (const Way& way : Ways()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(way.name) + ": " + row.kind);
      engine().prefs().DeleteAll();
      // An empty optional leaves the store cleared, which is how the "missing" rows are set up.
      if (row.stored)
        std::visit(
            [&](const auto& v) {
              using V = std::decay_t<decltype(v)>;
              // The argument arrives as a const reference, so without the decay above, V would be
              // const int& and match neither int nor float. Everything would then fall through to
              // SetString. That last branch is left for std::string alone.
              if constexpr (std::is_same_v<V, int>)
                engine().prefs().SetInt("k", v);
              else if constexpr (std::is_same_v<V, float>)
                engine().prefs().SetFloat("k", v);
              else
                engine().prefs().SetString("k", v);
            },
            *row.stored);
      // Opened after the entry is written, so only errors logged by the read are counted.
      LogCapture cap;
      EXPECT_EQ(way.get("k", row.defaultValue), row.expected);
      EXPECT_EQ(cap.Count(LogLevel::Error), row.logsError ? 1u : 0u);
    }
  }
}

// Uses the overloads that take and return plain C++ types. The type of the default argument
// selects both the way the entry is read and the type of the result.
TEST_F(EnginePrefsDispatchTest, TypedCallsComeBackInTheDefaultsType) {
  auto& helper = LocalizationHelper::Instance();
  helper.Save("flag", true);
  helper.Save("count", 12);
  helper.Save("ratio", 0.75f);
  helper.Save("name", "slime");
  helper.Save("big", int64_t(5000000000));
  helper.Save("precise", 1.0 / 3.0);

  // Wrapped in Value so that the comparison is with the int alternative: the flag is held as the
  // number 1.
  EXPECT_EQ(Stored("flag"), PlayerPrefs::Value(1));
  bool flag = helper.Get("flag", false);
  int count = helper.Get("count", 0);
  float ratio = helper.Get("ratio", 0.0f);
  std::string name = helper.Get("name", "none");
  int64_t big = helper.Get("big", int64_t(0));
  double precise = helper.Get("precise", 0.0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(ratio, 0.75f);
  EXPECT_EQ(name, "slime");
  // Larger than a 32-bit int can hold, so this fails if the long is narrowed on the way to or from
  // its text.
  EXPECT_EQ(big, 5000000000);
  EXPECT_EQ(precise, 1.0 / 3.0);  // the text form reads back exactly
  EXPECT_EQ(helper.Get("absent", "fallback"), "fallback");

  // On disk at once, under the bare keys.
  RestartEngine();
  // Reads through another class than the one that saved, which works only because they share one
  // store and add nothing to the bare key.
  EXPECT_EQ(CommonDataManager::Instance().GetValue("count", 0), 12);
  EXPECT_TRUE(CommonDataManager::Instance().GetValue("flag", false));
  EXPECT_EQ(CommonDataManager::Instance().GetValue("name", std::string()), "slime");
}

// Follows the last argument of the savers: false puts the active scene's name into the key, true
// uses the key as given. It also separates saves that stay in memory from saves that write the
// file.
TEST_F(EnginePrefsDispatchTest, SceneScopedKeysAndCacheOnlySaves) {
  // Set before any key is built, because the name becomes part of it: "score" in scene Main turns
  // into "unity_score_Main".
  engine().world().SetActiveSceneName("Main");
  PlayPrefsSaver saver;
  LocalizationPlayerPrefs local;
  EXPECT_EQ(saver.GetCurrenLevelKey("score", false), "unity_score_Main");
  EXPECT_EQ(saver.GetCurrenLevelKey("score", true), "score");
  EXPECT_EQ(local.GetCurrenLevelKey("score", false), "unity_score_Main");
  EXPECT_EQ(local.GetCurrenLevelKey("score", true), "score");

  // The argument order differs between the classes: PlayPrefsSaver takes value then key,
  // LocalizationPlayerPrefs takes key then value.
  saver.SaveToCache(5, "score", false);
  local.SaveToCache("level", 2.0, false);
  EXPECT_EQ(Stored("unity_score_Main"), PlayerPrefs::Value(5));
  // The double 2.0 is stored as "2", without a decimal point, and GetStringValue below returns
  // that same text.
  EXPECT_EQ(Stored("unity_level_Main"), PlayerPrefs::Value(std::string("2")));
  EXPECT_FALSE(Stored("score"));
  // Left to the engine's own schedule.
  EXPECT_TRUE(engine().prefs().dirty());
  // A fresh instance on the file must not find the key yet, since the save went to memory only.
  EXPECT_FALSE(PlayerPrefs(engine().prefs().file()).HasKey("unity_score_Main"));

  EXPECT_EQ(saver.GetValue("score", 0, false), 5);
  // The scoped save left the bare key "score" alone, so this read gives the default 0, while the
  // scoped read before it gives 5.
  EXPECT_EQ(saver.GetValue("score", 0, true), 0);
  // The value was written by the other class. Both build the same scoped key, so either can read
  // what the other saved.
  EXPECT_EQ(local.GetIntValue("score", -1, false), 5);
  EXPECT_EQ(local.GetStringValue("level", "", false), "2");
  EXPECT_TRUE(local.GetBooleanValue("missing", true, false));
  EXPECT_EQ(local.GetFloatValue("missing", 0.5f, false), 0.5f);

  // Another scene has its own keys.
  engine().world().SetActiveSceneName("Play");
  // Now the key is "unity_score_Play", which has no entry, so the 5 saved under Main is not seen.
  EXPECT_EQ(saver.GetValue("score", 0, false), 0);
  local.SaveValue("score", 9, false);
  EXPECT_FALSE(engine().prefs().dirty());
  EXPECT_EQ(PlayerPrefs(engine().prefs().file()).GetInt("unity_score_Play"), 9);
  // SaveValue writes the whole store, so the score that was only cached for Main reaches the disk
  // along with the one for Play.
  EXPECT_EQ(PlayerPrefs(engine().prefs().file()).GetInt("unity_score_Main"), 5);
}

// Boxing goes by the exact C++ type, without the usual promotions: short, char and unsigned do not
// become int, and long double does not become double. They end up as "other", which the savers
// ignore.
TEST(PrefValueTest, BoxSortsCppTypesIntoKinds) {
  const char* cstr = "c";
  std::string_view view = "v";
  // A 64-bit type that may differ from int64_t: where int64_t is long, long long is a distinct
  // type and has to be recognised as well.
  long long ll = 3;
  std::stringstream ss;
  ss << "ss";
  struct Row {
    const char* what;
    PrefValue boxed;
    const char* kind;
  };
  const std::vector<Row> rows = {
      {"bool", PrefValues::Box(true), "bool"},
      {"int", PrefValues::Box(1), "int"},
      {"float", PrefValues::Box(1.0f), "float"},
      {"std::string", PrefValues::Box(std::string("s")), "string"},
      {"const char*", PrefValues::Box(cstr), "string"},
      {"string_view", PrefValues::Box(view), "string"},
      {"ostringstream", PrefValues::Box(Builder("b")), "text builder"},
      {"stringstream", PrefValues::Box(ss), "text builder"},
      {"double", PrefValues::Box(1.0), "double"},
      {"int64_t", PrefValues::Box(int64_t(1)), "long"},
      {"long long", PrefValues::Box(ll), "long"},
      {"short", PrefValues::Box(short(1)), "other"},
      {"unsigned", PrefValues::Box(1u), "other"},
      {"uint64_t", PrefValues::Box(uint64_t(1)), "other"},
      {"char", PrefValues::Box('c'), "other"},
      {"long double", PrefValues::Box(1.0L), "other"},
      {"vector", PrefValues::Box(std::vector<int>{1}), "other"},
  };
  // STREQ compares characters. EXPECT_EQ on two const char* would compare addresses.
  for (const Row& r : rows) EXPECT_STREQ(PrefValues::KindName(r.boxed), r.kind) << r.what;
  // The same stream was already boxed for the table, so this also shows that boxing copies its
  // text and does not drain it. std::get throws if the value holds another kind.
  EXPECT_EQ(std::get<PrefValues::TextBuilderText>(PrefValues::Box(ss)).text, "ss");
  EXPECT_EQ(std::get<std::string>(PrefValues::Box(view)), "v");
}

TEST(PrefValueTest, DoubleTextReadsBackExactly) {
  // Edge cases of the format: negative zero, a subnormal (1e-320), the largest finite double, and
  // 1.0 / 3.0, which needs many digits to come back unchanged.
  for (double d : {0.1, -0.0, 1.0 / 3.0, 1e-320, 1.7976931348623157e308, 123456789.125}) {
    auto back = PrefValues::ParseDouble(PrefValues::DefaultText(d));
    ASSERT_TRUE(back) << d;
    // Compares bit patterns because -0.0 == 0.0 is true, so an ordinary comparison would miss a
    // lost sign.
    EXPECT_EQ(std::bit_cast<uint64_t>(*back), std::bit_cast<uint64_t>(d)) << PrefValues::DefaultText(d);
  }
  // The entire text has to be a plain decimal number. Surrounding spaces, a decimal comma, hex and
  // a doubled sign are refused, not read up to the first bad character.
  for (const char* bad : {"", " 1", "1 ", "1,5", "0x10", "--1"}) EXPECT_FALSE(PrefValues::ParseDouble(bad)) << bad;
  // One above INT64_MAX, so it must be refused and not clamped or wrapped.
  EXPECT_FALSE(PrefValues::ParseLong("9223372036854775808"));
  EXPECT_EQ(PrefValues::ParseLong("-42"), -42);
}

}  // namespace
