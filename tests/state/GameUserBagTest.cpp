// The goods bag over the file store, its catalogue asset and its observers.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/FilePrefs.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"
#include "state/AdvancedPlayerPrefs.h"
#include "state/GameCategoryGoodsModel.h"
#include "state/GameStoreCenter.h"
#include "state/GameUserBag.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A resource path without its extension. The fixture adds ".asset" when it copies the file, while
// loading uses the path as it is.
constexpr const char* kShipped = "Goods/mix_objects";

class GameUserBagTest : public testing_support::EngineTest {
 protected:
  // Assets of the test: the shipped catalogue and the ones a test writes.
  testing_support::TempDir assets;

  // Points the engine at a temporary asset directory, so tests can add catalogues without touching
  // the shipped ones. Overwriting on copy lets this run again on the same directory, where a plain
  // copy would fail because the file exists.
  engine::EngineOptions Options() override {
    engine::EngineOptions o = EngineTest::Options();
    fs::create_directories(assets.path() / "Goods");
    fs::copy_file(fs::path(SLIMETOY_ASSETS_DIR) / (std::string(kShipped) + ".asset"),
                  assets.path() / (std::string(kShipped) + ".asset"), fs::copy_options::overwrite_existing);
    o.assetsRoot = assets.path();
    return o;
  }
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before anything loads it. It creates no directories, so the path must lie in one that
  // exists, such as the "Goods" folder made by Options.
  void WriteAsset(const std::string& path, const std::string& json) {
    std::ofstream(assets.path() / (path + ".asset")) << json;
  }
  engine::FilePrefs& store() { return engine().filePrefs(); }
  std::string OwnText(const std::string& category = "mix") {
    return store().GetString("kOwnRecorderKey" + category, "<none>");
  }
  // Uses -99 for an absent key because -1 is a real stored value, meaning that nothing is in use.
  int InUse(const std::string& category = "mix") { return store().GetInt("kInUseRecorderKey" + category, -99); }
};

struct Counts {
  int own = 0, inUse = 0;
};

// The observers keep a reference to c, so it has to live as long as the bag may still notify. Call
// this after the check-out when the changes made by seeding should not be counted.
void Count(GameUserBag& bag, Counts& c) {
  bag.OwnGoodsDidChangeObservers.Add([&c] { ++c.own; });
  bag.InUseGoodsDidChangeObservers.Add([&c] { ++c.inUse; });
}

TEST_F(GameUserBagTest, CheckOutSeedsOwnedAndInUseGoodsFromTheCatalogue) {
  EXPECT_EQ(AdvancedPlayerPrefs::FlushingComponent(), nullptr);
  GameUserBag bag("mix");
  // Constructing the bag is enough to bring up the flushing object. Without it, the pause further
  // down would write nothing.
  EXPECT_NE(AdvancedPlayerPrefs::FlushingComponent(), nullptr);
  bag.CheckOutUserBag(kShipped);
  EXPECT_EQ(bag.GetAllGoodsIDs(), (std::vector<int>{1, 2, 3}));
  // Seeding takes the owned list from the entries marked UserOwn and the id in use from the one
  // marked InUse. The ids are kept as JSON text and a plain int.
  EXPECT_EQ(OwnText(), "[1,2]");
  EXPECT_EQ(InUse(), 1);
  EXPECT_EQ(bag.GetOwnGoodsIDs(0), (std::vector<int>{1, 2}));
  EXPECT_EQ(bag.GetInUseGoodsID(0), 1);
  EXPECT_EQ(bag.defaultUseGoodsID(), 1);

  // Stored with their file types, and on disk once the store flushes.
  Frame();
  engine().SetPaused(true);
  std::string text;
  ASSERT_TRUE(engine::ReadFile(dataDir() / "PlayerPrefs.txt", text));
  // Each file entry reads key : value : type, so this checks the stored type name together with
  // the value.
  EXPECT_NE(text.find("kOwnRecorderKeymix : [1,2] : System.String"), std::string::npos) << text;
  EXPECT_NE(text.find("kInUseRecorderKeymix : 1 : System.Int32"), std::string::npos) << text;
}

