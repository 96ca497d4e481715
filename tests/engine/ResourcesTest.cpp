/*
 * Loads small assets through the engine's resource system and checks the objects, the caching and
 * the logged errors that result. Each fixture test writes files into a temporary assets folder,
 * then asks for them by a path without extension; the requested type decides which file is read.
 * Tests that expect messages create a LogCapture before the load in question, and Loads tells a
 * fresh load from a cache hit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <typeindex>

#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteAtlas.h"
#include "engine/resources/Template.h"
#include "engine/resources/Texture2D.h"
#include "engine/util/Log.h"
#include "engine/util/Png.h"
#include "tests/engine/EngineTestHelpers.h"

using engine::LogLevel;
using engine::Resources;
using enginetest::Logged;
using enginetest::Near;

namespace {

// Encodes a w by h image in which the first byte of each four-byte pixel is red and the other
// three are 255, so pixels are opaque but not pure red. Png(3, 2, 200) encodes 3 * 2 * 4 = 24
// bytes. The size_t cast makes the product unsigned and wide before it is multiplied. A failed
// encode marks the test as failed but still returns whatever is in out.
std::string Png(int w, int h, uint8_t red) {
  engine::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(size_t(w) * h * 4, 255);
  for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = red;
  std::string out;
  EXPECT_TRUE(engine::EncodePng(img, out));
  return out;
}

class ResourcesTest : public enginetest::TempAssetsTest {
 protected:
  Resources& res() { return engine().resources(); }
  // Asks how often an asset of type T was really loaded from path, which separates a cache hit
  // from a second read. The tests pass the path in its normalized form, such as "Text/hello".
  template <class T>
  int Loads(const std::string& path) {
    return res().loadCount(typeid(T), path);
  }
};

// Checks the path rules without an engine: doubled, leading and trailing slashes are dropped,
// while "." and ".." segments, backslashes, null characters and paths with no segment left are
// refused.
TEST(ResourcePaths, NormalizeAndRefuse) {
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  };
  // "a/.." is refused although it would not leave the folder, because a ".." segment is rejected
  // rather than resolved; "..." is an ordinary name. The null case needs the explicit length 3,
  // since building the string from the literal alone would stop after "a".
  const Case cases[] = {
      {"a/b", true, "a/b"},
      {"a//b/", true, "a/b"},
      {"/a/b", true, "a/b"},
      {"Materials/x.y", true, "Materials/x.y"},
      {"...", true, "..."},
      {"../x", false, ""},
      {"a/../../b", false, ""},
      {"a/..", false, ""},
      {"./x", false, ""},
      {"a\\b", false, ""},
      {std::string("a\0b", 3), false, ""},
      {"", false, ""},
      {"//", false, ""},
  };
  for (const Case& c : cases) {
    // The filler shows up in the comparison below if an accepted path is not written to out. For a
    // refused path the content of out is left unchecked.
    std::string out = "junk";
    EXPECT_EQ(engine::NormalizeResourcePath(c.in, out), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

TEST_F(ResourcesTest, TraversalOutOfTheAssetsFolderIsRefused) {
  // A real file just outside the assets root.
  std::filesystem::path secret = assetsRoot().parent_path() / (assetsRoot().filename().string() + "-secret.txt");
  { std::ofstream(secret) << "secret"; }
  // Gives the "inner/../" paths a real folder to pass through, so their refusal is not just a
  // missing directory.
  Write("inner/ok.txt", "fine");
  // stem() drops ".txt" because Load takes paths without extension. With the extension left on,
  // the load would miss for the wrong reason.
  std::string up = "../" + secret.stem().string();
  // The first two paths would reach the existing outside file if ".." were resolved. The last two
  // cover a ".." that stays inside the root and one that stands alone.
  for (const std::string& p :
       {up, "inner/../../" + secret.stem().string(), std::string("inner/../ok"), std::string("..")}) {
    EXPECT_EQ(res().Load<engine::TextAsset>(p), nullptr) << p;
    EXPECT_FALSE(res().FindFile(p, ".txt").has_value()) << p;
  }
  // The stored path is the normalized one, so "/inner//ok" becomes "inner/ok", and the name is its
  // last segment.
  auto ok = res().Load<engine::TextAsset>("/inner//ok");
  ASSERT_NE(ok, nullptr) << "a leading slash stays inside the assets folder";
  EXPECT_EQ(ok->text, "fine");
  EXPECT_EQ(ok->path, "inner/ok");
  EXPECT_EQ(ok->name, "ok");
  // The file lies beside the assets root, not in it, so the test deletes it itself.
  std::filesystem::remove(secret);
}

// Follows one path through a first load, a cache hit, a single unload and a full unload, with the
// load count as the witness.
TEST_F(ResourcesTest, LoadsAreCachedUntilUnloaded) {
  Write("Text/hello.txt", "hello");
  auto a = res().Load<engine::TextAsset>("Text/hello");
  // A different spelling of the same path: both normalize to "Text/hello" and so must share one
  // cache entry.
  auto b = res().Load<engine::TextAsset>("Text//hello/");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b) << "one shared asset per path";
  EXPECT_EQ(Loads<engine::TextAsset>("Text/hello"), 1);

  Write("Text/hello.txt", "changed");
  // Rewriting the file is not enough to see new content; the cache entry has to be dropped first.
  // Because a still holds the old object, the new one cannot reuse its address, which makes the
  // comparison of c with a meaningful.
  res().Unload(typeid(engine::TextAsset), "Text/hello");
  auto c = res().Load<engine::TextAsset>("Text/hello");
  EXPECT_NE(c, a);
  EXPECT_EQ(c->text, "changed");
  EXPECT_EQ(a->text, "hello") << "holders keep their copy";
  EXPECT_EQ(Loads<engine::TextAsset>("Text/hello"), 2);

  EXPECT_EQ(res().Load<engine::TextAsset>("Text/missing"), nullptr);
  // A failed load leaves the count at zero, so the count covers successful loads.
  EXPECT_EQ(Loads<engine::TextAsset>("Text/missing"), 0);
  Write("Text/missing.txt", "late");
  EXPECT_NE(res().Load<engine::TextAsset>("Text/missing"), nullptr) << "a miss is not cached";

  res().UnloadAll();
  res().Load<engine::TextAsset>("Text/hello");
  // The count outlives unloading: one for the first load, two after Unload, three after UnloadAll.
  EXPECT_EQ(Loads<engine::TextAsset>("Text/hello"), 3);
}

TEST_F(ResourcesTest, TextureAndWholeSprite) {
  Write("Textures/red.png", Png(3, 2, 200));
  auto tex = res().Load<engine::Texture2D>("Textures/red");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 2);
  // Three by two pixels of four bytes give 24. The check is fatal because the lines below index
  // into the buffer.
  ASSERT_EQ(tex->image.rgba.size(), 24u);
  EXPECT_EQ(tex->image.rgba[0], 200);
  EXPECT_EQ(tex->image.rgba[3], 255);

  // The same path serves both types. A sprite loaded from a plain image covers the whole texture,
  // hence the 3 by 2 size.
  auto sprite = res().Load<engine::Sprite>("Textures/red");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture, tex) << "the sprite shares the cached texture";
  EXPECT_EQ(sprite->width, 3);
  EXPECT_EQ(sprite->height, 2);
  // Still one: loading the sprite went through the cached texture and did not decode the file
  // again.
  EXPECT_EQ(Loads<engine::Texture2D>("Textures/red"), 1);

  engine::LogCapture cap;
  Write("Textures/broken.png", "not a png at all");
  EXPECT_EQ(res().Load<engine::Texture2D>("Textures/broken"), nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "broken.png"));
}

TEST_F(ResourcesTest, MeshFromFile) {
  Write("Meshes/tri.mesh", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "uv": [0,0, 0,1, 1,0],
                               "submeshes": [[0,1,2]]})");
  // The file has vertices, uv and one submesh but no normals, so the loader has to fill those in.
  auto mesh = res().Load<engine::Mesh>("Meshes/tri");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertexCount(), 3);
  EXPECT_EQ(mesh->subMeshCount(), 1);
  EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(mesh->uv.size(), 3u);
  ASSERT_EQ(mesh->normals.size(), 3u) << "normals are computed when the file has none";
  // The winding sets the direction: the edges from vertex 0 are (0,1,0) and (1,0,0), and their
  // cross product is (0,0,-1).
  EXPECT_TRUE(Near(mesh->normals[0], {0, 0, -1}));
  // The vertices span (0,0,0) to (1,1,0). The centre is the midpoint and the extents are half the
  // size, so both are (0.5, 0.5, 0).
  EXPECT_TRUE(Near(mesh->bounds.center, {0.5f, 0.5f, 0}));
  EXPECT_TRUE(Near(mesh->bounds.extents, {0.5f, 0.5f, 0}));

  Write("Meshes/lit.mesh", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "normals": [0,1,0, 0,1,0, 0,1,0],
                               "submeshes": [[0,1,2], [2,1,0]]})");
  auto lit = res().Load<engine::Mesh>("Meshes/lit");
  ASSERT_NE(lit, nullptr);
  // The file's normals lie in the plane of the triangle, where computed ones would point along z,
  // so a recomputation would be noticed.
  EXPECT_TRUE(Near(lit->normals[2], {0, 1, 0})) << "normals from the file are kept";
  // Each submesh keeps its own index list in file order; the second one is the first with its
  // winding reversed.
  EXPECT_EQ(lit->GetTriangles(1), (std::vector<int>{2, 1, 0}));
}

// A broken mesh must give null and an error naming the reason, not a partly filled mesh.
TEST_F(ResourcesTest, MalformedMeshesAreLoggedAndRefused) {
  struct Case {
    const char* name;
    const char* json;
    const char* logged;
  };
  // Each entry breaks one rule. "ragged" has five numbers, not a multiple of three; "range" uses
  // index 3 where three vertices allow 0 to 2; "partial" lists two indices, which make no whole
  // triangle.
  const Case cases[] = {
      {"badjson", "{\"vertices\": [0,0", "malformed JSON"},
      {"array", "[1, 2, 3]", "not a JSON object"},
      {"ragged", R"({"vertices": [0,0,0, 1,1]})", "malformed vertex arrays"},
      {"strings", R"({"vertices": ["a","b","c"]})", "malformed vertex arrays"},
      {"range", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "submeshes": [[0,1,3]]})", "out of range"},
      {"negative", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "submeshes": [[0,1,-1]]})", "out of range"},
      {"partial", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "submeshes": [[0,1]]})", "malformed submesh"},
      {"sublist", R"({"vertices": [0,0,0], "submeshes": 5})", "malformed submesh list"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier message from satisfying a later check, as
    // several cases expect the same text.
    engine::LogCapture cap;
    Write(std::string("Meshes/") + c.name + ".mesh", c.json);
    EXPECT_EQ(res().Load<engine::Mesh>(std::string("Meshes/") + c.name), nullptr) << c.name;
    EXPECT_TRUE(Logged(cap, LogLevel::Error, c.logged)) << c.name;
  }
}

// Faulty entries inside a well-formed material are skipped one by one, and the material itself
// still loads.
TEST_F(ResourcesTest, MaterialWithTexturesFloatsAndColours) {
  Write("Textures/skin.png", Png(2, 2, 10));
  Write("Materials/slime.mat", R"({"shader": "Slime/Jelly", "color": [1, 0.5, 0.25],
      "textures": {"_MainTex": "Textures/skin", "_RendTex": "Textures/none", "_Bad": 3},
      "floats": {"_Gloss": 0.75, "_Skip": "x"}, "colors": {"_Rim": [0, 0, 1, 0.5]}})");
  engine::LogCapture cap;
  auto m = res().Load<engine::Material>("Materials/slime");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader, "Slime/Jelly");
  // The file gives three components, so alpha is filled in as 1.
  EXPECT_EQ(m->color, (engine::Color{1, 0.5f, 0.25f, 1}));
  // The material holds the same cached texture object that a direct load returns.
  EXPECT_EQ(m->GetTexture("_MainTex"), res().Load<engine::Texture2D>("Textures/skin"));
  EXPECT_EQ(m->GetTexture("_RendTex"), nullptr);
  // The path is kept even though the texture was not found, so the reference is not lost when
  // GetTexture gives null.
  EXPECT_EQ(m->texturePaths.at("_RendTex"), "Textures/none");
  EXPECT_TRUE(Logged(cap, LogLevel::Warning, "missing texture Textures/none"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Gloss"), 0.75f);
  // "_Skip" is a string in the file and is not stored as a float, so the caller's fallback comes
  // back.
  EXPECT_FLOAT_EQ(m->GetFloat("_Skip", -1), -1);
  EXPECT_EQ(m->colors.at("_Rim"), (engine::Color{0, 0, 1, 0.5f}));

  auto copy = m->Clone();
  copy->color = {0, 0, 0, 1};
  EXPECT_EQ(m->color, (engine::Color{1, 0.5f, 0.25f, 1})) << "a clone is independent";
}

TEST_F(ResourcesTest, AtlasSpritesAreCutOnRequest) {
  Write("Atlas/ui.png", Png(64, 32, 0));
  Write("Atlas/ui.atlas.json", R"({"sprites": {
      "btn": {"x": 0, "y": 0, "w": 32, "h": 16, "pivot": [0, 1]},
      "icon": {"x": 32, "y": "top", "w": 16, "h": 16},
      "nosize": {"x": 0, "y": 0},
      "junk": 7}})");
  engine::LogCapture cap;
  auto atlas = res().Load<engine::SpriteAtlas>("Atlas/ui");
  ASSERT_NE(atlas, nullptr);
  // Four entries are listed but two count: "nosize" lacks a width and height, and "junk" is a
  // number instead of an object.
  EXPECT_EQ(atlas->spriteCount(), 2);
  // Reading the table creates no sprites. Each is made on its first GetSprite and then reused, as
  // the pointer comparison for "btn" shows.
  EXPECT_EQ(atlas->createdSpriteCount(), 0);
  EXPECT_TRUE(Logged(cap, LogLevel::Warning, "'nosize'"));
  auto btn = atlas->GetSprite("btn");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(atlas->createdSpriteCount(), 1);
  EXPECT_EQ(atlas->GetSprite("btn"), btn);
  EXPECT_EQ(btn->texture, atlas->texture);
  EXPECT_EQ(btn->width, 32);
  EXPECT_EQ(btn->pivotX, 0);
  EXPECT_EQ(btn->pivotY, 1);
  auto icon = atlas->GetSprite("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->x, 32);
  EXPECT_EQ(icon->y, 0) << "a non-number falls back to 0";
  // "icon" has no pivot in the file, so it falls back to the middle.
  EXPECT_EQ(icon->pivotX, 0.5f);
  EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
  // Fetching all sprites gives the two valid entries; the earlier request for an unknown name
  // added nothing.
  EXPECT_EQ(atlas->GetSprites().size(), 2u);
}

TEST_F(ResourcesTest, MalformedJsonAssetsAreLogged) {
  Write("Bad/asset.mat", "{\"shader\": ");
  Write("Bad/asset.prefab", "{\"name\": \"x\",,}");
  // The image is valid, so the atlas load can fail on its table alone and not on its texture.
  Write("Bad/asset.png", Png(1, 1, 0));
  Write("Bad/asset.atlas.json", "{\"sprites\": [}");
  Write("Bad/list.prefab", "[]");
  Write("Bad/nosprites.png", Png(1, 1, 0));
  Write("Bad/nosprites.atlas.json", "{\"frames\": {}}");
  engine::LogCapture cap;
  EXPECT_EQ(res().Load<engine::Material>("Bad/asset"), nullptr);
  EXPECT_EQ(res().Load<engine::Template>("Bad/asset"), nullptr);
  EXPECT_EQ(res().Load<engine::SpriteAtlas>("Bad/asset"), nullptr);
  EXPECT_EQ(cap.Count(LogLevel::Error), 3u + 1u) << "each broken file is reported (the atlas twice)";
  for (const char* file : {"asset.mat", "asset.prefab", "asset.atlas.json"})
    EXPECT_TRUE(Logged(cap, LogLevel::Error, file)) << file;
  // "[]" parses as JSON, so this reaches the separate check that the root is an object.
  EXPECT_EQ(res().Load<engine::Template>("Bad/list"), nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "not a JSON object"));
  EXPECT_EQ(res().Load<engine::SpriteAtlas>("Bad/nosprites"), nullptr);
  EXPECT_TRUE(Logged(cap, LogLevel::Error, "no sprite table"));
}

// Both .prefab and .scene files load as Template, and the caller's path does not say which one it
// is.
TEST_F(ResourcesTest, TemplatesComeFromPrefabAndSceneFiles) {
  Write("Scenes/Level.scene", R"({"objects": []})");
  Write("Prefabs/Thing.prefab", R"({"name": "Thing"})");
  auto scene = res().Load<engine::Template>("Scenes/Level");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->root.contains("objects"));
  auto prefab = res().Load<engine::Template>("Prefabs/Thing");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->root["name"], "Thing");
  EXPECT_EQ(prefab->name, "Thing");
}

}  // namespace
