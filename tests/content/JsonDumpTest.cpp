/*
 * Checks how the slime catalog is read, extended with built-in entries and queried for unlocked
 * and downloaded slimes. Most tests write catalog text to the stored file, set the remote switches
 * through OrvaConfigCache and go through ParseOk to JsonDump::Parse; ReadOne skips both file and
 * switches and hands a fragment straight to ReadCatalog. The asset tests bring their own assets
 * folder to see when the built-in catalog is used in place of the stored one. Unlocks live in one
 * comma-separated PlayerPrefs string. The config cache is a singleton, so the fixture resets it
 * around each test.
 */
#include "content/JsonDump.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/OrvaConfigCache.h"
#include "engine/core/Singleton.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;
using OrvaClient::OrvaConfigCache;
using OrvaClient::OrvaRemoteConfig;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// File entry i: id "s<i>", physics that differ per entry.
json Entry(int i) {
  // Force and damping grow with i, so physics copied from the wrong entry would show. Entry(0) has
  // force 10 and damping 6.25, the values expected later in the bubble and glass entries.
  return {{"metaId", "s" + std::to_string(i)},
          {"displayName", "Slime " + std::to_string(i)},
          {"physics",
           {{"force", 10 + i},
            {"forceOffset", 0.5},
            {"springForce", 14},
            {"damping", 6.25 + i},
            {"uniformScale", 0.97},
            {"sigma", 1.5}}},
          {"material", "mat" + std::to_string(i)},
          {"sound", "snd"},
          {"resourceURL", "http://127.0.0.1/s" + std::to_string(i)},
          {"previewURL", nullptr},
          {"type", "Video"},
          {"slimeType", 0}};
}

// A whole catalog file with entries s0 to s<count-1>.
std::string CatalogText(int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back(Entry(i));
  return json{{"slime", list}}.dump();
}

std::vector<std::string> Ids(const Slimes& s) {
  std::vector<std::string> out;
  for (const auto& d : s.slime) out.push_back(d.metaId);
  return out;
}

// The range is half open: FileIds(0, 6) gives s0 to s5, so neighbouring ranges share their bound
// when a list is split around inserted entries.
std::vector<std::string> FileIds(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back("s" + std::to_string(i));
  return out;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Binary and truncating, so the file holds exactly these bytes, control characters included, and
// ReadAll can be compared with them.
void WriteFile(const std::filesystem::path& p, std::string_view data) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(data.data(), std::streamsize(data.size()));
}

std::string ReadAll(const std::filesystem::path& p) {
  std::string out;
  EXPECT_TRUE(engine::ReadFile(p, out)) << p;
  return out;
}

// One entry read from a JSON fragment placed inside an entry object.
SlimeData ReadOne(const std::string& fields) {
  std::string error;
  // The fragment is spliced between the braces of a single entry, so callers pass bare "key":value
  // pairs. A failed read is recorded as a test failure and yields a default record, which lets the
  // caller carry on.
  auto s = JsonDump::ReadCatalog(R"({"slime":[{)" + fields + "}]}", &error);
  EXPECT_TRUE(s) << error;
  if (!s || s->slime.size() != 1) return {};
  return s->slime[0];
}

class JsonDumpTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // Done before the engine starts, so that no configuration from an earlier test is seen, and
    // repeated after the engine has stopped.
    engine::Singleton<OrvaConfigCache>::ResetForTesting();
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Singleton<OrvaConfigCache>::ResetForTesting();
  }

  std::filesystem::path StoredPath() const { return dataDir() / "resource_v2.json"; }
  void WriteStored(std::string_view text) { WriteFile(StoredPath(), text); }

  // Loads a fresh configuration in which just these three values are set; the rest keep their
  // defaults.
  static void SetSwitches(bool bubble, bool glass, bool starbox) {
    auto cfg = std::make_shared<OrvaRemoteConfig>();
    cfg->switchers_config->enable_asmr_bubble = bubble;
    cfg->switchers_config->enable_asmr_glass = glass;
    cfg->switchers_config->enable_slime_starbox = starbox;
    OrvaConfigCache::Instance().ReloadConfig(cfg);
  }
  // A configuration without the switch block, which Parse treats as all switches off. Tests use it
  // to get the file's entries alone.
  static void RemoveSwitchBlock() {
    auto cfg = std::make_shared<OrvaRemoteConfig>();
    cfg->switchers_config = nullptr;
    OrvaConfigCache::Instance().ReloadConfig(cfg);
  }

  // Parses with a new JsonDump. A failure is recorded with its error text and gives an empty list,
  // so a test that indexes into the result should check its ids or size first.
  Slimes ParseOk() {
    std::string error;
    auto s = JsonDump().Parse(&error);
    EXPECT_TRUE(s) << error;
    return s ? *s : Slimes{};
  }
};

