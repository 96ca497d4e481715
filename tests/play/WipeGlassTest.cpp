// The glass-wiping game: dots along a stroke, the alpha rule, reset and the designs.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Material.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RawImage.h"
#include "engine/util/Random.h"
#include "play/WipeGlass.h"
#include "tests/engine/UiTestFixture.h"

using engine::GameObject;
using engine::PixelRect;
using engine::RectTransform;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// A pane as large as the designs' fog pictures (300 x 534), its pivot at the
// bottom-left corner of the screen: pane units, mask pixels and screen pixels agree.
class WipeGlassTest : public uitest::UiTest {
 protected:
  static constexpr int kW = 300, kH = 534;

  void SetUp() override {
    UiTest::SetUp();
    auto* canvas = MakeCanvas("Canvas");
    RectTransform* window = MakeRect("WipeGlass", canvas->gameObject(), {kW / 2.0f, kH / 2.0f}, {kW, kH});
    back = RectTransform::Create("backImg", window->gameObject())->gameObject()->AddComponent<engine::RawImage>();
    RectTransform* glass = RectTransform::Create("Glass", window->gameObject());
    glass->FillParent();
    RectTransform* pane = RectTransform::Create("Pane", glass->gameObject());
    pane->anchorMin = pane->anchorMax = pane->pivot = Vector2(0);
    pane->SetAnchoredPosition(Vector2(0));
    pane->gameObject()->AddComponent<engine::RawImage>();
    wipe = pane->gameObject()->AddComponent<WipeGlass>();
    wipe->backImg = back;
    Frame();
    ASSERT_TRUE(wipe->texRender);
    ASSERT_EQ(wipe->texRender->width(), kW);
    ASSERT_EQ(wipe->texRender->height(), kH);
    ASSERT_FLOAT_EQ(wipe->xParam, 0);
    ASSERT_FLOAT_EQ(wipe->yParam, 0);
  }
  void TearDown() override {
    engine::Random::SetSeedSourceForTesting(nullptr);
    UiTest::TearDown();
  }

  // Dots of radius 2, so that dots 10 apart stay apart.
  void SmallBrush() {
    wipe->brushScale = 2;
    wipe->brushRadio = 2;
    wipe->powParam = 4;
  }
  uint8_t* Pixel(int x, int yFromBottom) {
    return &wipe->texRender->image.rgba[(size_t(kH - 1 - yFromBottom) * kW + size_t(x)) * 4];
  }
  uint8_t Alpha(int x, int y) { return Pixel(x, y)[3]; }
  int ClearedCount() {
    int n = 0;
    for (size_t i = 3; i < wipe->texRender->image.rgba.size(); i += 4) n += wipe->texRender->image.rgba[i] == 0;
    return n;
  }
  // Starts of the runs of wiped pixels along row `y`.
  std::vector<int> RunsAlongRow(int y) {
    std::vector<int> starts;
    for (int x = 0; x < kW; ++x)
      if (Alpha(x, y) == 0 && (x == 0 || Alpha(x - 1, y) != 0)) starts.push_back(x);
    return starts;
  }
  void Down(Vector2 at) {
    engine::PointerEventData e;
    e.position = at;
    wipe->OnPointerDown(e);
  }

  engine::RawImage* back = nullptr;
  WipeGlass* wipe = nullptr;
};

TEST_F(WipeGlassTest, AMoveOfThirtyUnitsPaintsFourDotsTenApart) {
  SmallBrush();
  Down({70, 100});
  wipe->OnMouseMove({100, 100});
  // The first move of a stroke paints only at its latest point.
  EXPECT_EQ(RunsAlongRow(100), std::vector<int>{98});
  EXPECT_EQ(ClearedCount(), 13);
  wipe->Reset();
  ASSERT_EQ(ClearedCount(), 0);

  const uint64_t held = wipe->texRender->version;
  wipe->OnMouseMove({130, 100});
  EXPECT_EQ(RunsAlongRow(100), (std::vector<int>{98, 108, 118, 128}));
  EXPECT_EQ(ClearedCount(), 4 * 13);
  for (int x : {100, 110, 120, 130}) EXPECT_EQ(Alpha(x, 100), 0) << x;
  // Only the rows and columns the dots touched go to the renderer.
  EXPECT_EQ(wipe->texRender->PendingUpload(held, kW, kH), (PixelRect{98, kH - 1 - 102, 35, 5}));
  EXPECT_EQ(wipe->image->material->GetTexture("_RendTex"), wipe->texRender);

  // A finger held still, or moved less than the spacing, wipes nothing more.
  wipe->Reset();
  wipe->OnMouseMove({130, 100});
  wipe->OnMouseMove({135, 100});
  EXPECT_EQ(ClearedCount(), 0);
  // A longer move paints again from where the last one ended.
  wipe->OnMouseMove({155, 100});
  EXPECT_EQ(RunsAlongRow(100), (std::vector<int>{133, 143, 153}));
}

TEST_F(WipeGlassTest, ADotClearsADiscOfRadiusTwelveAndNeverTheFirstRowOrColumn) {
  ASSERT_EQ(wipe->brushScale, 12);
  ASSERT_EQ(wipe->brushRadio, 12);
  wipe->Draw({60, 70});
  EXPECT_EQ(ClearedCount(), 441);  // whole pixels within 12 of the centre
  struct Case {
    int x, y;
    bool cleared;
  };
  for (Case c : {Case{72, 70, true}, Case{73, 70, false}, Case{60, 58, true}, Case{60, 57, false}, Case{68, 78, true},
                 Case{69, 79, false}})
    EXPECT_EQ(Alpha(c.x, c.y) == 0, c.cleared) << c.x << "," << c.y;

  wipe->Reset();
  wipe->Draw({0, 0});
  EXPECT_GT(ClearedCount(), 0);
  for (int k = 0; k <= 12; ++k) {
    EXPECT_EQ(int(Alpha(k, 0)), 255) << k;
    EXPECT_EQ(int(Alpha(0, k)), 255) << k;
  }
  EXPECT_EQ(Alpha(1, 1), 0);
  // Far outside the mask nothing is painted.
  wipe->Reset();
  wipe->Draw({-50, -50});
  wipe->Draw({1e9f, 1e9f});
  EXPECT_EQ(ClearedCount(), 0);
}

