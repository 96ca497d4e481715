// The home page, the unlock dialog and the game view rendered for real (offscreen
// driver). Set SLIMETOY_SHOT_DIR to keep the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/GlRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "shell/HomePageController.h"
#include "tests/engine/OffscreenWindow.h"
#include "tests/shell/HomeFixture.h"

namespace {

using engine::GameObject;

struct Rgb {
  int r, g, b;
};
int Diff(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class HomeScreenshotTest : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    std::string error;
    bool ok = enginetest::OpenOffscreenWindow(platform_, 750, 1334, error);
    SLIMETOY_REQUIRE_GRAPHICS(ok, error);
    engine().SetScreenSize(platform_.drawableWidth(), platform_.drawableHeight());
    renderer_ = std::make_unique<engine::GlRenderer>();
    ok = renderer_->Init(error);
    SLIMETOY_REQUIRE_GRAPHICS(ok, error);
    engine::UiSystem::Get().SetRenderer(renderer_.get());
    engine().renderHook = [this] {
      renderer_->Render(engine().world(), engine().screenWidth(), engine().screenHeight());
    };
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
    engine().renderHook = nullptr;
    if (auto* ui = engine::UiSystem::TryGet()) ui->SetRenderer(nullptr);
    renderer_.reset();
    platform_.Close();
    HomeTest::TearDown();
  }

  engine::Image Shot(const std::string& name) {
    engine::Image shot;
    EXPECT_TRUE(renderer_->ReadPixels(shot));
    if (const char* dir = std::getenv("SLIMETOY_SHOT_DIR")) {
      std::string png, error;
      EXPECT_TRUE(engine::EncodePng(shot, png, &error)) << error;
      EXPECT_TRUE(engine::WriteFileAtomic(std::filesystem::path(dir) / (name + ".png"), png, &error)) << error;
    }
    return shot;
  }
  static Rgb At(const engine::Image& img, int x, int yFromTop) {
    const uint8_t* p = &img.rgba[(size_t(yFromTop) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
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

  engine::SdlPlatform platform_;
  std::unique_ptr<engine::GlRenderer> renderer_;
};

TEST_F(HomeScreenshotTest, HomeGridDialogAndGameView) {
  ASSERT_NE(WindowManagerV2::ShowView("MainUI"), nullptr);
  engine().RunFor(0.5);
  engine::Image home = Shot("home");
  // Cards stand out from the background; the header has the logo.
  GameObject* firstCell = WindowManagerV2::GetView("MainUI", WindowManagerV2::NormalWindowDistance)
                              ->GetComponentInChildren<PopulateGrid>(true)
                              ->Cells()[0];
  engine::UiRect r = firstCell->GetComponent<engine::RectTransform>()->worldRect();
  Rgb card = At(home, int(r.x + 10), home.height - int(r.y + r.height / 2));
  Rgb gap = At(home, int(r.x + r.width + 7), home.height - int(r.y + r.height / 2));
  EXPECT_GT(Diff(card, gap), 20);

  ClickCell("marble_mint");
  engine().RunFor(0.3);
  Shot("unlock");
  WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance);

  ClickCell("galaxy_glitter");
  engine().RunFor(1.0);
  engine::Image game = Shot("game");
  // The game view lets the 3D scene through: the corners show the camera's clear colour
  // and the middle shows the slime.
  const Rgb clear{245, 230, 237};
  EXPECT_LT(Diff(At(game, 10, game.height - 10), clear), 12);
  EXPECT_LT(Diff(At(game, game.width - 10, game.height / 2), clear), 12);
  EXPECT_GT(Diff(At(game, game.width / 2, game.height / 2), clear), 30);
}

}  // namespace