// Bubble goes in at index 6, glass at 7 and the mixtures at 8. Mixtures are inserted one after
// another at the same index, star first, so each pushes the earlier ones back and they end up as
// sequin, diamond, star.
TEST_F(JsonDumpTest, AllSwitchesOnTwentyEntriesGiveTwentyFiveInOrder) {
  WriteStored(CatalogText(20));
  SetSwitches(true, true, true);
  Slimes s = ParseOk();
  EXPECT_THAT(Ids(s), ElementsAreArray(Concat({FileIds(0, 6),
                                               {"bubble", "glass", "mixsequin", "mixdiamond", "mixstar"},
                                               FileIds(6, 20)})));

  // Bubble and glass take over the physics of the first file entry, so these are the numbers of
  // Entry(0).
  const JsonDump::Physics first{10, 0.5f, 14, 6.25f, 0.97f, 1.5f};
  for (int index : {6, 7}) {
    const SlimeData& d = s.slime[index];
    SCOPED_TRACE(d.metaId);
    EXPECT_EQ(d.displayName, index == 6 ? "Bubble Wrap" : "Glass");
    EXPECT_EQ(d.material, d.metaId);
    EXPECT_EQ(d.sound, d.metaId);
    EXPECT_EQ(d.type, "Free");
    EXPECT_EQ(d.slimeType, SlimeModelType::Normal);
    ASSERT_TRUE(d.physics);
    EXPECT_EQ(*d.physics, first);
    EXPECT_FALSE(d.resourceURL);
    EXPECT_FALSE(d.previewURL);
    EXPECT_FALSE(d.mixObjects);
  }

  struct Mix {
    const char* id;
    const char* name;
    const char* sound;
    std::vector<std::string> objects;
  };
  // In list order, not insertion order. The star slime is the one whose sound differs from its id.
  const Mix mixes[] = {{"mixsequin", "sequin slime", "mixsequin", {"TemplateCoinYellow", "TemplateCoinBlue"}},
                       {"mixdiamond", "diamond slime", "mixdiamond", {"TemplateDiamond"}},
                       {"mixstar", "star slime", "starbox", {"TemplateStar"}}};
  for (int k = 0; k < 3; ++k) {
    // Bubble and glass fill indexes 6 and 7, so the mixtures start at 8.
    const SlimeData& d = s.slime[8 + k];
    SCOPED_TRACE(d.metaId);
    EXPECT_EQ(d.metaId, mixes[k].id);
    EXPECT_EQ(d.displayName, mixes[k].name);
    EXPECT_EQ(d.sound, mixes[k].sound);
    EXPECT_EQ(d.mixObjects, mixes[k].objects);
    EXPECT_EQ(d.slimeType, SlimeModelType::Mixture);
    ASSERT_TRUE(d.physics);
    // Mixtures carry fixed physics of their own, unrelated to the entries in the file.
    EXPECT_EQ(*d.physics, (JsonDump::Physics{100, 0, 14, 6.8f, 0.97f, 1}));
    EXPECT_FALSE(d.type);
    EXPECT_EQ(d.material, "");
    EXPECT_FALSE(d.resourceURL);
    EXPECT_FALSE(d.previewURL);
    // Follows from the null fields above: no type means nothing to unlock, and no resource URL
    // means nothing to download.
    EXPECT_TRUE(d.IsSlimeUnlocked());
    EXPECT_TRUE(d.IsResourceExsited());
  }
}

