/*
 * Checks finding assets by name, pooling atlas sprites, adding views to the scene and the records
 * of asset packages. The fixture writes a small assets folder in its constructor, Options points
 * the engine at it, and SetUp then starts the engine. The atlas tests read the engine's load
 * counter to tell an answer from a pool from a fresh load. Both sprite pools outlive a test's
 * engine, so they are reset around each test to keep those counts exact.
 */
#include "content/AssetUtils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "content/ContentComponents.h"
#include "content/OrvaAtlasSpriteLoader.h"
#include "content/UGUIAtlasSpriteLoader.h"
#include "engine/core/Transform.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/util/Log.h"
#include "engine/util/Png.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

namespace {

using engine::LogLevel;

// An engine over a small assets folder of its own.
class AssetUtilsTest : public testing_support::EngineTest {
 protected:
  // The files are written here because SetUp starts the engine over them. `assets_` is usable
  // already, since members are initialised before the constructor body runs.
  AssetUtilsTest() {
    engine::Image image;
    image.width = 4;
    image.height = 2;
    // Four by two pixels of four bytes each: 32 bytes, all opaque white.
    image.rgba.assign(4 * 2 * 4, 255);
    std::string png;
    EXPECT_TRUE(engine::EncodePng(image, png));

    Write("Atlas/icons.png", png);
    // Splits the picture into two sprites of 2 x 2, star on the left and heart on the right. Only
    // heart sets a pivot, which the sprite test reads back.
    Write("Atlas/icons.atlas.json",
          R"({"sprites": {"star": {"x": 0, "y": 0, "w": 2, "h": 2},
                          "heart": {"x": 2, "y": 0, "w": 2, "h": 2, "pivot": [0, 1]}}})");
    Write("Sprites/coin.png", png);
    Write("Materials/slime.mat", R"({"shader": "Slime", "color": [1, 0, 0, 1]})");
    // Two prefabs share the file name LoadingView in different folders; their differing root names
    // tell which one a loader picked.
    Write("LoadingView.prefab", R"({"name": "PlainLoading"})");
    Write("Prefabs/View/LoadingView.prefab", R"({"name": "ViewLoading"})");
    Write("Prefabs/View/Shop/ShopPanel.prefab", R"({"name": "ShopPanel"})");
    Write("Prefabs/Game/MixContainer.prefab", R"({"name": "MixContainer"})");
    Write("Prefabs/ParticleSystem/Bubbles.prefab", R"({"name": "Bubbles"})");
    Write("Sounds/click.txt", "click");
    // Holds just these four characters and no audio, which is enough because the sound test needs
    // the file to exist, not to decode.
    Write("Sounds/pop.wav", "RIFF");
  }

  // Called by the base SetUp through the virtual call, so the engine starts on this folder while
  // the base still supplies the data folder.
  engine::EngineOptions Options() override {
    engine::EngineOptions o = EngineTest::Options();
    o.assetsRoot = assets_.path();
    return o;
  }
  void SetUp() override {
    OrvaAtlasSpriteLoader::ResetForTesting();
    UGUIAtlasSpriteLoader::ResetForTesting();
    EngineTest::SetUp();
  }
  void TearDown() override {
    // The engine goes first, then the pools give up the atlases they still hold.
    EngineTest::TearDown();
    OrvaAtlasSpriteLoader::ResetForTesting();
    UGUIAtlasSpriteLoader::ResetForTesting();
  }

  void Write(const std::string& relative, const std::string& data) {
    auto file = assets_.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << data;
  }
  // Counts loads of this atlas made through the engine's resources. An answer from a loader's pool
  // leaves the number unchanged.
  int AtlasLoads() { return engine().resources().loadCount(typeid(engine::SpriteAtlas), "Atlas/icons"); }

  // Belongs to the fixture, so it outlasts the engine, which TearDown destroys.
  testing_support::TempDir assets_{"slimetoy-assets"};
};