TEST_F(WipeGlassTest, OnlyPixelsAboveATenthAlphaAreWipedAndColoursStay) {
  struct Case {
    uint8_t alpha, after;
  };
  const std::array<Case, 3> cases{Case{25, 25}, Case{26, 0}, Case{0, 0}};  // 25/255 <= 0.1 < 26/255
  for (size_t k = 0; k < cases.size(); ++k) {
    uint8_t* p = Pixel(100 + int(k), 50);
    p[0] = 10 + uint8_t(k), p[1] = 20, p[2] = 30, p[3] = cases[k].alpha;
  }
  wipe->Draw({101, 50});
  for (size_t k = 0; k < cases.size(); ++k) {
    const uint8_t* p = Pixel(100 + int(k), 50);
    EXPECT_EQ(int(p[3]), int(cases[k].after)) << k;
    EXPECT_EQ(int(p[0]), 10 + int(k)) << k;
    EXPECT_EQ(int(p[1]), 20) << k;
    EXPECT_EQ(int(p[2]), 30) << k;
  }
}

TEST_F(WipeGlassTest, ADragThroughTheEventSystemWipesItsPathAndEnds) {
  Swipe({40, 300}, {260, 300}, 20, false);
  EXPECT_TRUE(wipe->isMove);
  EXPECT_LE(wipe->VcLs.size(), 3u);
  Finger(0, TouchPhase::Ended, {260, 300});
  EXPECT_FALSE(wipe->isMove);
  EXPECT_TRUE(wipe->VcLs.empty());
  EXPECT_EQ(wipe->start, Vector2(0));
  // The whole path is clear, with no gaps, and the mask around it is still fogged.
  for (int x = 40; x <= 260; x += 4) {
    EXPECT_EQ(Alpha(x, 300), 0) << x;
    EXPECT_EQ(Alpha(x, 300 + 10), 0) << x;
    EXPECT_EQ(Alpha(x, 300 + 14), 255) << x;
  }
  EXPECT_EQ(Alpha(20, 300), 255);
  EXPECT_EQ(Alpha(280, 300), 255);
  // After the stroke the finger's moves wipe nothing.
  int cleared = ClearedCount();
  Swipe({150, 100}, {150, 200}, 10);
  EXPECT_GT(ClearedCount(), cleared);  // a new stroke
  cleared = ClearedCount();
  wipe->OnMouseMove({150, 400});
  EXPECT_EQ(ClearedCount(), cleared);
}

TEST_F(WipeGlassTest, ResetFogsTheWholePaneAndPicksOneOfThreeDesignsEvenly) {
  wipe->Draw({150, 250});
  ASSERT_GT(ClearedCount(), 0);
  uint32_t seed = 0;
  engine::Random::SetSeedSourceForTesting([&seed] { return seed++; });
  std::array<int, 4> chosen{};
  for (int i = 0; i < 300; ++i) {
    wipe->OnReset();
    ASSERT_GE(wipe->Index, 1);
    ASSERT_LE(wipe->Index, 3);
    ++chosen[size_t(wipe->Index)];
  }
  for (int n = 1; n <= 3; ++n) EXPECT_GT(chosen[size_t(n)], 70) << n;
  EXPECT_EQ(ClearedCount(), 0);

  // The design shows its material and fog on the pane and its picture behind; the new
  // material takes the mask at the next move.
  const std::string n = std::to_string(wipe->Index);
  ASSERT_TRUE(wipe->image->material);
  EXPECT_EQ(wipe->image->material->shader, "UI/GlassFog");
  ASSERT_TRUE(wipe->image->texture);
  EXPECT_EQ(wipe->image->texture->path, "Materials/glass/glass0" + n + "_fog");
  ASSERT_TRUE(back->texture);
  EXPECT_EQ(back->texture->path, "Materials/glass/glass0" + n + "_base");
  EXPECT_FALSE(wipe->image->material->GetTexture("_RendTex"));
  Down({100, 100});
  wipe->OnMouseMove({100, 100});
  EXPECT_EQ(wipe->image->material->GetTexture("_RendTex"), wipe->texRender);
  // Each pane has its own copy of the material.
  auto shared = engine().resources().Load<engine::Material>("Materials/glass/glass_" + n);
  ASSERT_TRUE(shared);
  EXPECT_NE(shared.get(), wipe->image->material.get());
  EXPECT_FALSE(shared->GetTexture("_RendTex"));
}

TEST_F(WipeGlassTest, BeziersOfThreePointsLieOnTheLastSegment) {
  using P = std::vector<Vector2>;
  EXPECT_EQ(WipeGlass::Beziers(0.3f, P{{1, 2}}), Vector2(1, 2));
  EXPECT_EQ(WipeGlass::Beziers(0.3f, P{{1, 2}, {5, 6}}), Vector2(5, 6));
  Vector2 p = WipeGlass::Beziers(0.25f, P{{0, 0}, {100, 100}, {140, 100}});
  EXPECT_NEAR(p.x, 110, 1e-4);
  EXPECT_NEAR(p.y, 100, 1e-4);
}

}  // namespace