TEST_F(JsonDumpTest, EachSwitchAddsOnlyItsEntries) {
  struct Case {
    const char* name;
    bool bubble, glass, starbox;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> mixes = {"mixsequin", "mixdiamond", "mixstar"};
  // The indexes are fixed and do not shift to make up for a switch that is off. Glass alone still
  // lands at 7, after s0 to s6; with bubble and starbox on, s6 slides to index 7 and the mixtures
  // follow it at 8.
  const Case cases[] = {
      {"only glass", false, true, false, Concat({FileIds(0, 7), {"glass"}, FileIds(7, 20)})},
      {"only bubble", true, false, false, Concat({FileIds(0, 6), {"bubble"}, FileIds(6, 20)})},
      {"only starbox", false, false, true, Concat({FileIds(0, 8), mixes, FileIds(8, 20)})},
      {"bubble and starbox", true, false, true,
       Concat({FileIds(0, 6), {"bubble"}, FileIds(6, 7), mixes, FileIds(7, 20)})},
      {"none", false, false, false, FileIds(0, 20)},
  };
  WriteStored(CatalogText(20));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetSwitches(c.bubble, c.glass, c.starbox);
    EXPECT_THAT(Ids(ParseOk()), ElementsAreArray(c.expected));
  }
  RemoveSwitchBlock();
  EXPECT_THAT(Ids(ParseOk()), ElementsAreArray(FileIds(0, 20)));
}

TEST_F(JsonDumpTest, ShortListsGetBuiltInEntriesAppended) {
  // The default configuration has every switch on. Each insertion past the end
  // appends, so the mixture slimes keep their insertion order.
  WriteStored(CatalogText(3));
  Slimes s = ParseOk();
  EXPECT_THAT(Ids(s), ElementsAreArray(Concat({FileIds(0, 3),
                                               {"bubble", "glass", "mixstar", "mixdiamond", "mixsequin"}})));
  // Bubble sits at index 3 here and still has the physics of entry 0.
  EXPECT_EQ(s.slime[3].physics, s.slime[0].physics);

  // With no first entry there is nothing to copy, so bubble and glass are added without physics.
  WriteStored(R"({"slime":[]})");
  s = ParseOk();
  EXPECT_THAT(Ids(s), ElementsAreArray({"bubble", "glass", "mixstar", "mixdiamond", "mixsequin"}));
  EXPECT_FALSE(s.slime[0].physics);
  EXPECT_FALSE(s.slime[1].physics);
}

TEST_F(JsonDumpTest, ReadsEveryFieldAndEmptyValues) {
  // 14, 14.0 and 1.4e1 must all read as the same float. Unknown keys are skipped whatever they
  // hold, and keys are case sensitive: "Type":5 is ignored, while a number under "type" would fail
  // the catalog.
  SlimeData d = ReadOne(R"("metaId":"m1","displayName":"One","physics":{"force":14,"forceOffset":14.0,
      "springForce":1.4e1,"damping":-2,"uniformScale":0.97,"sigma":1},"material":"mat","sound":"snd",
      "resourceURL":"http://127.0.0.1/r","previewURL":"http://127.0.0.1/p","type":"Video","slimeType":1,
      "mixObjects":["A","B"],"unknown":{"deep":[1,{"x":null}]},"Type":5)");
  EXPECT_EQ(d.metaId, "m1");
  EXPECT_EQ(d.displayName, "One");
  ASSERT_TRUE(d.physics);
  EXPECT_EQ(d.physics->force, 14.0f);
  EXPECT_EQ(d.physics->forceOffset, d.physics->force);
  EXPECT_EQ(d.physics->springForce, d.physics->force);
  EXPECT_EQ(d.physics->damping, -2.0f);
  EXPECT_EQ(d.physics->uniformScale, 0.97f);
  EXPECT_EQ(d.physics->sigma, 1.0f);
  EXPECT_EQ(d.material, "mat");
  EXPECT_EQ(d.sound, "snd");
  EXPECT_EQ(d.resourceURL, "http://127.0.0.1/r");
  EXPECT_EQ(d.previewURL, "http://127.0.0.1/p");
  EXPECT_EQ(d.type, "Video");
  EXPECT_EQ(d.slimeType, SlimeModelType::Mixture);
  EXPECT_EQ(d.mixObjects, (std::vector<std::string>{"A", "B"}));

  // Null is accepted for these fields but reads differently by kind: plain text becomes "", while
  // optional fields stay unset.
  SlimeData empty = ReadOne(R"("metaId":"m2","displayName":null,"physics":null,"resourceURL":null,
      "type":null,"mixObjects":null)");
  EXPECT_EQ(empty.displayName, "");
  EXPECT_FALSE(empty.physics);
  EXPECT_FALSE(empty.resourceURL);
  EXPECT_FALSE(empty.type);
  EXPECT_FALSE(empty.mixObjects);
  EXPECT_EQ(empty.slimeType, SlimeModelType::Normal);

  // A physics object may be partial; the numbers it leaves out are 0.
  SlimeData absent = ReadOne(R"("metaId":"m3","physics":{"force":2})");
  EXPECT_EQ(absent.material, "");
  EXPECT_FALSE(absent.previewURL);
  EXPECT_FALSE(absent.type);
  ASSERT_TRUE(absent.physics);
  EXPECT_EQ(*absent.physics, (JsonDump::Physics{2, 0, 0, 0, 0, 0}));

  // An empty type is text, not null.
  EXPECT_EQ(ReadOne(R"("type":"")").type, "");

  // A root object without "slime" is an empty catalog, not an error.
  auto noList = JsonDump::ReadCatalog(R"({"other":1})");
  ASSERT_TRUE(noList);
  EXPECT_TRUE(noList->slime.empty());
}