TEST(AssetUtilsPathTest, GetFullPathJoinsRootPathAndName) {
  struct Case {
    std::string name, path, root, expected;
  };
  // Parts are joined as root, path, name. With "/a", "/b" and "/c/", one leading slash is dropped
  // from each part and the root's trailing slash is not doubled, giving "c/b/a". An empty part
  // adds no separator, so an empty name with "b" and "c" gives "c/b", without a slash at the end.
  const Case cases[] = {
      {"/a", "/b", "/c/", "c/b/a"},
      {"a", "", "", "a"},
      {"", "b", "c", "c/b"},
      {"MixContainer", "", AssetUtils::DEFAULT_GAME_PATH, "Prefabs/Game/MixContainer"},
      {"clip", "Sounds", "", "Sounds/clip"},
      {"a", "b/", "c", "c/b/a"},
      {"a", "", "c", "c/a"},
      {"//a", "", "", "/a"},  // only one leading slash goes
      {"", "", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AssetUtils::GetFullPath(c.name, c.path, c.root), c.expected)
        << "name '" << c.name << "' path '" << c.path << "' root '" << c.root << "'";
}

TEST_F(AssetUtilsTest, TypedLoadersLookUnderTheirRoots) {
  engine::LogCapture cap;
  auto rootName = [](const std::shared_ptr<engine::Template>& t) {
    return t ? t->root.value("name", std::string()) : std::string("<none>");
  };
  // Passing false looks from the assets root; by default the view folder is put in front, which
  // finds the other LoadingView.
  EXPECT_EQ(rootName(AssetUtils::GetPrefabView("LoadingView", false)), "PlainLoading");
  EXPECT_EQ(rootName(AssetUtils::GetPrefabView("LoadingView")), "ViewLoading");
  EXPECT_EQ(rootName(AssetUtils::GetView("ShopPanel", "Shop")), "ShopPanel");
  EXPECT_EQ(rootName(AssetUtils::GetGame("MixContainer")), "MixContainer");

  auto coin = AssetUtils::GetSprite("coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->width, 4);
  auto slime = AssetUtils::GetMaterial("slime");
  ASSERT_NE(slime, nullptr);
  EXPECT_EQ(slime->shader, "Slime");
  auto click = AssetUtils::Get<engine::TextAsset>("click", "Sounds");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->text, "click");

  // Missing assets, and sound clips (no loader yet), give none without a log line.
  EXPECT_EQ(AssetUtils::GetSound("pop"), nullptr);
  // The panel lies in the Shop subfolder, and subfolders are not searched unless the caller names
  // them.
  EXPECT_EQ(AssetUtils::GetView("ShopPanel"), nullptr);
  EXPECT_EQ(AssetUtils::GetGame("SlimeContainer"), nullptr);
  // Following the parent step would lead back to the existing coin, yet the lookup gives none.
  EXPECT_EQ(AssetUtils::GetSprite("../Sprites/coin"), nullptr);
  EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

// Unlike the loaders above, GetParticle logs an error naming the effect when it finds nothing; a
// successful lookup logs no error.
TEST_F(AssetUtilsTest, GetParticleLogsAMissingEffect) {
  engine::LogCapture cap;
  EXPECT_NE(AssetUtils::GetParticle("Bubbles"), nullptr);
  EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
  EXPECT_EQ(AssetUtils::GetParticle("Sparkles"), nullptr);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Sparkles : 此粒子效果不存在"));
}

TEST_F(AssetUtilsTest, AddViewByPrefabCreatesAChildKeepingItsLayout) {
  auto tmpl = std::make_shared<engine::Template>();
  // The nested braces make "children" an array holding one object, not an object.
  tmpl->root = {{"name", "Panel"}, {"position", {1, 2, 3}}, {"children", {{{"name", "Title"}}}}};
  engine::GameObject* parent = engine().world().CreateObject("Canvas");
  // With three siblings, index 1 is neither the first nor the last place, so a view simply added
  // at either end would fail the check.
  for (const char* n : {"A", "B", "C"}) engine().world().CreateObject(n, parent);

  engine::GameObject* view = AssetUtils::AddViewByPrefab(tmpl, parent, 1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->name(), "Panel(Clone)");
  EXPECT_EQ(view->parent(), parent);
  EXPECT_EQ(view->GetSiblingIndex(), 1);
  EXPECT_EQ(view->transform()->localPosition, engine::Vector3(1, 2, 3));
  EXPECT_NE(view->FindChild("Title"), nullptr);

  // Index 0 means the end, not the front: the parent now has five children and the new view is at
  // index 4.
  engine::GameObject* last = AssetUtils::AddViewByPrefab(tmpl, parent, 0);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetSiblingIndex(), parent->childCount() - 1);
  EXPECT_EQ(AssetUtils::AddViewByPrefab(nullptr, parent, 1), nullptr);
}

TEST_F(AssetUtilsTest, PreloadAtlasLoadsOncePerName) {
  auto atlas = OrvaAtlasSpriteLoader::PreloadAtlas("icons");
  ASSERT_NE(atlas, nullptr);
  // A plain preload reads the atlas without making sprites. Passing true, as in the next call,
  // creates all of them on the same pooled atlas.
  EXPECT_EQ(atlas->createdSpriteCount(), 0);
  EXPECT_EQ(OrvaAtlasSpriteLoader::PreloadAtlas("icons", true), atlas);
  EXPECT_EQ(atlas->createdSpriteCount(), atlas->spriteCount());
  // Even with the resource cache dropped, the pool answers.
  engine().resources().UnloadAll();
  // The pool keeps its own reference, so emptying the resource cache causes no second load.
  EXPECT_EQ(OrvaAtlasSpriteLoader::PreloadAtlas("icons"), atlas);
  EXPECT_EQ(AtlasLoads(), 1);

  EXPECT_EQ(OrvaAtlasSpriteLoader::PreloadAtlas("missing"), nullptr);
  EXPECT_EQ(OrvaAtlasSpriteLoader::PreloadAtlas(""), nullptr);
  // Neither the missing atlas nor the empty name leaves an entry, so the pool holds just "icons".
  EXPECT_EQ(OrvaAtlasSpriteLoader::m_AtlasPool.size(), 1u);
}

TEST_F(AssetUtilsTest, AtlasSpritesByName) {
  auto heart = OrvaAtlasSpriteLoader::PreloadSprite("heart", "icons");
  ASSERT_NE(heart, nullptr);
  EXPECT_EQ(heart->x, 2);
  EXPECT_EQ(heart->width, 2);
  EXPECT_EQ(heart->pivotY, 1);
  // Asking again gives the same sprite object, so callers may compare sprites by pointer.
  EXPECT_EQ(OrvaAtlasSpriteLoader::LoadSprite("heart", "icons"), heart);
  EXPECT_NE(OrvaAtlasSpriteLoader::LoadSprite("star", "icons"), nullptr);
  EXPECT_EQ(AtlasLoads(), 1);

  // An unknown sprite, an unknown atlas and an empty name for either one all give null.
  EXPECT_EQ(OrvaAtlasSpriteLoader::LoadSprite("moon", "icons"), nullptr);
  EXPECT_EQ(OrvaAtlasSpriteLoader::LoadSprite("star", "missing"), nullptr);
  EXPECT_EQ(OrvaAtlasSpriteLoader::LoadSprite("", "icons"), nullptr);
  EXPECT_EQ(OrvaAtlasSpriteLoader::PreloadSprite("star", ""), nullptr);
}

TEST_F(AssetUtilsTest, UnloadAtlasReleasesItSoTheNextUseLoadsAgain) {
  auto star = OrvaAtlasSpriteLoader::LoadSprite("star", "icons");
  ASSERT_NE(star, nullptr);
  OrvaAtlasSpriteLoader::UnloadAtlas("icons");
  // Unloading a name that was not loaded does nothing.
  OrvaAtlasSpriteLoader::UnloadAtlas("never-loaded");
  EXPECT_TRUE(OrvaAtlasSpriteLoader::m_AtlasPool.empty());
  EXPECT_NE(star->texture, nullptr);  // held sprites stay usable

  EXPECT_NE(OrvaAtlasSpriteLoader::LoadSprite("star", "icons"), nullptr);
  // A second load shows that unloading let go of the atlas in the engine's resource cache as well
  // as in the pool; otherwise the count would still be 1.
  EXPECT_EQ(AtlasLoads(), 2);
}

TEST_F(AssetUtilsTest, UGUILoaderPoolsAtlasesUntilCleared) {
  auto& loader = UGUIAtlasSpriteLoader::Instance();
  auto star = loader.Load("star", "icons");
  ASSERT_NE(star, nullptr);
  ASSERT_EQ(loader.atlasPool.count("icons"), 1u);
  auto pooled = loader.atlasPool["icons"];

  engine().resources().UnloadAll();
  // The engine's cache was just emptied, so both the equal sprite and the unchanged count show
  // that the pool answered.
  EXPECT_EQ(loader.Load("heart", "icons"), pooled->GetSprite("heart"));
  EXPECT_EQ(AtlasLoads(), 1);

  loader.ClearCache("icons");
  EXPECT_EQ(loader.atlasPool.count("icons"), 0u);
  EXPECT_NE(loader.Load("star", "icons"), nullptr);
  EXPECT_EQ(AtlasLoads(), 2);
  // `pooled` still keeps the old atlas alive, so its address cannot be reused and a different
  // pointer proves a new object.
  EXPECT_NE(loader.atlasPool["icons"], pooled);

  EXPECT_EQ(loader.Load("star", "missing"), nullptr);
  // Uses count because operator[] would itself insert the missing key. A failed load leaves no
  // null entry behind.
  EXPECT_EQ(loader.atlasPool.count("missing"), 0u);
  EXPECT_EQ(loader.Load("moon", "icons"), nullptr);
  // Without a name, the whole pool is dropped.
  loader.ClearCache();
  EXPECT_TRUE(loader.atlasPool.empty());
}

TEST_F(AssetUtilsTest, AssetPackageEntryPointsAreInert) {
  AssetUtils* utils = AssetUtils::Instance();
  EXPECT_FALSE(utils->LoadAssetBundle("ui"));
  EXPECT_FALSE(utils->LoadAssetBundle({"ui", "slimes"}));
  EXPECT_FALSE(utils->LoadAssetBundle(std::vector<std::string>{"ui"}));
  std::vector<bool> results;
  // No frame is run before the results are checked, so the callbacks must have fired with false
  // before each call returned.
  utils->LoadAssetBundleAsync("ui", [&](bool ok) { results.push_back(ok); });
  utils->LoadAssetBundleAsync({"ui", "slimes"}, [&](bool ok) { results.push_back(ok); });
  // A null callback is accepted and adds no result.
  utils->LoadAssetBundleAsync("ui", nullptr);
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(utils->assetBundles.empty());
  EXPECT_TRUE(utils->assets.empty());
}

TEST_F(AssetUtilsTest, UnloadAssetBundleForgetsThePackageAndItsAssets) {
  AssetUtils* utils = AssetUtils::Instance();
  auto a = std::make_shared<engine::TextAsset>();
  auto b = std::make_shared<engine::TextAsset>();
  auto newer = std::make_shared<engine::TextAsset>();
  auto first = std::make_shared<AssetUtils::AssetBundle>();
  first->name = "first";
  first->contents = {{"a", a}, {"b", b}};
  auto second = std::make_shared<AssetUtils::AssetBundle>();
  second->name = "second";
  second->contents = {{"b", newer}};
  // Sets up the state of two packages that share the asset name "b": the common map points at the
  // second package's object, while the first package still lists its own.
  utils->assetBundles = {{"first", first}, {"second", second}};
  utils->assets = {{"a", a}, {"b", newer}};

  // An asset is forgotten only while the map still holds this package's own object. "a" matches
  // and goes; "b" now maps to `newer` and stays.
  utils->UnloadAssetBundle("first");
  utils->UnloadAssetBundle("unknown");
  EXPECT_EQ(utils->assetBundles.count("first"), 0u);
  EXPECT_EQ(utils->assets.count("a"), 0u);
  ASSERT_EQ(utils->assets.count("b"), 1u);
  EXPECT_EQ(utils->assets["b"], newer);  // replaced by the later package, kept
}

TEST_F(AssetUtilsTest, InstanceLivesOnAPersistentObjectNamedAssetUtils) {
  AssetUtils* utils = AssetUtils::Instance();
  ASSERT_NE(utils, nullptr);
  EXPECT_EQ(utils->gameObject()->name(), "AssetUtils");
  engine().world().LoadScene("Empty");
  Frame();
  // The same pointer after a scene load and a frame shows that the object survived and was not
  // created anew.
  EXPECT_EQ(AssetUtils::Instance(), utils);
  EXPECT_NE(engine().world().Find("AssetUtils"), nullptr);
}

// Creates the component from its type name in template data instead of through Instance(), so the
// registry must know it as "AssetUtils".
TEST_F(AssetUtilsTest, TemplatesCanCreateAssetUtils) {
  RegisterContentComponents(engine().registry());
  auto tmpl = std::make_shared<engine::Template>();
  tmpl->root = {{"name", "Holder"}, {"components", {{{"type", "AssetUtils"}}}}};
  engine::GameObject* go = engine::InstantiateNamed(tmpl);
  ASSERT_NE(go, nullptr);
  EXPECT_NE(go->GetComponent<AssetUtils>(), nullptr);
}

}  // namespace
