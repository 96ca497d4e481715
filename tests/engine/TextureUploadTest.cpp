// Partial texture uploads: which pixels a renderer must send after a change, and the
// GL renderer sending only a changed rectangle of a glass-fog mask.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/resources/Material.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/common/EngineTest.h"
#include "tests/common/OffscreenRenderer.h"

using engine::PixelRect;
using engine::Texture2D;

namespace {

// Makes a picture of one colour, four bytes per pixel with no padding between rows.
std::shared_ptr<Texture2D> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto t = std::make_shared<Texture2D>();
  t->image.width = w;
  t->image.height = h;
  // The sizes are widened before multiplying, so the product isn't computed in int.
  t->image.rgba.resize(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < t->image.rgba.size(); i += 4) {
    t->image.rgba[i] = r, t->image.rgba[i + 1] = g, t->image.rgba[i + 2] = b, t->image.rgba[i + 3] = a;
  }
  return t;
}

TEST(TextureUploadTest, ARendererSendsOnlyWhatChangedSinceItsCopy) {
  const PixelRect whole{0, 0, 100, 50};
  struct Case {
    const char* what;
    // Where a case reads the version matters: before its change, the renderer's copy misses that
    // change; after it, the copy already has it.
    std::function<uint64_t(Texture2D&)> change;  // returns the version the renderer holds
    PixelRect send;
  };
  const Case cases[] = {
      {"no copy yet", [](Texture2D&) { return uint64_t(0); }, whole},
      {"copy current", [](Texture2D& t) { return t.version; }, {}},
      {"one rectangle after an upload",
       [](Texture2D& t) {
         uint64_t held = t.version;
         t.MarkChanged({10, 5, 4, 3});
         return held;
       },
       {10, 5, 4, 3}},
      {"rectangles add up to their bounds",
       [](Texture2D& t) {
         uint64_t held = t.version;
         t.MarkChanged({10, 5, 4, 3});
         // The bounds of both rectangles run from x 10 to 32 and y 5 to 22, hence 22 by 17,
         // including pixels between them that didn't change.
         t.MarkChanged({30, 20, 2, 2});
         return held;
       },
       {10, 5, 22, 17}},
      {"clipped to the picture",
       [](Texture2D& t) {
         uint64_t held = t.version;
         // x runs 95 to 105 and is cut at 100, leaving 5; y runs -3 to 3 and is cut at 0, leaving
         // 3.
         t.MarkChanged({95, -3, 10, 6});
         return held;
       },
       {95, 0, 5, 3}},
      {"only outside the picture",
       [](Texture2D& t) {
         uint64_t held = t.version;
         t.MarkChanged({200, 200, 5, 5});
         return held;
       },
       {}},
      {"a whole change after a rectangle",
       [](Texture2D& t) {
         uint64_t held = t.version;
         t.MarkChanged({10, 5, 4, 3});
         t.MarkChanged();
         return held;
       },
       whole},
      {"a rectangle after a whole change the copy misses",
       [](Texture2D& t) {
         uint64_t held = t.version;
         t.MarkChanged();
         // The later rectangle must not narrow the whole change before it, which the copy never
         // received.
         t.MarkChanged({10, 5, 4, 3});
         return held;
       },
       whole},
      {"a rectangle after a whole change the copy has",
       [](Texture2D& t) {
         t.MarkChanged();
         // Read after the whole change, so only the rectangle that follows is still to be sent.
         uint64_t held = t.version;
         t.MarkChanged({10, 5, 4, 3});
         return held;
       },
       {10, 5, 4, 3}},
      {"the whole picture as a rectangle",
       [](Texture2D& t) {
         uint64_t held = t.version;
         t.MarkChanged({-5, -5, 200, 200});
         return held;
       },
       whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Solid(100, 50, 0, 0, 0, 255);
    // Makes the present version the base from which rectangles are gathered; a copy older than
    // this base can't be brought up to date by them.
    t->ClearDirty();  // as a renderer does after sending the picture
    uint64_t held = c.change(*t);
    EXPECT_EQ(t->PendingUpload(held, 100, 50), c.send);
  }

  // A copy of another size, or one older than the rectangles' base, takes everything.
  auto t = Solid(100, 50, 0, 0, 0, 255);
  t->ClearDirty();
  uint64_t before = t->version;
  t->MarkChanged({1, 1, 1, 1});
  // The copy's width of 64 doesn't match the picture's 100, so a part can't be placed in it and
  // the whole is needed.
  EXPECT_EQ(t->PendingUpload(t->version - 1, 64, 50), whole);
  EXPECT_EQ(t->PendingUpload(before - 1, 100, 50), whole);
  // Once sent, the next rectangle starts afresh.
  t->ClearDirty();
  uint64_t sent = t->version;
  t->MarkChanged({40, 40, 2, 2});
  // If the rectangle at (1, 1) were still gathered, the result would be the bounds of both, 41 by
  // 41, instead of 2 by 2.
  EXPECT_EQ(t->PendingUpload(sent, 100, 50), (PixelRect{40, 40, 2, 2}));
}

// A mask that fogs a red picture over a green background, on a 128 x 128 screen.
class GlassFogRenderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    SLIMETOY_REQUIRE_GRAPHICS(screen_.Open(engine(), 128, 128, error), error);
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    // The background is created before the pane, so the pane is drawn over it and green shows only
    // where the pane is see-through.
    auto* bg = engine::RectTransform::Create("Background", root);
    bg->FillParent();
    bg->gameObject()->AddComponent<engine::UiImage>()->color = {0, 1, 0, 1};
    auto* pane = engine::RectTransform::Create("Pane", root);
    pane->FillParent();
    auto* image = pane->gameObject()->AddComponent<engine::RawImage>();
    image->texture = Solid(64, 64, 255, 0, 0, 255);
    // Kept in a member because the material shares this same texture: Wipe edits its pixels and
    // the renderer sees them. Alpha 255 means fog, 0 means wiped.
    mask = Solid(64, 64, 255, 255, 255, 255);
    image->material = std::make_shared<engine::Material>();
    image->material->shader = "UI/GlassFog";
    image->material->SetTexture("_RendTex", mask);
  }
  void TearDown() override {
    // The renderer was opened on the engine, so it is closed while the engine still exists.
    screen_.Close();
    EngineTest::TearDown();
  }

  // Clears the mask in `r` (pixels from its top-left) and marks only that.
  void Wipe(PixelRect r) {
    // `r` must lie inside the 64 x 64 mask, as nothing is clipped here. Only alpha is cleared:
    // pixel (32, 32) is byte (32 * 64 + 32) * 4 + 3 = 8323.
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) mask->image.rgba[(size_t(y) * 64 + size_t(x)) * 4 + 3] = 0;
    mask->MarkChanged(r);
  }
  // Red (fogged) or green (wiped) at the centre of a screen quarter.
  std::string Quarter(const engine::Image& shot, bool left, bool top) {
    // The 128-pixel screen has quarters of 64, with centres at 32 and 96, well away from edges
    // where filtering could mix fog and clear.
    testing_support::Rgb p = testing_support::PixelAt(shot, left ? 32 : 96, top ? 32 : 96);
    // The limits leave room for small colour differences; anything between is returned as numbers,
    // so a failed comparison shows the actual colour.
    if (p.r > 200 && p.g < 60) return "fog";
    if (p.g > 200 && p.r < 60) return "clear";
    return "rgb " + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
  }

  std::shared_ptr<Texture2D> mask;
  testing_support::OffscreenRenderer screen_;
};