// One bad value rejects the whole catalog, even when valid entries come before it. The error names
// the entry by its zero-based index and then the field, so a maintainer can find the spot in a
// long file.
TEST(JsonDumpReadTest, WrongKindsFailTheWholeCatalog) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string ok = R"({"metaId":"ok"},)";
  // Some limits are easy to miss: 1.0 is not an integer for slimeType, null is no substitute for a
  // number, and 1e39 is valid JSON but beyond the largest float, about 3.4e38. A \xff byte is not
  // valid UTF-8 and counts as malformed. The last case nests 100,000 arrays and must end in an
  // error instead of exhausting the stack.
  const Case cases[] = {
      {R"({"slime":[)" + ok + R"({"slimeType":"Mixture"}]})", "catalog entry 1: \"slimeType\" must be an integer"},
      {R"({"slime":[{"slimeType":1.0}]})", "catalog entry 0: \"slimeType\" must be an integer"},
      {R"({"slime":[{"slimeType":null}]})", "catalog entry 0: \"slimeType\" must be an integer"},
      {R"({"slime":[{"slimeType":3}]})", "catalog entry 0: \"slimeType\" must be 0, 1 or 2"},
      {R"({"slime":[{"slimeType":-1}]})", "catalog entry 0: \"slimeType\" must be 0, 1 or 2"},
      {R"({"slime":[{"physics":{"force":null}}]})", "catalog entry 0: \"physics\": \"force\" must be a number"},
      {R"({"slime":[{"physics":{"sigma":"1"}}]})", "catalog entry 0: \"physics\": \"sigma\" must be a number"},
      {R"({"slime":[{"physics":{"damping":true}}]})", "\"damping\" must be a number"},
      {R"({"slime":[{"physics":{"force":1e39}}]})", "\"force\" is out of the float range"},
      {R"({"slime":[{"physics":[1,2]}]})", "catalog entry 0: \"physics\" must be an object"},
      {R"({"slime":[{"metaId":5}]})", "catalog entry 0: \"metaId\" must be a string"},
      {R"({"slime":[{"displayName":true}]})", "\"displayName\" must be a string"},
      {R"({"slime":[{"type":1}]})", "\"type\" must be a string"},
      {R"({"slime":[{"resourceURL":{}}]})", "\"resourceURL\" must be a string"},
      {R"({"slime":[{"mixObjects":"TemplateStar"}]})", "\"mixObjects\" must be an array"},
      {R"({"slime":[{"mixObjects":["A",1]}]})", "\"mixObjects\" must be an array"},
      {R"({"slime":[)" + ok + R"("s1"]})", "catalog entry 1: must be an object"},
      {R"({"slime":[null]})", "catalog entry 0: must be an object"},
      {R"({"slime":{"metaId":"x"}})", "\"slime\" must be an array"},
      {R"([{"metaId":"x"}])", "the root must be an object"},
      {R"({"slime":[{"metaId":"x"})", "malformed JSON"},
      {"", "malformed JSON"},
      {"{\"slime\":[{\"metaId\":\"\xff\"}]}", "malformed JSON"},
      {R"({"slime":[{"mixObjects":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
       "nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(JsonDump::ReadCatalog(c.text, &error));
    // A substring match, so a case may give just the end of the message.
    EXPECT_THAT(error, HasSubstr(c.error));
  }
  // The error quotes the broken token; it stays short even for a huge one.
  std::string error;
  EXPECT_FALSE(JsonDump::ReadCatalog(R"({"slime":[{"metaId":")" + std::string(1 << 20, 'x'), &error));
  EXPECT_THAT(error, HasSubstr("malformed JSON"));
  EXPECT_LT(error.size(), 1000u);
}

// Points the engine at an assets folder that starts out empty, so a test decides whether a
// built-in catalog exists and what it holds. The folder is a fixture member and therefore exists
// before SetUp runs.
class JsonDumpAssetsTest : public JsonDumpTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    o.assetsRoot = assets_.path();
    return o;
  }
  void WriteBuiltIn(const std::string& id) {
    // The extra pair of braces makes "slime" an array holding one object; with one pair fewer it
    // would be an object.
    WriteFile(assets_.path() / "Android_resource_v2.json", json{{"slime", {{{"metaId", id}}}}}.dump());
  }
  // How often the built-in catalog was loaded as a text asset. Assets are named without their
  // extension, so this must match the file name in WriteBuiltIn.
  int BuiltInLoads() { return engine().resources().loadCount(typeid(engine::TextAsset), "Android_resource_v2"); }

  testing_support::TempDir assets_;
};

