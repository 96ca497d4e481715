/*
 * Checks the numbers that UI layout produces: rectangles from anchors, pivots and offsets, the
 * canvas scale for several screen sizes, and the cells of a grid. A test sets layout values, runs
 * Frame() for the layout pass and compares worldRect() with a rectangle worked out by hand, given
 * as left, bottom, width and height with y growing upwards. Panel() supplies a parent whose four
 * edges differ, at x 100 and 500 and y 200 and 500, so a mixed-up edge shows in the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/UiTestFixture.h"

using engine::Canvas;
using engine::CanvasScaler;
using engine::RectTransform;
using engine::UiRect;
using engine::Vector2;
using engine::Vector3;
using enginetest::Near2;

namespace {

::testing::AssertionResult SameRect(const UiRect& a, const UiRect& b, float tol = 1e-3f) {
  // Each of the four numbers may differ by up to tol, the limit included. A NaN makes its
  // comparison false, so it is reported as a mismatch.
  if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.width - b.width) <= tol &&
      std::abs(a.height - b.height) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.width << " x " << a.height
                                       << ") is not (" << b.x << ", " << b.y << ", " << b.width << " x " << b.height
                                       << ")";
}

class UiLayoutTest : public uitest::UiTest {
 protected:
  // A 400 x 300 panel with its lower-left corner at (100, 200) on a pixel canvas.
  RectTransform* Panel() {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = RectTransform::Create("Panel", canvas->gameObject());
    // With both anchors and the pivot at zero, the anchored position is the panel's lower-left
    // corner itself and sizeDelta is its full size.
    panel->anchorMin = panel->anchorMax = Vector2(0);
    panel->pivot = Vector2(0);
    panel->sizeDelta = {400, 300};
    panel->SetAnchoredPosition({100, 200});
    return panel;
  }
};

TEST_F(UiLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  // The size is the anchors' span of the parent plus sizeDelta, and the pivot lands at the anchor
  // plus anchoredPosition. For the top-left case the anchor is (100, 500), the pivot goes to (110,
  // 480), and a height of 50 below it puts the bottom at 430. For the insets the width is 400 - 20
  // = 380.
  struct Case {
    const char* label;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    UiRect screen;
  } cases[] = {
      {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {250, 325, 100, 50}},
      {"top-left point, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, {110, 430, 100, 50}},
      {"bottom-right point, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {80, 40}, {-5, 5}, {415, 205, 80, 40}},
      {"fill the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200, 400, 300}},
      {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {110, 220, 380, 260}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, 0}, {100, 440, 400, 60}},
      {"pivot off centre moves the point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {300, 350, 100, 50}},
  };
  RectTransform* panel = Panel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RectTransform* rt = RectTransform::Create(c.label, panel->gameObject());
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.anchoredPosition);
    Frame();
    EXPECT_TRUE(SameRect(rt->worldRect(), c.screen));
  }
}

TEST_F(UiLayoutTest, EdgeOffsetsSetTheCornersFromTheirAnchors) {
  RectTransform* panel = Panel();
  RectTransform* rt = RectTransform::Create("Inset", panel->gameObject());
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 0.5f};
  rt->pivot = {0.2f, 0.7f};
  rt->SetOffsetMin({10, 20});
  // Setting the upper corner must leave the lower one alone, which the getters confirm before any
  // layout pass. The uneven pivot matters: offsets describe corners, so the pivot must not shift
  // the result.
  rt->SetOffsetMax({-30, -5});
  EXPECT_TRUE(Near2(rt->offsetMin(), {10, 20}));
  EXPECT_TRUE(Near2(rt->offsetMax(), {-30, -5}));
  Frame();
  // x: 100 + 10 .. 500 - 30, y: 200 + 20 .. 350 - 5
  EXPECT_TRUE(SameRect(rt->worldRect(), {110, 220, 360, 125}));
  rt->FillParent();
  Frame();
  EXPECT_TRUE(SameRect(rt->worldRect(), {100, 200, 400, 300}));
}

TEST_F(UiLayoutTest, ScaleAndRotationOfTheTransformApplyAroundThePivot) {
  RectTransform* panel = Panel();
  RectTransform* rt = RectTransform::Create("Turned", panel->gameObject());
  rt->sizeDelta = {100, 40};  // centred in the panel: pivot at (300, 350)
  // Scale has to apply before rotation. Turning (-50, -20) first and then doubling x would give
  // (40, -50) instead of (20, -100).
  rt->transform()->localScale = {2, 1, 1};
  rt->transform()->SetLocalEulerAngles({0, 0, 90});
  Frame();
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Local bottom-left (-50, -20) scaled to (-100, -20), turned a quarter to (20, -100).
  EXPECT_TRUE(enginetest::Near(c[0], {320, 250, 0}, 1e-3f));
  EXPECT_TRUE(SameRect(rt->worldRect(), {280, 250, 40, 200}));
  EXPECT_TRUE(rt->ContainsScreenPoint({300, 440}));
  // This point lies inside the rectangle as it would be without the turn, x 200..400, but outside
  // the turned one, x 280..320. The test must therefore follow the rotation.
  EXPECT_FALSE(rt->ContainsScreenPoint({340, 350}));
}

TEST_F(UiLayoutTest, MovingTheTransformMovesTheAnchoredPositionAndResizingKeepsIt) {
  RectTransform* panel = Panel();
  RectTransform* rt = RectTransform::Create("Badge", panel->gameObject());
  rt->anchorMin = rt->anchorMax = {1, 1};
  rt->SetAnchoredPosition({-50, -50});
  Frame();
  // Writes the transform directly, past SetAnchoredPosition. The getter reports the shift at once,
  // with no Frame() needed: -50 + 12 = -38.
  rt->transform()->localPosition.x += 12;  // as a tween or a script would
  EXPECT_TRUE(Near2(rt->anchoredPosition(), {-38, -50}));
  panel->sizeDelta = {600, 300};
  Frame();
  EXPECT_TRUE(Near2(rt->anchoredPosition(), {-38, -50}));
  // Widening the panel moves its right edge from 500 to 700. The pivot keeps its distance of 38
  // from that edge and lands on x 662, which puts the left side of the 100 wide badge at 612.
  EXPECT_TRUE(SameRect(rt->worldRect(), {100 + 600 - 38 - 50, 200 + 300 - 50 - 50, 100, 100}));
  // The transform follows the layout after the pass.
  EXPECT_NEAR(rt->transform()->position().x, 100 + 600 - 38, 1e-3f);
}

TEST_F(UiLayoutTest, ScalerFitsTheReferenceLayoutToTheScreen) {
  // A match of 0 takes the width ratio and 1 the height ratio: 450 / 750 = 0.6 against 800 / 1334,
  // about 0.5997.
  struct Case {
    int width, height;
    float match;
    float scale;
  } cases[] = {
      {750, 1334, 0, 1},
      {450, 800, 0, 0.6f},
      {1080, 1920, 0, 1.44f},
      {450, 800, 1, 800.0f / 1334},
      {1080, 1920, 1, 1920.0f / 1334},
      // Log-space blend: the geometric mean of the two ratios.
      {1080, 1920, 0.5f, std::sqrt(1.44f * 1920.0f / 1334)},
      {450, 800, 0.5f, std::sqrt(0.6f * 800.0f / 1334)},
  };
  Canvas* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {750, 1334};
  RectTransform* bar = RectTransform::Create("TopBar", canvas->gameObject());
  bar->anchorMin = {0, 1};
  bar->anchorMax = {1, 1};
  bar->pivot = {0.5f, 1};
  bar->sizeDelta = {0, 120};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
    engine().SetScreenSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    Frame();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The root is measured in canvas units, so its size times the scale gives the screen back. At
    // 0.6 a height of 800 pixels is about 1333.3 units, and the 120 unit bar becomes 72 pixels.
    RectTransform* root = canvas->GetComponent<RectTransform>();
    EXPECT_NEAR(root->rect().width * c.scale, float(c.width), 1e-2f);
    EXPECT_NEAR(root->rect().height * c.scale, float(c.height), 1e-2f);
    // The bar spans the screen's width at its top, 120 units tall.
    EXPECT_TRUE(SameRect(bar->worldRect(), {0, c.height - 120 * c.scale, float(c.width), 120 * c.scale}, 1e-2f));
  }
}

TEST_F(UiLayoutTest, GridPlacesCellsByColumnsAndTheFitterSizesTheContent) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* content = RectTransform::Create("Content", canvas->gameObject());
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 10};
  auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {200, 150};
  grid->spacing = {25, 10};
  // The 20 is the space above the first row and the 30 the space below the last, as the expected
  // height and cell positions show.
  grid->padding = {15, 15, 20, 30};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(RectTransform::Create("Cell" + std::to_string(i), content->gameObject()));
  RectTransform::Create("Hidden", content->gameObject())->gameObject()->SetActive(false);
  Frame();

  // Three rows: 20 + 3 * 150 + 2 * 10 + 30.
  EXPECT_FLOAT_EQ(content->rect().height, 520);
  float top = 1334;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // Cells fill a row before starting the next. A step across is 200 + 25 = 225 and a step down
    // is 150 + 10 = 160, so Cell5 in column 2, row 1 starts at x 465 with its bottom at 1004.
    int col = i % 3, row = i / 3;
    EXPECT_TRUE(
        SameRect(cells[size_t(i)]->worldRect(), {15.0f + col * 225.0f, top - 20 - row * 160.0f - 150, 200, 150}));
  }

  // Centred: the 650 wide block sits in the middle of the 720 padded width.
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  // Starting from the right puts Cell0 in the last column of the first row: 15 padding + 35
  // centring + 450 for two steps = 500.
  grid->startCorner = engine::GridLayoutGroup::Corner::UpperRight;
  Frame();
  EXPECT_TRUE(SameRect(cells[0]->worldRect(), {15 + 35 + 2 * 225.0f, top - 170, 200, 150}));
  RectTransform::Create("Cell7", content->gameObject());
  RectTransform::Create("Cell8", content->gameObject());
  RectTransform::Create("Cell9", content->gameObject());
  Frame();
  // Ten visible cells in three columns need a fourth row, so the fitter grows the content from 520
  // to 680.
  EXPECT_FLOAT_EQ(content->rect().height, 20 + 4 * 150 + 3 * 10 + 30);
}

}  // namespace