TEST_F(GlassFogRenderTest, OnlyTheChangedRectangleOfTheMaskIsSentAndLandsInPlace) {
  Frame();
  engine::Image shot;
  ASSERT_TRUE(screen_.Shot(shot));
  ASSERT_EQ(shot.width, 128);
  for (bool left : {true, false})
    for (bool top : {true, false}) EXPECT_EQ(Quarter(shot, left, top), "fog");
  // Drawing the frame sent the mask and cleared its changes. Without that, the rectangle checked
  // next would be swallowed by a whole upload.
  EXPECT_EQ(mask->PendingUpload(mask->version, 64, 64), PixelRect{});

  Wipe({0, 0, 32, 32});  // the top-left quarter
  EXPECT_EQ(mask->PendingUpload(mask->version - 1, 64, 64), (PixelRect{0, 0, 32, 32}));
  Frame();
  // One upload in all: the mask's rectangle, with the unchanged red picture not sent again.
  EXPECT_EQ(screen_.renderer().lastFrameStats().textureUploads, 1);
  ASSERT_TRUE(screen_.Shot(shot));
  EXPECT_EQ(Quarter(shot, true, true), "clear");
  EXPECT_EQ(Quarter(shot, false, true), "fog");
  EXPECT_EQ(Quarter(shot, true, false), "fog");
  EXPECT_EQ(Quarter(shot, false, false), "fog");

  // A second rectangle keeps what the first one sent.
  Wipe({32, 32, 32, 32});
  Frame();
  EXPECT_EQ(screen_.renderer().lastFrameStats().textureUploads, 1);
  ASSERT_TRUE(screen_.Shot(shot));
  // Still clear although this frame sent only the bottom-right quarter, so a partial upload leaves
  // the rest of the texture as it was.
  EXPECT_EQ(Quarter(shot, true, true), "clear");
  EXPECT_EQ(Quarter(shot, false, false), "clear");
  EXPECT_EQ(Quarter(shot, false, true), "fog");
  EXPECT_EQ(Quarter(shot, true, false), "fog");

  // Nothing changed: nothing is sent.
  Frame();
  EXPECT_EQ(screen_.renderer().lastFrameStats().textureUploads, 0);
}

}  // namespace