// The stored file takes over as soon as it exists, and a change to it is picked up by the next
// Parse. The one built-in load is from the first call, when nothing was stored yet.
TEST_F(JsonDumpAssetsTest, StoredFileIsPreferredAndReadAfreshEachTime) {
  RemoveSwitchBlock();
  WriteBuiltIn("builtin");
  EXPECT_THAT(Ids(ParseOk()), ElementsAreArray({"builtin"}));

  WriteStored(R"({"slime":[{"metaId":"stored1"}]})");
  EXPECT_THAT(Ids(ParseOk()), ElementsAreArray({"stored1"}));
  WriteStored(R"({"slime":[{"metaId":"stored2"}]})");
  EXPECT_THAT(Ids(ParseOk()), ElementsAreArray({"stored2"}));
  EXPECT_EQ(BuiltInLoads(), 1);
}

TEST_F(JsonDumpAssetsTest, StoredFileWinsBeforeTheBuiltInIsEverRead) {
  RemoveSwitchBlock();
  WriteBuiltIn("builtin");
  WriteStored(R"({"slime":[{"metaId":"stored"}]})");
  EXPECT_THAT(Ids(ParseOk()), ElementsAreArray({"stored"}));
  EXPECT_EQ(BuiltInLoads(), 0);
}

// A stored file that cannot be read is an error, not a reason to use the built-in catalog. The
// error carries the file's path and is logged with a "JsonDump: " prefix, and the file keeps its
// exact bytes.
TEST_F(JsonDumpAssetsTest, BrokenStoredFileFailsWithoutFallbackAndStaysUntouched) {
  WriteBuiltIn("builtin");
  const std::string broken = "{\"slime\":[{\"metaId\":\"a\",\"slimeType\":\"Normal\"}]}\n\x01garbage";
  const std::string wrongKind = R"({"slime":[{"metaId":"a"},{"metaId":"b"},{"metaId":"c"},{"slimeType":"Mixture"}]})";
  for (const std::string& text : {broken, wrongKind}) {
    WriteStored(text);
    LogCapture cap;
    std::string error;
    EXPECT_FALSE(JsonDump().Parse(&error));
    EXPECT_THAT(error, HasSubstr(StoredPath().string()));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "JsonDump: " + error));
    EXPECT_EQ(ReadAll(StoredPath()), text);
  }
  // The loop left wrongKind in place, whose fourth entry, index 3, is the bad one.
  std::string error;
  JsonDump().Parse(&error);
  EXPECT_THAT(error, HasSubstr("catalog entry 3: \"slimeType\" must be an integer"));
  EXPECT_EQ(BuiltInLoads(), 0);
}

