/*
 * Builds small canvas trees, runs frames and checks the quads that come out as plain numbers:
 * their order, place, texture coordinates, colour and clipping. Quads() reads what the recording
 * renderer kept after clipping, while ui().lastQuads() holds what the UI submitted to it. Both
 * describe a finished frame, so each change to the tree needs a Frame() before it is read back.
 * Later parts of a test build on the state left by earlier ones, and settings are put back where
 * that would disturb the next check. The text tests also count how often a texture is rendered,
 * and check which font file is chosen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/UiTestFixture.h"

using engine::Color;
using engine::GameObject;
using engine::QuadCommand;
using engine::RectTransform;
using engine::Vector2;

namespace {

class UiDrawTest : public uitest::UiTest {
 protected:
  const std::vector<QuadCommand>& Quads() { return renderer().drawnQuads(); }
  // Red channels of the drawn quads, in order: a compact picture of what was drawn.
  std::vector<float> Reds() {
    // Each image gets its own red value, which serves as its name in the expected lists.
    std::vector<float> r;
    for (auto& q : Quads()) r.push_back(q.color.r);
    return r;
  }
};

TEST_F(UiDrawTest, CanvasesDrawInOrderAndGraphicsAfterTheirParents) {
  // Made in the opposite order to their sorting orders, so creation order cannot pass for the
  // right answer.
  auto* top = MakeCanvas("Top", 2);
  auto* bottom = MakeCanvas("Bottom", -1);
  auto* panel = MakeImage("Panel", top->gameObject(), {300, 300}, {200, 200}, {0.1f, 0, 0, 1});
  auto* child = MakeImage("Child", panel->gameObject(), {50, 50}, {20, 20}, {0.2f, 0, 0, 1});
  MakeImage("Sibling", top->gameObject(), {600, 600}, {20, 20}, {0.3f, 0, 0, 1});
  MakeImage("Back", bottom->gameObject(), {300, 300}, {750, 1334}, {0.4f, 0, 0, 1});
  // Made last but drawn before Sibling: a branch is finished, depth first, before the next one
  // starts.
  MakeImage("Grandchild", child->gameObject(), {10, 10}, {5, 5}, {0.5f, 0, 0, 1});
  Frame();
  EXPECT_EQ(Reds(), (std::vector<float>{0.4f, 0.1f, 0.2f, 0.5f, 0.3f}));
  // Screen pixels from the bottom-left corner.
  EXPECT_FLOAT_EQ(Quads()[1].x, 200);
  EXPECT_FLOAT_EQ(Quads()[1].y, 200);
  // Positions are centres measured from the parent's lower-left corner: 200 + 50 - 20 / 2 = 240.
  EXPECT_FLOAT_EQ(Quads()[2].x, 240);
  EXPECT_FLOAT_EQ(Quads()[2].width, 20);
  for (auto& q : Quads()) EXPECT_EQ(q.sortingOrder, ui().quadSortingOrder);

  // Group alphas multiply down the tree; a zero alpha draws nothing below.
  panel->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  child->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  child->color.a = 0.8f;
  Frame();
  ASSERT_EQ(Quads().size(), 5u);
  EXPECT_FLOAT_EQ(Quads()[1].color.a, 0.5f);
  // Own colour 0.8, own group 0.5, panel group 0.5: 0.8 * 0.5 * 0.5 = 0.2. The grandchild gets
  // 0.25, because a parent's groups pass down but its colour alpha does not.
  EXPECT_FLOAT_EQ(Quads()[2].color.a, 0.2f);
  EXPECT_FLOAT_EQ(Quads()[3].color.a, 0.25f);
  // Cuts the chain at the child, so the grandchild sees only the child's 0.5.
  child->GetComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
  Frame();
  EXPECT_FLOAT_EQ(Quads()[3].color.a, 0.5f);
  panel->GetComponent<engine::CanvasGroup>()->alpha = 0;
  // Must be off again, or the panel's zero would not reach the child and its branch.
  child->GetComponent<engine::CanvasGroup>()->ignoreParentGroups = false;
  Frame();
  EXPECT_EQ(Reds(), (std::vector<float>{0.4f, 0.3f}));
  // A disabled canvas hides its whole tree.
  bottom->SetEnabled(false);
  Frame();
  EXPECT_EQ(Reds(), (std::vector<float>{0.3f}));
}

TEST_F(UiDrawTest, CanvasesThroughACameraComeFirstByCameraDepth) {
  auto makeCamera = [](const std::string& name, float depth) {
    auto* cam = GameObject::Create(name)->AddComponent<engine::Camera>();
    cam->depth = depth;
    return cam;
  };
  auto* near = makeCamera("UiCameraA", 5);
  auto* far = makeCamera("UiCameraB", 1);
  // The lowest sorting order of the three, which would draw first if that alone decided; an
  // overlay still comes after the canvases that go through a camera.
  auto* overlay = MakeCanvas("Overlay", -10);
  auto* a = MakeCanvas("A", 50);
  auto* b = MakeCanvas("B", 0);
  a->renderMode = b->renderMode = engine::RenderMode::ScreenSpaceCamera;
  a->worldCamera = near;
  b->worldCamera = far;
  MakeImage("O", overlay->gameObject(), {100, 100}, {10, 10}, {0.1f, 0, 0, 1});
  MakeImage("A", a->gameObject(), {100, 100}, {10, 10}, {0.2f, 0, 0, 1});
  MakeImage("B", b->gameObject(), {100, 100}, {10, 10}, {0.3f, 0, 0, 1});
  Frame();
  EXPECT_EQ(Reds(), (std::vector<float>{0.3f, 0.2f, 0.1f}));
  // All three images cover the same spot, and the hit goes to the one drawn last, on top.
  EXPECT_EQ(ui().Raycast({100, 100})->name(), "O");
  // A canvas whose camera is disabled is not drawn, while the others keep their order.
  far->SetEnabled(false);
  Frame();
  EXPECT_EQ(Reds(), (std::vector<float>{0.2f, 0.1f}));
}

TEST_F(UiDrawTest, SpritesMapTheirAtlasRectangleAndSliceAndFill) {
  auto tex = std::make_shared<engine::Texture2D>();
  tex->image.width = 16;
  tex->image.height = 16;
  // Four bytes a pixel, all 255: opaque white.
  tex->image.rgba.assign(16 * 16 * 4, 255);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = tex;
  // The rectangle is counted in pixels from the top-left of the image, whereas v grows upwards.
  // Rows 4 to 10 therefore become v1 = 0.75 at the top and v0 = 0.375 at the bottom.
  sprite->x = 2;
  sprite->y = 4;
  sprite->width = 8;
  sprite->height = 6;
  auto* canvas = MakeCanvas("Canvas");
  auto* img = MakeImage("Icon", canvas->gameObject(), {100, 100}, {80, 60});
  img->sprite = sprite;
  Frame();
  ASSERT_EQ(Quads().size(), 1u);
  const QuadCommand& q = Quads()[0];
  EXPECT_EQ(q.texture, tex);
  EXPECT_FLOAT_EQ(q.u0, 2.0f / 16);
  EXPECT_FLOAT_EQ(q.u1, 10.0f / 16);
  EXPECT_FLOAT_EQ(q.v1, 1 - 4.0f / 16);  // the sprite's top row
  EXPECT_FLOAT_EQ(q.v0, 1 - 10.0f / 16);

  // Keeping the sprite's 4:3 in a wider rectangle: fitted, centred by the pivot.
  img->preserveAspect = true;
  img->rectTransform()->sizeDelta = {80, 30};
  Frame();
  // The height of 30 limits the fit: 30 * 8 / 6 = 40 wide, and half of the 40 left over moves the
  // edge from 60 to 80.
  EXPECT_FLOAT_EQ(Quads()[0].width, 40);
  EXPECT_FLOAT_EQ(Quads()[0].x, 80);
  img->preserveAspect = false;
  img->rectTransform()->sizeDelta = {80, 60};

  // Mirrored by a negative scale: the texture flips with it.
  img->transform()->localScale = {-1, 1, 1};
  Frame();
  // Only the texture coordinates swap; x is still the left edge, 100 - 40 = 60.
  EXPECT_FLOAT_EQ(Quads()[0].u0, 10.0f / 16);
  EXPECT_FLOAT_EQ(Quads()[0].x, 60);
  img->transform()->localScale = {1, 1, 1};

  img->type = engine::UiImage::Type::Sliced;
  // Two sprite pixels at the left and right, one at the top and bottom, drawn at the same size on
  // screen.
  img->border = {2, 1, 2, 1};
  Frame();
  ASSERT_EQ(Quads().size(), 9u);
  // Corners keep their size; the middle stretches.
  EXPECT_FLOAT_EQ(Quads()[0].width, 2);
  EXPECT_FLOAT_EQ(Quads()[0].height, 1);
  // Index 4 is the centre of the three by three grid: 80 - 2 - 2 = 76 wide, with its texture
  // starting at pixel 2 + 2 = 4.
  EXPECT_FLOAT_EQ(Quads()[4].width, 76);
  EXPECT_FLOAT_EQ(Quads()[4].u0, 4.0f / 16);
  // Leaves out the centre quad only; the eight around it stay.
  img->fillCenter = false;
  Frame();
  EXPECT_EQ(Quads().size(), 8u);

  img->type = engine::UiImage::Type::Filled;
  img->fillAmount = 0.25f;
  Frame();
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_FLOAT_EQ(Quads()[0].x, 60);
  EXPECT_FLOAT_EQ(Quads()[0].width, 20);
  // The texture is cut along with the quad instead of being squeezed into it: a quarter of 8
  // pixels is 2, so u1 = 4 / 16.
  EXPECT_FLOAT_EQ(Quads()[0].u1, 2.0f / 16 + 0.25f * 8 / 16);
  img->fillOrigin = 1;
  Frame();
  // Filling from the other side keeps the right edge at 140, so the quad starts at 140 - 20.
  EXPECT_FLOAT_EQ(Quads()[0].x, 120);

  // A raw image shows its uv rectangle of a texture.
  auto* raw = RectTransform::Create("Raw", canvas->gameObject())->gameObject()->AddComponent<engine::RawImage>();
  raw->texture = tex;
  // Left, bottom, width and height, so u runs from 0.5 to 0.5 + 0.5 = 1.
  raw->uvRect = {0.5f, 0, 0.5f, 1};
  // Takes the icon out of the frame, leaving the raw image as the only quad.
  img->gameObject()->SetActive(false);
  Frame();
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_FLOAT_EQ(Quads()[0].u0, 0.5f);
  EXPECT_FLOAT_EQ(Quads()[0].u1, 1);
}

TEST_F(UiDrawTest, MasksClipTheQuadsOfTheirChildren) {
  auto* canvas = MakeCanvas("Canvas");
  // Viewport x 175..575, y 467..867.
  auto* view = MakeImage("Viewport", canvas->gameObject(), {375, 667}, {400, 400}, {0.1f, 0, 0, 1});
  view->gameObject()->AddComponent<engine::RectMask>();
  MakeImage("Inside", view->gameObject(), {200, 200}, {100, 100}, {0.2f, 0, 0, 1});
  // Centred on the viewport's right edge, 175 + 400 = 575, so it spans 525..625 and half of it is
  // cut off.
  MakeImage("Partial", view->gameObject(), {400, 200}, {100, 100}, {0.3f, 0, 0, 1});
  // Starts at 175 + 700 - 50 = 825, well past the viewport's edge at 575.
  MakeImage("Outside", view->gameObject(), {700, 200}, {100, 100}, {0.4f, 0, 0, 1});
  // A second mask inside the first clips to the overlap.
  auto* inner = MakeImage("Inner", view->gameObject(), {0, 0}, {200, 200}, {0.5f, 0, 0, 1});
  inner->gameObject()->AddComponent<engine::RectMask>();
  MakeImage("Deep", inner->gameObject(), {100, 100}, {150, 150}, {0.6f, 0, 0, 1});
  Frame();

  // The outside one is not even submitted; the one wholly inside needs no clip.
  ASSERT_EQ(ui().lastQuads().size(), 5u);
  EXPECT_EQ(Reds(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.6f}));
  const auto& submitted = ui().lastQuads();
  EXPECT_FALSE(submitted[0].clipRect);
  EXPECT_FALSE(submitted[1].clipRect);
  // Asserted, not just expected, because the next line dereferences the optional rectangle.
  ASSERT_TRUE(submitted[2].clipRect);
  EXPECT_EQ(*submitted[2].clipRect, (engine::ScreenRect{175, 467, 400, 400}));
  // Inner spans 75..275 x 367..567; its mask meets the viewport in 175..275 x 467..567.
  ASSERT_TRUE(submitted[4].clipRect);
  EXPECT_EQ(*submitted[4].clipRect, (engine::ScreenRect{175, 467, 100, 100}));

  // The recording renderer keeps only the visible part, with its texture cut to match.
  const QuadCommand& cut = Quads()[2];
  EXPECT_FLOAT_EQ(cut.x, 525);
  EXPECT_FLOAT_EQ(cut.width, 50);
  EXPECT_FLOAT_EQ(cut.u0, 0);
  // 50 of the 100 pixels are left, so the texture also stops halfway.
  EXPECT_FLOAT_EQ(cut.u1, 0.5f);
  EXPECT_FLOAT_EQ(Quads()[4].width, 75);  // Deep: 100..250 cut to 175..250
  EXPECT_EQ(renderer().lastFrameStats().quads, 5);
}

TEST_F(UiDrawTest, TextIsRenderedOnceAndAgainOnlyWhenItChanges) {
  auto* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->gameObject()->AddComponent<engine::CanvasScaler>();
  // The rectangle below is centred for this size, and the scale stays 1 until the last step
  // changes the screen.
  scaler->referenceResolution = {750, 1334};
  RectTransform* rt = MakeRect("Score", canvas->gameObject(), {375, 667}, {300, 100});
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->text = "Score 10";
  text->fontSize = 40;
  text->color = {0.2f, 0.4f, 0.6f, 1};
  Frame();
  ASSERT_EQ(text->renderCount(), 1);
  ASSERT_NE(text->texture(), nullptr);
  const engine::Texture2D& tex = *text->texture();
  // Pixel size is the font size at scale 1; the quad is the texture, 1:1, on whole pixels.
  EXPECT_GT(tex.width(), 40);
  EXPECT_LT(tex.width(), 300);
  EXPECT_GE(tex.height(), 40);
  ASSERT_EQ(Quads().size(), 1u);
  const QuadCommand& q = Quads()[0];
  EXPECT_FLOAT_EQ(q.width, float(tex.width()));
  EXPECT_FLOAT_EQ(q.x, std::round(q.x));
  // Centre 667 plus half the height of 100 is 717; likewise the left edge is 375 - 150 = 225.
  EXPECT_FLOAT_EQ(q.y + q.height, 717);  // upper left: the top of the rectangle
  EXPECT_FLOAT_EQ(q.x, 225);
  // The texture holds the colour; coverage is in its alpha.
  int covered = 0;
  for (size_t i = 0; i < tex.image.rgba.size(); i += 4) {
    // 0.2 * 255 = 51, in the transparent pixels too, since the shape of the glyphs is in alpha
    // alone.
    EXPECT_EQ(tex.image.rgba[i], 51);
    if (tex.image.rgba[i + 3] > 128) ++covered;
  }
  EXPECT_GT(covered, 50);

  struct Step {
    const char* label;
    std::function<void()> change;
    // The running total since the start, not the renders of this step; the steps build on each
    // other, so moving or adding one shifts the numbers after it.
    int renders;
  } steps[] = {
      {"nothing", [] {}, 1},
      {"alpha", [&] { text->color.a = 0.3f; }, 1},
      {"move",
       [&] {
         rt->SetAnchoredPosition({300, 300});
       },
       1},
      {"group fade", [&] { canvas->gameObject()->AddComponent<engine::CanvasGroup>()->alpha = 0.5f; }, 1},
      {"alignment within the rectangle", [&] { text->alignment = engine::TextAnchor::LowerLeft; }, 1},
      {"text", [&] { text->text = "Score 11"; }, 2},
      {"colour", [&] { text->color.r = 1; }, 3},
      {"size", [&] { text->fontSize = 30; }, 4},
      {"width that wraps", [&] { rt->sizeDelta.x = 80; }, 5},
      {"bold", [&] { text->bold = true; }, 6},
      {"screen scale", [&] { engine().SetScreenSize(1080, 1920); }, 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    // Two frames follow each change: the first may render the text again, the second must not.
    s.change();
    Frame();
    Frame();
    EXPECT_EQ(text->renderCount(), s.renders);
  }
  // Alpha 0.3 from the second step times the group's 0.5: both are applied to the quad, which is
  // why neither step cost a render.
  EXPECT_FLOAT_EQ(Quads()[0].color.a, 0.3f * 0.5f);
  // Wrapped into lines, rendered at 1.44 times the pixels for the larger screen.
  EXPECT_GT(text->texture()->height(), int(2 * 30 * 1.44f));
  EXPECT_LE(text->texture()->width(), int(std::ceil(80 * 1.44f)));
  // Empty text gives no quad at all, not one of zero size.
  text->text.clear();
  Frame();
  EXPECT_TRUE(Quads().empty());
}

TEST_F(UiDrawTest, FontsComeFromTheSettingsOrTheTextsOwnFontWithAFallback) {
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  engine().settings().Set("ui.font", mono);
  engine::TextRasterizer& fonts = engine::TextRasterizer::Get();
  EXPECT_EQ(fonts.ChooseFont("", false).file, mono);
  engine::FontChoice bold = fonts.ChooseFont("", true);
  EXPECT_EQ(bold.file, mono);  // no bold file set: the regular one, emboldened
  EXPECT_TRUE(bold.embolden);
  // Has to exist before the next call, whose warning it records.
  engine::LogCapture cap;
  EXPECT_EQ(fonts.ChooseFont("Fonts/Missing", false).file, mono);
  EXPECT_TRUE(enginetest::Logged(cap, engine::LogLevel::Warning, "no font at Fonts/Missing"));

  // Monospaced: every character as wide as the next.
  auto* canvas = MakeCanvas("Canvas");
  auto* text = MakeRect("T", canvas->gameObject(), {375, 667}, {600, 100})->gameObject()->AddComponent<engine::Text>();
  text->fontSize = 20;
  text->text = "iiii";
  // Read without a Frame() in between, so the width must follow the current string and not the
  // last one drawn.
  float narrow = text->preferredWidth();
  text->text = "WWWW";
  EXPECT_NEAR(text->preferredWidth(), narrow, 2);  // a proportional font: over three times as wide
}

}  // namespace
