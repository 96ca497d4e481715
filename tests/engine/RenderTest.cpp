/*
 * Tests drawing at two levels. RenderTest opens an offscreen window, loads the Main scene, draws
 * with the GL renderer and checks both the pixels read back and the frame's statistics.
 * NullRendererTest needs no window and checks the list of draws, its order and the upload counts.
 * Pixel tests project a world point to the screen and sample there, with tolerances for rounding,
 * so they depend on positions and contrasts rather than on stored reference pictures. Draws send a
 * mesh or texture again only after it changed, and submitted quads last for a single frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture2D.h"
#include "engine/util/Log.h"
#include "engine/util/Png.h"
#include "tests/common/EngineTest.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/OffscreenWindow.h"

using engine::Camera;
using engine::Color;
using engine::DrawItem;
using engine::GameObject;
using engine::GlRenderer;
using engine::Image;
using engine::Material;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::NullRenderer;
using engine::QuadCommand;
using engine::RenderStats;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;

namespace {

// Channels run from 0 to 255 and are ints, so that subtracting two of them can go negative.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Image rows are stored top first while screen points count from the bottom, so y is flipped: in a
// 300-pixel-high image, y 0 reads row 299. Each pixel takes four bytes, and alpha is left out.
Rgb At(const Image& img, int x, int yFromBottom) {
  int row = img.height - 1 - yFromBottom;
  const uint8_t* p = &img.rgba[(size_t(row) * size_t(img.width) + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

// The largest difference in a single channel, not the sum: (10, 20, 30) against (12, 15, 30) gives
// 5.
int Diff(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

::testing::AssertionResult Close(Rgb got, Rgb want, int tol) {
  if (Diff(got, want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not within "
                                       << tol << " of (" << want.r << ", " << want.g << ", " << want.b << ")";
}

// Rounds to the nearest step, so 0.5 becomes 128.
Rgb ToRgb(const Color& c) {
  return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

struct Rect {
  int x0, y0, x1, y1;  // bottom-left pixels, half open
};

// The centre is truncated to a whole pixel. Centre 100 with radius 40 covers 60 up to but not
// including 140. Nothing is clamped, so callers must keep the square inside the image.
Rect Around(Vector2 centre, int radius) {
  return {int(centre.x) - radius, int(centre.y) - radius, int(centre.x) + radius, int(centre.y) + radius};
}

// Averages Diff over the rectangle, which must lie inside both images; 0 means they are identical
// there, and an empty rectangle also gives 0.
double MeanDiff(const Image& a, const Image& b, Rect r) {
  double sum = 0;
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n) sum += Diff(At(a, x, y), At(b, x, y));
  return n ? sum / n : 0;
}

// Standard deviation of brightness: 0 for a flat fill, growing with texture and shading. The three
// weights add up to 1, so the values stay on the 0 to 255 scale. The rectangle must hold at least
// one pixel, as the count is the divisor.
double LumaStdDev(const Image& img, Rect r) {
  std::vector<double> l;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      Rgb p = At(img, x, y);
      l.push_back(0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b);
    }
  double mean = 0, var = 0;
  for (double v : l) mean += v;
  mean /= double(l.size());
  for (double v : l) var += (v - mean) * (v - mean);
  return std::sqrt(var / double(l.size()));
}

double MeanLuma(const Image& img, Rect r) {
  double sum = 0;
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n) {
      Rgb p = At(img, x, y);
      sum += 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
    }
  return sum / n;
}

// A flat 2 by 2 square. Each submesh repeats the same two triangles over the shared vertices, so
// QuadMesh(2) counts four triangles.
std::shared_ptr<Mesh> QuadMesh(int submeshes = 1) {
  auto m = std::make_shared<Mesh>();
  m->SetVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
  for (int s = 0; s < submeshes; ++s) m->SetTriangles({0, 2, 1, 0, 3, 2}, s);
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// The Main scene camera looking down at the slime, drawn into a 200 x 300 offscreen
// window.
class RenderTest : public testing_support::EngineTest {
 protected:
  // The window comes first because the GL renderer needs its context. The size is read back from
  // the platform, and the tests use that rather than the requested one. When graphics are
  // unavailable the macro returns from here, the test body does not run, and TearDown still does,
  // with renderer_ possibly null.
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    bool ok = enginetest::OpenOffscreenWindow(platform_, 200, 300, error);
    SLIMETOY_REQUIRE_GRAPHICS(ok, error);
    width_ = platform_.drawableWidth();
    height_ = platform_.drawableHeight();
    engine().SetScreenSize(width_, height_);
    engine().LoadSceneNow("Main");
    renderer_ = std::make_unique<GlRenderer>();
    ok = renderer_->Init(error);
    SLIMETOY_REQUIRE_GRAPHICS(ok, error);
    ASSERT_NE(Camera::main(), nullptr);
  }
  void TearDown() override {
    renderer_.reset();  // needs the context
    platform_.Close();
    EngineTest::TearDown();
  }

  // The id names both the folder and the asset, as in "Materials/cloud_cream/cloud_cream".
  std::shared_ptr<Material> LoadMaterial(const std::string& id) {
    auto m = engine().resources().Load<Material>("Materials/" + id + "/" + id);
    EXPECT_NE(m, nullptr) << id;
    return m;
  }
  // Returns a clone so that a test can move vertices without altering the loaded mesh. If loading
  // fails, an empty mesh stands in and the test reports the failure instead of dereferencing null.
  std::shared_ptr<Mesh> SlimeMesh() {
    auto m = engine().resources().Load<Mesh>("Meshes/slime");
    EXPECT_NE(m, nullptr);
    return m ? m->Clone() : std::make_shared<Mesh>();
  }
  GameObject* AddSlime(std::shared_ptr<Material> material, std::shared_ptr<Mesh> mesh = nullptr) {
    GameObject* o = GameObject::Create("slime");
    // Without a mesh argument each slime gets its own clone.
    o->AddComponent<MeshFilter>()->sharedMesh = mesh ? mesh : SlimeMesh();
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
  }
  // Renders one frame and reads it back. The checks do not stop the test, so a wrong-sized result
  // is replaced by black pixels of the expected size, which keeps later calls to At within the
  // buffer.
  Image Draw() {
    renderer_->Render(engine().world(), width_, height_);
    Image img;
    EXPECT_TRUE(renderer_->ReadPixels(img));
    EXPECT_EQ(img.width, width_);
    EXPECT_EQ(img.height, height_);
    if (img.rgba.size() != size_t(width_) * size_t(height_) * 4) img.rgba.assign(size_t(width_) * height_ * 4, 0);
    img.width = width_;
    img.height = height_;
    return img;
  }
  // Gives pixels counted from the bottom left, as At expects, and drops the depth.
  Vector2 ScreenOf(Vector3 world) const {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Rgb Clear() const { return ToRgb(Camera::main()->backgroundColor); }
  RenderStats Stats() const { return renderer_->lastFrameStats(); }

  engine::SdlPlatform platform_;
  std::unique_ptr<GlRenderer> renderer_;
  int width_ = 0, height_ = 0;
};

TEST_F(RenderTest, SlimeIsShadedOverTheClearColour) {
  Image none;
  // ReadPixels reports failure until a frame has been rendered.
  EXPECT_FALSE(renderer_->ReadPixels(none)) << "nothing rendered yet";
  AddSlime(LoadMaterial("galaxy_glitter"));
  Image img = Draw();
  RenderStats s = Stats();
  EXPECT_EQ(s.drawCalls, 1);
  EXPECT_EQ(s.triangles, 5000);
  EXPECT_EQ(s.meshUploads, 1);
  EXPECT_EQ(s.textureUploads, 1);

  // At the corners only the background is visible; a difference of 1 allows for rounding the
  // colour.
  for (auto [x, y] : {std::pair{0, 0}, {width_ - 1, 0}, {0, height_ - 1}, {width_ - 1, height_ - 1}})
    EXPECT_TRUE(Close(At(img, x, y), Clear(), 1)) << "corner " << x << "," << y;
  Vector2 centre = ScreenOf({0, 0, 0});
  EXPECT_NEAR(centre.x, width_ / 2.0f, 1);
  EXPECT_GT(Diff(At(img, int(centre.x), int(centre.y)), Clear()), 40);
  // Left and right of the 10-unit sheet.
  EXPECT_GT(Diff(At(img, int(ScreenOf({-4.7f, 0, 0}).x), int(centre.y)), Clear()), 20);
  // The sheet reaches x = -5, so -4.7 above is still on it and -5.4 here is past the edge.
  EXPECT_TRUE(Close(At(img, int(ScreenOf({-5.4f, 0, 0}).x), int(centre.y)), Clear(), 1));
  EXPECT_GT(LumaStdDev(img, Around(centre, 40)), 8) << "texture, glitter and light, not a flat fill";

  // The second frame must reuse the mesh and texture already sent, and match the first exactly.
  Image again = Draw();
  EXPECT_EQ(Stats().meshUploads, 0);
  EXPECT_EQ(Stats().textureUploads, 0);
  EXPECT_EQ(MeanDiff(img, again, {0, 0, width_, height_}), 0) << "a still scene draws the same picture";
}

TEST_F(RenderTest, ChangedVerticesAreSentAgainAndShowWhereTheyMoved) {
  std::shared_ptr<Mesh> mesh = SlimeMesh();
  AddSlime(LoadMaterial("cloud_cream"), mesh);
  Image before = Draw();

  // The dent is a bell curve: 1.2 deep at its centre and about 0.44 at a squared distance of 0.8.
  // At (-2.5, -2.5) the squared distance is 50, so nothing moves there and that patch serves as
  // the control.
  const Vector3 dent{2.5f, 0, 2.5f};
  std::vector<Vector3> v = mesh->vertices;
  for (Vector3& p : v) {
    float d2 = (p.x - dent.x) * (p.x - dent.x) + (p.z - dent.z) * (p.z - dent.z);
    p.y -= 1.2f * std::exp(-d2 / 0.8f);
  }
  mesh->SetVertices(v);
  mesh->RecalculateNormals();
  Image after = Draw();
  // Two changes to the mesh before a single frame still cost one upload.
  EXPECT_EQ(Stats().meshUploads, 1);
  EXPECT_EQ(Stats().textureUploads, 0);
  EXPECT_GT(MeanDiff(before, after, Around(ScreenOf(dent), 10)), 8) << "the dent shows";
  EXPECT_LT(MeanDiff(before, after, Around(ScreenOf({-2.5f, 0, -2.5f}), 10)), 0.5) << "far from the dent";

  // Every physics step rewrites the same mesh; each version is sent once.
  for (int step = 0; step < 3; ++step) {
    for (Vector3& p : v) p.y += 0.1f;
    mesh->SetVertices(v);
    Draw();
    EXPECT_EQ(Stats().meshUploads, 1);
  }
  // With no further change the upload count returns to 0, so the uploads above came from the edits
  // and not from drawing.
  Draw();
  EXPECT_EQ(Stats().meshUploads, 0);
}

// Resident memory of this process, in KiB (0 where /proc cannot tell).
long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  // "VmRSS:" is six characters long, so the number is read from just after it; atol skips the
  // padding and stops at the unit.
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

TEST_F(RenderTest, FramesThatAreNeverSwappedDoNotPileUpInTheDriver) {
  // Offscreen runs read the back buffer and never swap; every frame changes the mesh
  // as a pressed slime does.
  std::shared_ptr<Mesh> mesh = SlimeMesh();
  AddSlime(LoadMaterial("cloud_cream"), mesh);
  std::vector<Vector3> v = mesh->vertices;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // The height cycles through 0 to 0.06, so it differs from the previous frame's each time and
      // forces an upload.
      for (Vector3& p : v) p.y = 0.01f * float(i % 7);
      mesh->SetVertices(v);
      renderer_->Render(engine().world(), width_, height_);
    }
  };
  // Warm-up frames let buffers and caches reach their working size before the first measurement;
  // otherwise that one-time growth would count as a leak.
  frames(60);
  long before = ResidentKiB();
  if (before == 0) GTEST_SKIP() << "no resident memory figure here";
  frames(300);
  long grown = ResidentKiB() - before;
  // Without the hand-over this was about 1 MiB a frame.
  EXPECT_LT(grown, 64 * 1024) << "KiB over 300 frames";
}

TEST_F(RenderTest, AReplacedMeshIsNeverTakenForTheFreedOne) {
  std::shared_ptr<Mesh> base = SlimeMesh();
  // Both meshes live in the same storage: the new one has the freed one's address
  // and version, as a reused allocation would give.
  auto storage = std::make_unique<unsigned char[]>(sizeof(Mesh) + alignof(Mesh));
  void* raw = storage.get();
  // The extra alignof(Mesh) bytes guarantee that std::align finds an aligned slot wherever the
  // block starts.
  size_t room = sizeof(Mesh) + alignof(Mesh);
  void* slot = std::align(alignof(Mesh), sizeof(Mesh), raw, room);
  // The memory belongs to storage, so the deleter may only run the destructor and must not free
  // it.
  auto destroyOnly = [](Mesh* m) { m->~Mesh(); };
  std::shared_ptr<Mesh> first(new (slot) Mesh(*base), destroyOnly);
  GameObject* slime = AddSlime(LoadMaterial("galaxy_glitter"), first);
  Draw();
  EXPECT_EQ(Stats().meshUploads, 1);

  auto* filter = slime->GetComponent<MeshFilter>();
  uint64_t version = first->version;
  // Both owners have to let go before the slot can be built on again; the destructor runs when the
  // second one does.
  filter->sharedMesh.reset();
  first.reset();
  std::shared_ptr<Mesh> moved(new (slot) Mesh(*base), destroyOnly);
  // Moves the sheet from -5..5 to -11..1, so x = 3 becomes empty and x = -3 stays covered. That is
  // how the pixels below tell the two meshes apart.
  for (Vector3& p : moved->vertices) p.x -= 6;
  moved->RecalculateBounds();
  // Set after the edits, so that the version matches the freed mesh whatever they did to it.
  moved->version = version;
  filter->sharedMesh = moved;

  Image img = Draw();
  // Address and version both match the earlier upload, so a cache relying on those two alone would
  // report 0 here and draw the old shape.
  EXPECT_EQ(Stats().meshUploads, 1);
  int y = int(ScreenOf({0, 0, 0}).y);
  EXPECT_TRUE(Close(At(img, int(ScreenOf({3, 0, 0}).x), y), Clear(), 1)) << "the old geometry is gone";
  EXPECT_GT(Diff(At(img, int(ScreenOf({-3, 0, 0}).x), y), Clear()), 40) << "the new geometry is drawn";
  // The entry of the freed mesh must be dropped, not kept beside the new one.
  EXPECT_EQ(renderer_->cachedMeshCount(), 1u);

  // The filter belongs to the world, which outlives storage, so its reference has to go too.
  filter->sharedMesh.reset();
  moved.reset();  // before its storage goes
}

TEST_F(RenderTest, TranslucentSlimeLetsTheBackgroundThrough) {
  struct Case {
    const char* material;
    bool seeThrough;
  } cases[] = {{"ocean_jelly", true}, {"crystal_clear", true}, {"galaxy_glitter", false}, {"cloud_cream", false}};
  GameObject* slime = AddSlime(nullptr);
  Camera* cam = Camera::main();
  // Each material is drawn over red and then over green at this one point. Only the background
  // differs between the two frames, so any difference in the pixel is background showing through.
  Vector2 p = ScreenOf({1, 0, -1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    slime->GetComponent<MeshRenderer>()->SetSharedMaterial(LoadMaterial(c.material));
    cam->backgroundColor = {0.9f, 0.1f, 0.1f, 1};
    Rgb overRed = At(Draw(), int(p.x), int(p.y));
    cam->backgroundColor = {0.1f, 0.9f, 0.1f, 1};
    Rgb overGreen = At(Draw(), int(p.x), int(p.y));
    if (c.seeThrough) {
      EXPECT_GT(overRed.r - overGreen.r, 25);
      EXPECT_GT(overGreen.g - overRed.g, 25);
      EXPECT_GT(Diff(overGreen, ToRgb(cam->backgroundColor)), 25) << "the jelly itself shows";
    } else {
      // An opaque material must hide the background completely, hence no tolerance.
      EXPECT_TRUE(Close(overRed, overGreen, 0));
    }
  }
}

TEST_F(RenderTest, AnUnchangedFrameIsSkippedAndAnyChangeDrawsAgain) {
  std::shared_ptr<Mesh> mesh = SlimeMesh();
  GameObject* slime = AddSlime(LoadMaterial("cloud_cream"), mesh);
  auto tex = std::make_shared<Texture2D>();
  tex->image.width = tex->image.height = 1;
  tex->image.rgba = {255, 0, 0, 255};
  QuadCommand quad;
  quad.texture = tex;
  quad.x = 10, quad.y = 10, quad.width = 40, quad.height = 40;
  renderer_->SetSkipUnchanged(true);
  // Submits the quad before each frame because quads are used up by a frame; leaving it out would
  // itself be a change. Returns true when the frame was really drawn.
  auto frame = [&](const QuadCommand& q) {
    renderer_->SubmitQuad(q);
    renderer_->Render(engine().world(), width_, height_);
    return !renderer_->lastFrameSkipped();
  };
  EXPECT_TRUE(frame(quad)) << "the first frame";
  EXPECT_FALSE(frame(quad));
  EXPECT_FALSE(frame(quad));
  // A skipped frame reports no draw calls rather than repeating the previous count.
  EXPECT_EQ(Stats().drawCalls, 0);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  QuadCommand moved = quad;
  // The changes capture by reference and add up, so each is judged against the frame before it.
  // The object's position and the material's colour are written straight into their fields with no
  // MarkChanged call, so the renderer has to notice them by itself.
  std::vector<Change> changes = {
      {"a quad moves", [&] { quad.x += 1; }},
      {"a quad fades", [&] { quad.color.a = 0.5f; }},
      {"a texture's pixels", [&] { tex->MarkChanged(); }},
      {"a mesh's vertices", [&] { mesh->MarkChanged(); }},
      {"an object moves", [&] { slime->transform()->localPosition.x += 0.1f; }},
      {"a material's colour", [&] { slime->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color.g *= 0.5f; }},
      {"a redraw is asked for", [&] { renderer_->Redraw(); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_TRUE(frame(quad));
    EXPECT_GT(Stats().drawCalls, 0);
    // Drawing the same state again must be skipped, which shows that the change was taken in once
    // and does not keep forcing redraws.
    EXPECT_FALSE(frame(quad));
  }
  // Without the option every frame is drawn.
  renderer_->SetSkipUnchanged(false);
  EXPECT_TRUE(frame(quad));
  EXPECT_TRUE(frame(quad));
}

TEST_F(RenderTest, QuadsDrawOnTopInSortingOrderThenTheListIsEmpty) {
  AddSlime(LoadMaterial("galaxy_glitter"));
  QuadCommand green;
  // Green covers x 40 to 120 and y 60 to 140, red x 20 to 100 and y 40 to 120. They overlap around
  // (70, 90), while (110, 130) is only green and (25, 45) only red.
  green.x = 40, green.y = 60, green.width = 80, green.height = 80;
  green.color = {0, 1, 0, 1};
  green.sortingOrder = 5;
  QuadCommand red = green;
  red.x = 20, red.y = 40;
  red.color = {1, 0, 0, 1};
  red.sortingOrder = 0;
  renderer_->SubmitQuad(green);  // submitted first, drawn last
  renderer_->SubmitQuad(red);

  // A 1 x 2 image: red top row, blue bottom row.
  auto tex = std::make_shared<Texture2D>();
  tex->image.width = 1;
  tex->image.height = 2;
  tex->image.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
  QuadCommand textured;
  textured.texture = tex;
  textured.x = 150, textured.y = 200, textured.width = 40, textured.height = 60;
  renderer_->SubmitQuad(textured);
  QuadCommand shade;
  shade.x = 2, shade.y = 280, shade.width = 12, shade.height = 12;
  shade.color = {0, 0, 0, 0.5f};
  renderer_->SubmitQuad(shade);

  Image img = Draw();
  EXPECT_TRUE(Close(At(img, 70, 90), {0, 255, 0}, 0)) << "the higher sortingOrder wins the overlap";
  EXPECT_TRUE(Close(At(img, 110, 130), {0, 255, 0}, 0));
  EXPECT_TRUE(Close(At(img, 25, 45), {255, 0, 0}, 0));
  // The quad spans y 200 to 260, so its two texels are centred at 245 and 215. Sampling close to
  // those keeps the other row's colour out even if the texture is filtered.
  EXPECT_TRUE(Close(At(img, 170, 245), {255, 0, 0}, 6)) << "the image's top row is at the top";
  EXPECT_TRUE(Close(At(img, 170, 214), {0, 0, 255}, 6));
  Rgb c = Clear();
  // Black at half alpha leaves half of the clear colour.
  EXPECT_TRUE(Close(At(img, 8, 286), {c.r / 2, c.g / 2, c.b / 2}, 2)) << "alpha blends over the scene";
  RenderStats s = Stats();
  EXPECT_EQ(s.quads, 4);
  // Sorted, the quads run red, textured, shade, green. The last two are both untextured and share
  // a draw, which makes three for the quads.
  EXPECT_EQ(s.drawCalls, 1 + 3) << "the slime, then untextured / textured / untextured runs";
  // Each of the four quads adds two triangles.
  EXPECT_EQ(s.triangles, 5000 + 8);
  // One upload for the slime's texture and one for the 1 x 2 image.
  EXPECT_EQ(s.textureUploads, 2);

  Image next = Draw();
  EXPECT_EQ(Stats().quads, 0);
  EXPECT_GT(Diff(At(next, 25, 45), {255, 0, 0}), 100) << "quads last one frame";
  EXPECT_TRUE(Close(At(next, 8, 286), c, 1));
}

TEST_F(RenderTest, UnknownShaderDrawsAsStandardWithOneWarning) {
  // Cloned so that the loaded material keeps its own shader.
  auto mat = LoadMaterial("galaxy_glitter")->Clone();
  mat->shader = "Toon/Outline";
  AddSlime(mat);
  engine::LogCapture cap;
  Image img = Draw();
  // A second frame with the same unknown shader must not log the warning again.
  Draw();
  size_t warnings = 0;
  for (const engine::LogLine& l : cap.Lines())
    if (l.level == engine::LogLevel::Warning && l.text.find("Toon/Outline") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1u);
  Vector2 centre = ScreenOf({0, 0, 0});
  EXPECT_GT(Diff(At(img, int(centre.x), int(centre.y)), Clear()), 20);
}

TEST_F(RenderTest, TheSceneLightShadesTheSlime) {
  GameObject* lightObject = GameObject::Find("Directional Light");
  ASSERT_NE(lightObject, nullptr);
  auto* light = lightObject->GetComponent<engine::Light>();
  ASSERT_NE(light, nullptr) << "Main.scene lights the slime";
  AddSlime(LoadMaterial("cloud_cream"));
  Rect middle = Around(ScreenOf({0, 0, 0}), 30);

  // The same patch is measured three times with only the light changed. At 4 degrees the light is
  // nearly parallel to the sheet, so little of it lands there; at intensity 0 only what does not
  // come from this light remains. The margin of 8 is on the 0 to 255 scale.
  lightObject->transform()->SetLocalEulerAngles({90, 0, 0});  // straight down
  double overhead = MeanLuma(Draw(), middle);
  lightObject->transform()->SetLocalEulerAngles({4, 0, 0});  // grazing
  double grazing = MeanLuma(Draw(), middle);
  light->intensity = 0;
  double dark = MeanLuma(Draw(), middle);
  EXPECT_GT(overhead, grazing + 8);
  EXPECT_GT(grazing, dark + 8);
}

// The scene walk without a GPU.
class NullRendererTest : public testing_support::EngineTest {
 protected:
  // Builds a camera by hand instead of loading a scene, so a test sees only the objects it adds
  // itself.
  void SetUp() override {
    EngineTest::SetUp();
    camera_ = GameObject::Create("camera")->AddComponent<Camera>();
    opaque_ = std::make_shared<Material>();
    opaque_->shader = "Standard";
  }
  // All drawables share mesh_ unless a test swaps it, so one upload serves them all and a single
  // MarkChanged affects each of them.
  GameObject* AddDrawable(const std::string& name, Vector3 position, std::shared_ptr<Material> material,
                          GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->localPosition = position;
    o->AddComponent<MeshFilter>()->sharedMesh = mesh_;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
  }
  // Keeps the order of the draw list, so tests can compare the order as well as the content.
  std::vector<std::string> DrawnNames() const {
    std::vector<std::string> out;
    for (const DrawItem& d : null_.drawItems()) out.push_back(d.renderer->gameObject()->name());
    return out;
  }

  Camera* camera_ = nullptr;
  std::shared_ptr<Mesh> mesh_ = QuadMesh();
  std::shared_ptr<Material> opaque_;
  NullRenderer null_;
};

TEST_F(NullRendererTest, ListsOnlyRenderersTheCameraCanSee) {
  // Clears only bit 3, so the camera sees all layers except layer 3, where "culled layer" is put
  // below.
  camera_->cullingMask = ~(1 << 3);
  AddDrawable("shown", {0, 0, 5}, opaque_);
  AddDrawable("inactive", {0, 0, 5}, opaque_)->SetActive(false);
  GameObject* hiddenParent = GameObject::Create("hidden parent");
  AddDrawable("under inactive", {0, 0, 5}, opaque_, hiddenParent);
  hiddenParent->SetActive(false);
  AddDrawable("disabled", {0, 0, 5}, opaque_)->GetComponent<MeshRenderer>()->SetEnabled(false);
  GameObject::Create("no filter")->AddComponent<MeshRenderer>()->SetSharedMaterial(opaque_);
  AddDrawable("no material", {0, 0, 5}, nullptr)->GetComponent<MeshRenderer>()->sharedMaterials.clear();
  AddDrawable("empty mesh", {0, 0, 5}, opaque_)->GetComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>();
  AddDrawable("culled layer", {0, 0, 5}, opaque_)->layer = 3;
  engine().world().Destroy(AddDrawable("destroyed", {0, 0, 5}, opaque_));
  // A skinned renderer carries its mesh itself and must be listed without a MeshFilter.
  GameObject* skinned = GameObject::Create("skinned");
  auto* smr = skinned->AddComponent<engine::SkinnedMeshRenderer>();
  smr->sharedMesh = mesh_;
  smr->SetSharedMaterial(opaque_);
  // The last material repeats for further submeshes.
  AddDrawable("two parts", {0, 0, 6}, opaque_)->GetComponent<MeshFilter>()->sharedMesh = QuadMesh(2);

  null_.Render(engine().world(), 320, 240);
  std::vector<std::string> names = DrawnNames();
  // Sorted by name because this test is about which objects are listed, not their order. "two
  // parts" appears twice as each submesh is a draw of its own.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"shown", "skinned", "two parts", "two parts"}));
  for (const DrawItem& d : null_.drawItems()) {
    EXPECT_EQ(d.material, opaque_);
    EXPECT_EQ(d.camera, camera_);
    EXPECT_FALSE(d.transparent);
  }
  RenderStats s = null_.lastFrameStats();
  EXPECT_EQ(s.drawCalls, 4);
  // Four draws of two triangles each.
  EXPECT_EQ(s.triangles, 8);
  Image img;
  EXPECT_FALSE(null_.ReadPixels(img));

  camera_->SetEnabled(false);
  null_.Render(engine().world(), 320, 240);
  EXPECT_TRUE(null_.drawItems().empty()) << "no camera, nothing drawn";
  EXPECT_TRUE(null_.cameras().empty());
}

TEST_F(NullRendererTest, OpaqueNearFirstThenTransparentFarFirst) {
  // Two ways to count as transparent: glass through its alpha of 0.5, blended through its shader
  // although its alpha is 1.
  auto glass = std::make_shared<Material>();
  glass->shader = "Slime/Gloss";
  glass->color = {1, 1, 1, 0.5f};
  auto blended = std::make_shared<Material>();
  blended->shader = "Unlit/Transparent";  // transparent by shader, alpha 1
  AddDrawable("glass 8", {0, 0, 8}, glass);
  AddDrawable("opaque 10", {0, 0, 10}, opaque_);
  AddDrawable("glass 30", {0, 0, 30}, glass);
  AddDrawable("opaque 5", {0, 0, 5}, opaque_);
  AddDrawable("blended 12", {0, 0, 12}, blended);
  // sortingOrder outranks distance: at 40 this would be the first of the transparent draws, but
  // order 1 puts it last.
  AddDrawable("glass on top 40", {0, 0, 40}, glass)->GetComponent<MeshRenderer>()->sortingOrder = 1;
  AddDrawable("opaque 20", {0, 0, 20}, opaque_);

  null_.Render(engine().world(), 320, 240);
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"opaque 5", "opaque 10", "opaque 20", "glass 30", "blended 12",
                                                    "glass 8", "glass on top 40"}));

  // Cameras draw by depth; each lists the scene again.
  Camera* overlay = GameObject::Create("overlay")->AddComponent<Camera>();
  // A lower depth draws earlier, so this camera comes before camera_ although it was created
  // later. The disabled camera has the lowest depth and must not appear at all.
  overlay->depth = -1;
  Camera* off = GameObject::Create("off")->AddComponent<Camera>();
  off->depth = -2;
  off->SetEnabled(false);
  null_.Render(engine().world(), 320, 240);
  ASSERT_EQ(null_.cameras().size(), 2u);
  EXPECT_EQ(null_.cameras()[0], overlay);
  EXPECT_EQ(null_.cameras()[1], camera_);
  // Seven objects listed for each of two cameras; index 7 is the first draw of the second one.
  ASSERT_EQ(null_.drawItems().size(), 14u);
  EXPECT_EQ(null_.drawItems()[0].camera, overlay);
  EXPECT_EQ(null_.drawItems()[7].camera, camera_);
}

TEST_F(NullRendererTest, CountsUploadsOnChangeAndDrawsQuadsInStableOrder) {
  auto tex = std::make_shared<Texture2D>();
  tex->image = {1, 1, {255, 255, 255, 255}};
  auto mat = opaque_->Clone();
  mat->SetTexture("_MainTex", tex);
  AddDrawable("a", {0, 0, 5}, mat);

  struct Step {
    const char* what;
    std::function<void()> change;
    int meshUploads, textureUploads;
  } steps[] = {{"first sight", [] {}, 1, 1},
               {"unchanged", [] {}, 0, 0},
               {"mesh changed", [&] { mesh_->MarkChanged(); }, 1, 0},
               {"texture changed", [&] { tex->MarkChanged(); }, 0, 1}};
  // The steps share one renderer and run in order, each counting only what changed since the frame
  // before. A mesh change must not resend the texture, nor the other way round.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    null_.Render(engine().world(), 320, 240);
    EXPECT_EQ(null_.lastFrameStats().meshUploads, s.meshUploads);
    EXPECT_EQ(null_.lastFrameStats().textureUploads, s.textureUploads);
  }

  // Each quad's x records when it was submitted. Sorting the orders 3, 1, 0, 1 gives x 2, then 1
  // and 3, then 0; the two quads of order 1 must keep their submission order.
  const int orders[] = {3, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    QuadCommand q;
    q.x = float(i);
    q.sortingOrder = orders[i];
    null_.SubmitQuad(q);
  }
  null_.Render(engine().world(), 320, 240);
  std::vector<float> xs;
  for (const QuadCommand& q : null_.drawnQuads()) xs.push_back(q.x);
  EXPECT_EQ(xs, (std::vector<float>{2, 1, 3, 0}));
  EXPECT_EQ(null_.lastFrameStats().quads, 4);
  EXPECT_EQ(null_.lastFrameStats().drawCalls, 1 + 1) << "untextured quads share a draw";
  // The quad list was emptied by the frame before, so a frame without new submissions draws none.
  null_.Render(engine().world(), 320, 240);
  EXPECT_TRUE(null_.drawnQuads().empty());
  EXPECT_EQ(null_.lastFrameStats().quads, 0);
}

TEST_F(NullRendererTest, MainSceneLightIsTheSceneLight) {
  // Taken before a scene is loaded, when there is no Light component to use.
  engine::SceneLight fallback = engine::RenderList::MainLight(engine().world());
  EXPECT_FALSE(fallback.fromScene);
  EXPECT_LT(fallback.direction.y, -0.5f) << "the default light comes from above";

  engine().LoadSceneNow("Main");
  GameObject* lightObject = GameObject::Find("Directional Light");
  ASSERT_NE(lightObject, nullptr);
  ASSERT_NE(lightObject->GetComponent<engine::Light>(), nullptr);
  engine::SceneLight light = engine::RenderList::MainLight(engine().world());
  EXPECT_TRUE(light.fromScene);
  // The light shines along its object's forward axis, so turning the object turns the light.
  EXPECT_TRUE(enginetest::Near(light.direction, lightObject->transform()->forward()));
  EXPECT_FLOAT_EQ(light.intensity, 1);
  // An inactive light object no longer counts, and the default light takes over again.
  lightObject->SetActive(false);
  EXPECT_FALSE(engine::RenderList::MainLight(engine().world()).fromScene);
}

}  // namespace