TEST_F(JsonDumpAssetsTest, OversizedStoredFileIsRefusedAndKept) {
  // One byte over the limit. The first 12 characters are a complete empty catalog and the rest is
  // whitespace, which JSON allows, so size is the sole reason to refuse it.
  std::string big(JsonDump::kMaxCatalogBytes + 1, ' ');
  big.replace(0, 12, R"({"slime":[]})");
  WriteStored(big);
  LogCapture cap;
  std::string error;
  EXPECT_FALSE(JsonDump().Parse(&error));
  EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
  EXPECT_EQ(std::filesystem::file_size(StoredPath()), big.size());
}

// Neither a stored file nor a built-in one exists here, so Parse has no source left and names the
// asset it looked for.
TEST_F(JsonDumpAssetsTest, MissingBuiltInCatalogIsAnError) {
  LogCapture cap;
  std::string error;
  EXPECT_FALSE(JsonDump().Parse(&error));
  EXPECT_THAT(error, HasSubstr("Android_resource_v2"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "JsonDump: " + error));
}

// Without an unlock record, a slime is open when its type is missing, null, "Free" or "VIP". The
// comparison is case sensitive, and an empty type is text, not null, so it is locked.
TEST_F(JsonDumpTest, LockKinds) {
  struct Case {
    const char* fields;
    bool unlocked;
  };
  const Case cases[] = {
      {R"("metaId":"a")", true},
      {R"("metaId":"a","type":null)", true},
      {R"("metaId":"a","type":"Free")", true},
      {R"("metaId":"a","type":"VIP")", true},
      {R"("metaId":"a","type":"free")", false},
      {R"("metaId":"a","type":"vip")", false},
      {R"("metaId":"a","type":"FREE")", false},
      {R"("metaId":"a","type":"")", false},
      {R"("metaId":"a","type":"Video")", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(ReadOne(c.fields).IsSlimeUnlocked(), c.unlocked);
  }
}

TEST_F(JsonDumpTest, UnlockRecordAppendsWithLeadingCommaAndDoesNotSave) {
  auto& prefs = engine::PlayerPrefs::Current();
  SlimeData a = ReadOne(R"("metaId":"a","type":"Video")");
  SlimeData b = ReadOne(R"("metaId":"b","type":"Video")");
  SlimeData freeOne = ReadOne(R"("metaId":"f","type":"Free")");

  // A slime that is already open needs no record, so not even the key is created.
  freeOne.UnlockSlime();
  EXPECT_FALSE(prefs.HasKey(JsonDump::kUnlockKey));

  EXPECT_FALSE(a.IsSlimeUnlocked());
  a.UnlockSlime();
  EXPECT_EQ(prefs.GetString(JsonDump::kUnlockKey), ",a");
  EXPECT_TRUE(a.IsSlimeUnlocked());
  EXPECT_FALSE(b.IsSlimeUnlocked());
  b.UnlockSlime();
  EXPECT_EQ(prefs.GetString(JsonDump::kUnlockKey), ",a,b");
  // Unlocking twice must not add a second ",a".
  a.UnlockSlime();
  EXPECT_EQ(prefs.GetString(JsonDump::kUnlockKey), ",a,b");
  // The record has changed in memory only; writing it to disk is left to the caller.
  EXPECT_FALSE(std::filesystem::exists(prefs.file()));

  SlimeData::ClearUnlockSlime();
  // Clearing empties the text but keeps the key, and an empty record unlocks nothing.
  EXPECT_TRUE(prefs.HasKey(JsonDump::kUnlockKey));
  EXPECT_EQ(prefs.GetString(JsonDump::kUnlockKey), "");
  EXPECT_FALSE(a.IsSlimeUnlocked());
}

// The record is compared element by element between commas, so "abc" is not found in ",abcd" or
// ",xabc". A missing leading comma or a trailing one does no harm. The empty id never matches,
// although ",a,,b" has an empty element.
TEST_F(JsonDumpTest, UnlockRecordMatchesWholeElementsOnly) {
  struct Case {
    const char* record;
    const char* id;
    bool unlocked;
  };
  const Case cases[] = {
      {",abcd", "abc", false}, {",xabc", "abc", false}, {",ab", "abc", false}, {"abc", "abc", true},
      {",abc,d", "abc", true}, {",d,abc", "abc", true}, {",abc,", "abc", true}, {",a,,b", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.record) + " / " + c.id);
    engine::PlayerPrefs::Current().SetString(JsonDump::kUnlockKey, c.record);
    SlimeData d;
    d.metaId = c.id;
    d.type = "Video";
    EXPECT_EQ(d.IsSlimeUnlocked(), c.unlocked);
  }
}