TEST_F(GameUserBagTest, CheckingOutAgainKeepsWhatChangedInBetween) {
  {
    GameUserBag bag("mix");
    bag.CheckOutUserBag(kShipped);
    // The owned list goes from [1,2] to [1,2,3] and then, without 1, to [2,3], while the id in use
    // ends at 3. The second check-out finds both entries stored and must leave them alone instead
    // of seeding again.
    bag.GoingToOwnGoods(3);
    bag.GoingToLoseGoods(1);  // in use: falls back to the default, 1 itself
    bag.GoingToUseGoods(3);
    bag.CheckOutUserBag(kShipped);
    EXPECT_EQ(OwnText(), "[2,3]");
    EXPECT_EQ(InUse(), 3);
    Frame();  // the flushing object starts, so the quit reaches it
  }
  // Across a restart too (the quit flushes), and the default in use is known again.
  RestartEngine();
  GameUserBag bag("mix");
  bag.CheckOutUserBag(kShipped);
  EXPECT_EQ(bag.GetOwnGoodsIDs(0), (std::vector<int>{2, 3}));
  EXPECT_EQ(bag.GetInUseGoodsID(0), 3);
  // The default is not read from the stored id in use, which is 3 here. It comes from the
  // catalogue at check-out, so a new bag has to check out before it can fall back correctly.
  EXPECT_EQ(bag.defaultUseGoodsID(), 1);
  Counts c;
  Count(bag, c);
  // Losing the id in use falls back to the default 1, although the owned list is then [2] and no
  // longer contains 1.
  bag.GoingToLoseGoods(3);
  EXPECT_EQ(bag.GetInUseGoodsID(0), 1);
  EXPECT_EQ(c.inUse, 1);

  // Emptied owned text and a stored -1 count as not stored.
  store().SetString("kOwnRecorderKeymix", "");
  // Both entries are present but hold their empty forms, so this check-out seeds them again from
  // the catalogue.
  store().SetInt("kInUseRecorderKeymix", -1);
  bag.CheckOutUserBag(kShipped);
  EXPECT_EQ(OwnText(), "[1,2]");
  EXPECT_EQ(InUse(), 1);
}

