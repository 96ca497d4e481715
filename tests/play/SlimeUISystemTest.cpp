// The play scene's panel opener: opening from templates, parking off-screen, reuse by
// name, the mini-game panel under "DesignUI".

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "play/HexBubble.h"
#include "play/SlimeUISystem.h"
#include "play/WipeGlass.h"
#include "tests/engine/UiTestFixture.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

namespace {

// Builds a Canvas holding DesignUI, which already contains an object called Other, and puts the
// SlimeUISystem on an object of its own. Tests open panels under DesignUI by name and use Other to
// check that what was there before is left alone.
class SlimeUISystemTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas")->gameObject();
    design = RectTransform::Create("DesignUI", canvas);
    design->FillParent();
    RectTransform::Create("Other", design->gameObject());
    ui = GameObject::Create("UISystem")->AddComponent<SlimeUISystem>();
    ASSERT_EQ(SlimeUISystem::Instance(), ui);
  }
  // Checks position and scale together, because a hidden panel stays active and its active state
  // cannot tell it from a shown one.
  static bool Parked(GameObject* w) {
    return w->transform()->localPosition == Vector3(9999, 9999, 0) && w->transform()->localScale == Vector3(0);
  }

  GameObject* canvas = nullptr;
  RectTransform* design = nullptr;
  SlimeUISystem* ui = nullptr;
};

TEST_F(SlimeUISystemTest, PanelsOpenFilledParkWhenHiddenAndAreReusedByName) {
  GameObject* bubble = ui->OperateWindow("BubbleHex", true, "DesignUI");
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->name(), "BubbleHex");
  EXPECT_EQ(bubble->parent(), design->gameObject());
  EXPECT_TRUE(bubble->GetComponentInChildren<HexBubble>());
  RectTransform* rt = RectTransform::Of(bubble);
  EXPECT_EQ(rt->anchorMin, engine::Vector2(0));
  EXPECT_EQ(rt->anchorMax, engine::Vector2(1));
  EXPECT_EQ(rt->offsetMin(), engine::Vector2(0));
  EXPECT_EQ(rt->offsetMax(), engine::Vector2(0));

  // Hiding returns the same object and only moves and shrinks it, so IsWinActive still reports
  // true for a parked panel.
  EXPECT_EQ(ui->OperateWindow("BubbleHex", false, "DesignUI"), bubble);
  EXPECT_TRUE(Parked(bubble));
  EXPECT_TRUE(bubble->activeInHierarchy());
  EXPECT_TRUE(ui->IsWinActive("BubbleHex"));
  // Open again: the same object, back in place; under another parent it moves there.
  EXPECT_EQ(ui->OperateWindow("BubbleHex", true, "DesignUI"), bubble);
  EXPECT_EQ(bubble->transform()->localScale, Vector3(1));
  EXPECT_EQ(bubble->transform()->localPosition, Vector3(0));
  // A parent name that cannot be found falls back to the canvas, even for a panel that already
  // sits elsewhere.
  EXPECT_EQ(ui->OperateWindow("BubbleHex", true, "No such parent"), bubble);
  EXPECT_EQ(bubble->parent(), canvas);

  engine::LogCapture log;
  // Without a template the call gives null and a warning, and the failed name must not be
  // remembered as a window.
  EXPECT_EQ(ui->OperateWindow("NoSuchPanel", true, ""), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Res Not Exist:NoSuchPanel"));
  EXPECT_EQ(ui->OperateWindow("NoSuchPanel", false, ""), nullptr);
  EXPECT_FALSE(ui->IsWinActive("NoSuchPanel"));
}

TEST_F(SlimeUISystemTest, ClearingTheSceneHidesTheMiniGameOpenedFirst) {
  for (const char* name : {"BubbleHex", "WipeGlass"}) {
    SCOPED_TRACE(name);
    GameObject* panel = ui->OperateWindow(name, true, "DesignUI");
    ASSERT_TRUE(panel);
    // On the second pass this pushes the parked BubbleHex to index 1, so WipeGlass is the first
    // child when the scene is cleared.
    panel->SetSiblingIndex(0);  // as the play controller places it
    if (std::string(name) == "WipeGlass") {
      EXPECT_TRUE(panel->GetComponentInChildren<WipeGlass>());
    }
    Frame();
    ui->ClearScenePanel();
    EXPECT_TRUE(Parked(panel));
  }
  // Other was never first under DesignUI when the scene was cleared, so it must not have been
  // parked.
  EXPECT_FALSE(Parked(design->gameObject()->FindChild("Other")));
}

}  // namespace