TEST_F(JsonDumpTest, UnrecordableIdsAreNotWrittenToTheRecord) {
  auto& prefs = engine::PlayerPrefs::Current();
  prefs.SetString(JsonDump::kUnlockKey, ",a");
  // An empty id would add an empty element, and "x,a" would read back as the two ids x and a,
  // unlocking another slime. Both leave the record as it was and log one warning.
  for (const char* id : {"", "x,a"}) {
    SlimeData d;
    d.metaId = id;
    d.type = "Video";
    LogCapture cap;
    d.UnlockSlime();
    EXPECT_EQ(prefs.GetString(JsonDump::kUnlockKey), ",a");
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
  }
}

TEST_F(JsonDumpTest, EmptyResourceUrlNeedsTheDownloadedFile) {
  // An empty URL is still a URL, so the slime counts as present only once its package file is in
  // the data folder; a folder of that name is not enough.
  SlimeData d = ReadOne(R"("metaId":"s7","resourceURL":"")");
  ASSERT_TRUE(d.ResourcePath());
  // The path is joined as text with a double slash, and the comparison is on that exact string.
  EXPECT_EQ(d.ResourcePath()->string(), dataDir().string() + "//s7");
  EXPECT_FALSE(d.IsResourceExsited());
  std::filesystem::create_directory(dataDir() / "s7");
  EXPECT_FALSE(d.IsResourceExsited());
  std::filesystem::remove(dataDir() / "s7");
  WriteFile(dataDir() / "s7", "package");
  EXPECT_TRUE(d.IsResourceExsited());

  // With a null URL nothing has to be downloaded, so no file is needed.
  EXPECT_TRUE(ReadOne(R"("metaId":"s8","resourceURL":null)").IsResourceExsited());
}

// The data folder is one level down so that "../x" names a file we can create.
class JsonDumpHostileIdTest : public JsonDumpTest {
 protected:
  engine::EngineOptions Options() override {
    auto o = EngineTest::Options();
    // dataDir() stays the outer folder, so the test can put files both beside and inside the
    // engine's data folder.
    o.persistentDataPath = dataDir() / "data";
    return o;
  }
};

TEST_F(JsonDumpHostileIdTest, UnsafeIdsNeverCountAsPresent) {
  const auto data = engine().persistentDataPath();
  // "../x" and "a/b" both name files that exist, so they can only be turned down for the id itself
  // and not for a missing file.
  WriteFile(dataDir() / "x", "outside");
  std::filesystem::create_directories(data / "a");
  WriteFile(data / "a" / "b", "nested");
  // The explicit length of 3 keeps the NUL byte and the b after it; built from the bare literal,
  // the id would end at "a".
  for (const std::string& id : {std::string("../x"), std::string("a/b"), std::string(""), std::string(".."),
                                std::string("."), std::string("a\\b"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(id);
    SlimeData d;
    d.metaId = id;
    d.resourceURL = "http://127.0.0.1/pkg";
    EXPECT_FALSE(d.ResourcePath());
    EXPECT_FALSE(d.IsResourceExsited());
  }
  SlimeData safe;
  safe.metaId = "b";
  safe.resourceURL = "http://127.0.0.1/pkg";
  // A plain id gets a path even though no such file exists; ResourcePath judges the name, not the
  // presence.
  EXPECT_EQ(safe.ResourcePath(), std::filesystem::path(data.string() + "//b"));
}

}  // namespace