TEST_F(GameUserBagTest, ChangesNotifyOnlyWhenSomethingChanged) {
  struct Row {
    const char* what;
    std::function<void(GameUserBag&)> act;  // after a fresh check-out: owned [1,2], 1 in use
    std::string owned;
    int inUse;
    Counts notified;
  };
  // Counts are owned changes, then in-use changes. In the {1, 2} row, using 2 notifies once,
  // losing it notifies for the owned list, and the fall back to 1 notifies in-use again. Losing 1
  // while it is in use leaves it in use, since it is the default, so there is no in-use notice.
  // Owning an id does not check the catalogue: 99 is accepted.
  const std::vector<Row> rows = {
      {"owning an owned id", [](GameUserBag& b) { b.GoingToOwnGoods(1); }, "[1,2]", 1, {0, 0}},
      {"owning a new id", [](GameUserBag& b) { b.GoingToOwnGoods(3); }, "[1,2,3]", 1, {1, 0}},
      {"owning an id not in the catalogue", [](GameUserBag& b) { b.GoingToOwnGoods(99); }, "[1,2,99]", 1, {1, 0}},
      {"losing an id not owned", [](GameUserBag& b) { b.GoingToLoseGoods(3); }, "[1,2]", 1, {0, 0}},
      {"losing an owned id not in use", [](GameUserBag& b) { b.GoingToLoseGoods(2); }, "[1]", 1, {1, 0}},
      {"losing the id in use, which is the default", [](GameUserBag& b) { b.GoingToLoseGoods(1); }, "[2]", 1, {1, 0}},
      {"losing the id in use falls back to the default",
       [](GameUserBag& b) {
         b.GoingToUseGoods(2);
         b.GoingToLoseGoods(2);
       },
       "[1]",
       1,
       {1, 2}},
      {"using the id in use", [](GameUserBag& b) { b.GoingToUseGoods(1); }, "[1,2]", 1, {0, 0}},
      {"using another id", [](GameUserBag& b) { b.GoingToUseGoods(2); }, "[1,2]", 2, {0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Needed because a check-out keeps what is already stored, so each row would otherwise start
    // from the previous row's goods.
    store().DeleteAll();
    GameUserBag bag("mix");
    bag.CheckOutUserBag(kShipped);
    Counts c;
    Count(bag, c);
    row.act(bag);
    EXPECT_EQ(OwnText(), row.owned);
    EXPECT_EQ(InUse(), row.inUse);
    EXPECT_EQ(c.own, row.notified.own);
    EXPECT_EQ(c.inUse, row.notified.inUse);
  }
}

// Adds and removes observers from inside running callbacks. A removal takes effect within the same
// round, while an observer added during a round is first called in the next one.
TEST_F(GameUserBagTest, ObserversMayChangeTheListWhileBeingNotified) {
  GameUserBag bag("mix");
  bag.CheckOutUserBag(kShipped);
  ObserverList& list = bag.OwnGoodsDidChangeObservers;
  std::vector<std::string> calls;
  // Captured by reference, because the first callback needs the id of an observer registered after
  // it. Zero serves as "not added yet": it is what Add returns for a null callback, not the id of
  // a real one.
  ObserverList::Id second = 0, self = 0, added = 0;
  list.Add([&] {
    calls.push_back("first");
    list.Remove(second);  // not called after its removal
    if (!added) added = list.Add([&] { calls.push_back("added"); });
  });
  second = list.Add([&] { calls.push_back("second"); });
  self = list.Add([&] {
    calls.push_back("self");
    list.Remove(self);  // the running callback stays valid
  });
  EXPECT_EQ(list.size(), 3u);

  // Three observers are registered at this point. "first" removes "second" and adds "added", then
  // "self" runs and removes itself, which leaves two.
  bag.GoingToOwnGoods(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
  EXPECT_EQ(list.size(), 2u);  // first and added
  calls.clear();
  // 4 is a new id, so the observers are notified again. "first" now removes an id that is already
  // gone, which has no effect.
  bag.GoingToOwnGoods(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));

  list.Remove(12345);
  EXPECT_EQ(list.Add(nullptr), 0u);
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(GameUserBagTest, CatalogueWithoutDefaultOrMissingAndUnreadableOwnedLists) {
  // Neither entry is marked InUse, and 6 has no UserOwn field, which counts as false. Seeding
  // therefore gives the owned list [5] and -1 for the id in use.
  WriteAsset("Goods/none_in_use", R"({"goodsModelList": [{"ID": 5, "UserOwn": true}, {"ID": 6}]})");
  GameUserBag bag("plain");
  bag.CheckOutUserBag("Goods/none_in_use");
  EXPECT_EQ(bag.GetAllGoodsIDs(), (std::vector<int>{5, 6}));
  EXPECT_EQ(OwnText("plain"), "[5]");
  EXPECT_EQ(InUse("plain"), -1);
  // The argument is not a fallback value: passing 7 still returns the stored -1.
  EXPECT_EQ(bag.GetInUseGoodsID(7), -1);
  // With no default, losing the one in use leaves none in use.
  bag.GoingToUseGoods(5);
  bag.GoingToLoseGoods(5);
  EXPECT_EQ(InUse("plain"), -1);

  {
    LogCapture cap;
    GameUserBag missing("gone");
    // A missing catalogue is logged with its path and treated as empty, so the check-out still
    // stores an empty list and -1.
    missing.CheckOutUserBag("Goods/no_such_catalogue");
    EXPECT_TRUE(missing.GetAllGoodsIDs().empty());
    EXPECT_EQ(OwnText("gone"), "[]");
    EXPECT_EQ(InUse("gone"), -1);
    EXPECT_TRUE(cap.ContainsText("Goods/no_such_catalogue"));
  }

  // A stored owned list that is not a list of ids reads as none and is replaced by the
  // next change.
  for (const char* bad : {"[1,", "{\"a\":1}", "[1,\"2\"]", "[1.5]", "[4294967296]"}) {
    SCOPED_TRACE(bad);
    // Written past the bag, straight into the store. The next read must notice it, so the bag may
    // not answer from a list it kept earlier.
    store().SetString("kOwnRecorderKeyplain", bad);
    LogCapture cap;
    EXPECT_TRUE(bag.GetOwnGoodsIDs(0).empty());
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
  }
  // The unreadable list counts as empty, so adding 6 gives [6] and replaces the bad text.
  bag.GoingToOwnGoods(6);
  EXPECT_EQ(OwnText("plain"), "[6]");
}

TEST_F(GameUserBagTest, CopyAndSwitchCategories) {
  GameUserBag bag("mix");
  bag.CheckOutUserBag(kShipped);
  bag.GoingToOwnGoods(3);
  store().SetString("kOwnRecorderKeyother", "[9]");
  store().SetInt("kInUseRecorderKeyother", 9);
  // Copying writes the current category's two entries under the other name. "copy" has nothing
  // stored before, so it receives both.
  bag.CopyGoodsRecorderToAnotherCategory("copy");
  EXPECT_EQ(OwnText("copy"), "[1,2,3]");
  EXPECT_EQ(InUse("copy"), 1);
  EXPECT_EQ(OwnText(), "[1,2,3]");  // nothing removed

  // Empty text and -1 are not copied over what the other category has.
  bag.SwitchToCategory("blank");
  store().SetString("kOwnRecorderKeyblank", "");
  store().SetInt("kInUseRecorderKeyblank", -1);
  // The current category is now "blank", whose entries are both empty forms, so "other" has to
  // keep its [9] and 9.
  bag.CopyGoodsRecorderToAnotherCategory("other");
  EXPECT_EQ(OwnText("other"), "[9]");
  EXPECT_EQ(InUse("other"), 9);

  // Switching loads nothing: the ids stay those of the last check-out.
  bag.SwitchToCategory("copy");
  EXPECT_EQ(bag.GetAllGoodsIDs(), (std::vector<int>{1, 2, 3}));
  // Changes go to the category switched to: "copy" drops to [1,2] while "mix" keeps all three ids.
  bag.GoingToLoseGoods(3);
  EXPECT_EQ(OwnText("copy"), "[1,2]");
  EXPECT_EQ(OwnText(), "[1,2,3]");
}

TEST(GameCategoryGoodsModelTest, ParsesTheCatalogueStrictly) {
  // count is checked only when the text parses, so the failing rows leave it at 0.
  struct Row {
    const char* text;
    bool ok;
    size_t count = 0;
  };
  // Missing members and unknown ones are accepted, even a missing list, but a member that is
  // present must have the right type. Nothing is converted: "1" is not an id, 1 is not a bool, and
  // 2147483648 is one more than an int can hold.
  const std::vector<Row> rows = {
      {R"({"goodsModelList": [{"ID": 1, "UserOwn": true, "InUse": true}, {"ID": -2}]})", true, 2},
      {R"({"goodsModelList": []})", true, 0},
      {R"({})", true, 0},
      {R"({"goodsModelList": [{}], "other": "ignored"})", true, 1},
      {R"({"goodsModelList": [{"ID": "1"}]})", false},
      {R"({"goodsModelList": [{"ID": 2147483648}]})", false},
      {R"({"goodsModelList": [{"ID": 1.5}]})", false},
      {R"({"goodsModelList": [{"UserOwn": "yes"}]})", false},
      {R"({"goodsModelList": [{"InUse": 1}]})", false},
      {R"({"goodsModelList": [1]})", false},
      {R"({"goodsModelList": {"ID": 1}})", false},
      {R"([{"ID": 1}])", false},
      {R"({"goodsModelList": [)", false},
  };
  for (const Row& r : rows) {
    std::string error;
    auto model = GameCategoryGoodsModel::Parse(r.text, error);
    EXPECT_EQ(model != nullptr, r.ok) << r.text << " " << error;
    if (model) {
      EXPECT_EQ(model->goodsModelList.size(), r.count) << r.text;
    } else {
      // A refused text must also explain itself, so a null model always comes with a message.
      EXPECT_FALSE(error.empty()) << r.text;
    }
  }
  std::string error;
  auto model = GameCategoryGoodsModel::Parse(R"({"goodsModelList": [{"ID": -2, "InUse": true}, {}]})", error);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->goodsModelList[0].ID, -2);
  EXPECT_FALSE(model->goodsModelList[0].UserOwn);
  EXPECT_TRUE(model->goodsModelList[0].InUse);
  // An entry with no fields is still kept in the list, with the id 0.
  EXPECT_EQ(model->goodsModelList[1].ID, 0);
}

// Does not override Options, so it runs on the base fixture's own assets and not on the temporary
// copy used above.
class ShippedGoodsTest : public testing_support::EngineTest {};

TEST_F(ShippedGoodsTest, TheShippedCatalogueLoadsByResourcePath) {
  auto goods = GameStoreCenter::Instance().SearchCategoryGoods("ignored", kShipped);
  ASSERT_EQ(goods.size(), 3u);
  EXPECT_TRUE(goods[0].UserOwn && goods[0].InUse);
  auto model = engine().resources().Load<GameCategoryGoodsModel>(kShipped);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->path, kShipped);
  // Cached like every resource: a second search reads nothing from disk.
  GameStoreCenter::Instance().SearchCategoryGoods("ignored", kShipped);
  // Two searches and one direct Load asked for this path, yet it was loaded once, so all of them
  // share one cache entry, keyed by type and path.
  EXPECT_EQ(engine().resources().loadCount(typeid(GameCategoryGoodsModel), kShipped), 1);
}

}  // namespace
