// The home page, the unlock dialog and the game view rendered for real (offscreen
// driver). Set SLIMETOY_SHOT_DIR to keep the pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "shell/HomePageController.h"
#include "tests/common/OffscreenRenderer.h"
#include "tests/shell/HomeFixture.h"

namespace {

using engine::GameObject;
using testing_support::PixelAt;
using testing_support::Rgb;

int Diff(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class HomeScreenshotTest : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    std::string error;
    SLIMETOY_REQUIRE_GRAPHICS(screen_.Open(engine(), 750, 1334, error), error);
    // The play scene's camera and light, without the launch flow.
    WriteAsset("Prefabs/Test/Stage.prefab", R"({"name": "Stage", "children": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 17, 0], "euler": [90, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 100,
                       "backgroundColor": [0.96, 0.9, 0.93, 1]}]},
      {"name": "Directional Light", "euler": [50, -30, 0],
       "components": [{"type": "Light", "color": [1, 0.97, 0.92, 1], "intensity": 1}]}]})");
    ASSERT_NE(engine::InstantiatePath("Prefabs/Test/Stage"), nullptr);
    // The shipped catalog, as the app shows it.
    std::filesystem::remove(dataDir() / "resource_v2.json");
  }
  void TearDown() override {
    screen_.Close();
    HomeTest::TearDown();
  }

  engine::Image Shot(const std::string& name) {
    engine::Image shot;
    EXPECT_TRUE(screen_.Shot(shot, testing_support::OffscreenRenderer::KeepFile("SLIMETOY_SHOT_DIR", name)));
    return shot;
  }
  void ClickCell(const std::string& metaId) {
    PopulateGrid* grid = WindowManagerV2::GetView("MainUI", WindowManagerV2::NormalWindowDistance)
                             ->GetComponentInChildren<PopulateGrid>(true);
    for (size_t i = 0; i < grid->dataArray.size(); ++i)
      if (grid->dataArray[i].metaId == metaId) {
        grid->Cells()[i]->GetComponent<engine::Button>()->onClick.Invoke();
        return;
      }
    ADD_FAILURE() << "no cell " << metaId;
  }

  testing_support::OffscreenRenderer screen_;
};

TEST_F(HomeScreenshotTest, HomeGridDialogAndGameView) {
  ASSERT_NE(WindowManagerV2::ShowView("MainUI"), nullptr);
  engine().RunFor(0.5);
  engine::Image home = Shot("home");
  // Cards stand out from the background; the header has the logo.
  PopulateGrid* grid = WindowManagerV2::GetView("MainUI", WindowManagerV2::NormalWindowDistance)
                           ->GetComponentInChildren<PopulateGrid>(true);
  GameObject* firstCell = grid->Cells()[0];
  engine::UiRect r = firstCell->GetComponent<engine::RectTransform>()->worldRect();
  Rgb card = PixelAt(home, int(r.x + 10), home.height - int(r.y + r.height / 2));
  Rgb gap = PixelAt(home, int(r.x + r.width + 7), home.height - int(r.y + r.height / 2));
  EXPECT_GT(Diff(card, gap), 20);

  ClickCell("marble_mint");
  engine().RunFor(0.6);
  engine::Image unlock = Shot("unlock");
  // Behind the dialog the grid stays drawn under the dim: every preview the panel leaves
  // uncovered shows its picture, each pixel the home shot's one seen through the dim.
  GameObject* dialog = WindowManagerV2::GetView("PlayVideoUnlock", WindowManagerV2::PopUpWindowDistance);
  ASSERT_NE(dialog, nullptr);
  const engine::Color dim = dialog->FindChild("Dim")->GetComponent<engine::UiImage>()->color;
  const engine::UiRect panel = dialog->FindChild("Panel")->GetComponent<engine::RectTransform>()->worldRect();
  auto throughDim = [&dim](float c, int under) { return int(std::lround(c * dim.a * 255 + under * (1 - dim.a))); };
  int uncovered = 0;
  for (GameObject* cell : grid->Cells()) {
    engine::UiRect p = cell->FindChild("Cell/Image")->GetComponent<engine::RectTransform>()->worldRect();
    const float cardX = (cell->GetComponent<engine::RectTransform>()->worldRect().x + p.x) / 2;
    // Its part on screen: the last row on screen is cut by the bottom edge.
    p = p.Intersect(engine::UiRect{0, 0, float(unlock.width), float(unlock.height)});
    if (p.Overlaps(panel) || p.height < p.width / 2) continue;
    ++uncovered;
    const int y = unlock.height - int(p.y + p.height / 2);
    const Rgb cardFill = PixelAt(home, int(cardX), y);
    for (float fx : {0.5f, 0.35f, 0.65f}) {
      const int x = int(p.x + p.width * fx);
      Rgb was = PixelAt(home, x, y);
      // The slime of the picture, not the bare card.
      EXPECT_GT(Diff(was, cardFill), 30) << cell->name() << " at " << x << "," << y;
      Rgb expected{throughDim(dim.r, was.r), throughDim(dim.g, was.g), throughDim(dim.b, was.b)};
      EXPECT_LT(Diff(PixelAt(unlock, x, y), expected), 9) << cell->name() << " at " << x << "," << y;
    }
  }
  EXPECT_GE(uncovered, 3);
  WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance);

  ClickCell("galaxy_glitter");
  engine().RunFor(1.0);
  engine::Image game = Shot("game");
  // The game view lets the 3D scene through: the corners show the camera's clear colour
  // and the middle shows the slime.
  const Rgb clear{245, 230, 237};
  EXPECT_LT(Diff(PixelAt(game, 10, game.height - 10), clear), 12);
  EXPECT_LT(Diff(PixelAt(game, game.width - 10, game.height / 2), clear), 12);
  EXPECT_GT(Diff(PixelAt(game, game.width / 2, game.height / 2), clear), 30);
}

TEST_F(HomeScreenshotTest, GameViewAtRestIsNotDrawnAgainUntilTouched) {
  ASSERT_NE(WindowManagerV2::ShowView("MainUI"), nullptr);
  engine().RunFor(0.5);
  ClickCell("galaxy_glitter");
  engine().RunFor(1.0);
  // As the window draws: a frame like the last one drawn is skipped.
  engine::GlRenderer& renderer = screen_.renderer();
  renderer.SetSkipUnchanged(true);
  auto drawn = [&] {
    engine().Frame(1.0 / 60);
    return !renderer.lastFrameSkipped();
  };
  int frames = 0, skipped = 0;
  for (; frames < 300 && skipped < 60; ++frames) skipped = drawn() ? 0 : skipped + 1;
  EXPECT_EQ(skipped, 60) << "the resting slime is drawn again and again";

  // A finger on the slime dents it at once, and the window shows it.
  const engine::Vector2 centre(float(engine().screenWidth()) / 2, float(engine().screenHeight()) / 2);
  engine::Touch touch;
  touch.position = centre;
  engine().input().SetTouches({touch});
  drawn();
  touch.phase = engine::TouchPhase::Stationary;
  engine().input().SetTouches({touch});
  // Physics steps at 50 Hz: five of every six frames follow one and show the sheet moved.
  int drawnWhileHeld = 0, firstDrawn = -1;
  for (int i = 0; i < 12; ++i)
    if (drawn()) {
      ++drawnWhileHeld;
      if (firstDrawn < 0) firstDrawn = i;
    }
  EXPECT_LE(firstDrawn, 1);
  EXPECT_GE(drawnWhileHeld, 10);
  touch.phase = engine::TouchPhase::Ended;
  engine().input().SetTouches({touch});
  drawn();
  engine().input().SetTouches({});
  renderer.SetSkipUnchanged(false);
}

}  // namespace
