/*
 * Exercises the static WindowManager: a view is loaded by name, placed in a window chosen by a
 * distance, found again by name and closed by name or by object. Windows are made when first asked
 * for and then reused, with -1 for pop-ups and 10 for normal screens. An open pop-up blocks input
 * to the other windows, and closing views lifts the block again. The manager's state is static, so
 * the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/util/Log.h"
#include "shell/WindowManager.h"
#include "tests/shell/WindowManagerTestViews.h"

namespace {

using engine::GameObject;

class WindowManagerTest : public wmtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WindowManager::ResetForTesting();
  }
  void TearDown() override {
    // Resets the manager before the base class tears down, the reverse of the order in SetUp.
    WindowManager::ResetForTesting();
    WindowTest::TearDown();
  }
  static bool Blocked(int distance) {
    auto* group = WindowManager::GetWindow(distance)->GetComponent<engine::CanvasGroup>();
    // The two flags have to change together, so each query also checks that they agree.
    EXPECT_EQ(group->blocksRaycasts, group->interactable);
    return !group->blocksRaycasts;
  }
};

TEST_F(WindowManagerTest, WindowsHaveNoBackgroundNameAndThePopUpOneDrawsOnTop) {
  struct Case {
    int distance;
    const char* name;
    int sortingOrder;
  };
  // Two distances have names of their own and the rest show their number. The sorting order does
  // not follow the distance: 100 and 5 both get 0, and the pop-up window alone is raised.
  for (Case c : {Case{-1, "Window(Pop)", WindowManager::PopUpSortingOrder},
                 {10, "Window(Normal)", 0},
                 {100, "Window(100)", 0},
                 {5, "Window(5)", 0}}) {
    GameObject* w = WindowManager::GetWindow(c.distance);
    EXPECT_EQ(w->name(), c.name);
    EXPECT_EQ(w->layer, 5);
    EXPECT_EQ(w->GetComponent<engine::Canvas>()->sortingOrder, c.sortingOrder);
    auto* scaler = w->GetComponent<engine::CanvasScaler>();
    // Compared with a newly made scaler, to show that the manager leaves this setting at its
    // default.
    EXPECT_EQ(scaler->matchWidthOrHeight, engine::CanvasScaler().matchWidthOrHeight);
    EXPECT_EQ(scaler->referenceResolution, engine::Vector2(414, 736));
    EXPECT_EQ(WindowManager::GetWindow(c.distance), w);
  }
}

TEST_F(WindowManagerTest, OneViewPerNameWithoutHidingOrNotifications) {
  GameObject* first = WindowManager::ShowView("A");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "A");
  EXPECT_EQ(first->parent()->name(), "Window(Normal)");
  GameObject* b = WindowManager::ShowView("B");
  // A stays drawn and clickable although B was shown after it in the same window.
  EXPECT_TRUE(AllCanvases(first, true));
  EXPECT_TRUE(RaycasterOn(first));

  // Names are unique across all windows, so showing A at distance 20 also closes the one in the
  // normal window.
  GameObject* second = WindowManager::ShowView("A", 20);
  EXPECT_TRUE(first->pendingDestroy()) << "re-showing a name closes the old view";
  EXPECT_EQ(WindowManager::GetView("A"), second);
  EXPECT_EQ(second->parent()->name(), "Window(20)");
  EXPECT_TRUE(Log().empty());

  // A layout without a controller gets none.
  GameObject* plain = WindowManager::ShowView("Plain");
  EXPECT_EQ(plain->GetComponent<WindowViewController>(), nullptr);

  WindowManager::CloseView(b);
  EXPECT_TRUE(b->pendingDestroy());
  EXPECT_EQ(WindowManager::GetView("B"), nullptr);
  WindowManager::CloseView("A");
  EXPECT_TRUE(second->pendingDestroy());
  WindowManager::CloseView("Nowhere");
  // Neither an unknown name nor an object the manager did not make may disturb the views that are
  // open.
  WindowManager::CloseView(GameObject::Create("Stranger"));
  EXPECT_EQ(WindowManager::GetView("Plain"), plain);

  engine::LogCapture cap;
  EXPECT_EQ(WindowManager::ShowView("Nowhere"), nullptr);
  // An empty name gives null just as a missing layout does.
  EXPECT_EQ(WindowManager::ShowView(""), nullptr);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "No view layout Prefabs/View/Nowhere"));
}

TEST_F(WindowManagerTest, PopUpsUnblockWhenAViewGoesWhileThePopUpWindowHoldsOne) {
  WindowManager::ShowView("A");
  WindowManager::ShowView("D", 20);
  WindowManager::ShowPopUpView("Pop1");
  EXPECT_TRUE(Blocked(10));
  EXPECT_TRUE(Blocked(20));
  EXPECT_FALSE(Blocked(-1));
  WindowManager::ShowPopUpWindow("Pop2");
  // The count that matters is the one before the close: with two pop-ups the block stays, and with
  // one left the next close lifts it.
  WindowManager::CloseView("Pop1");
  EXPECT_TRUE(Blocked(10)) << "the pop-up window still held two";
  WindowManager::CloseView("Pop2");
  EXPECT_FALSE(Blocked(10));
  EXPECT_FALSE(Blocked(20));

  // The rule only looks at the pop-up window: closing a screen under one open pop-up
  // unblocks too.
  WindowManager::ShowPopUpView("Pop1");
  EXPECT_TRUE(Blocked(10));
  WindowManager::CloseView("D");
  EXPECT_FALSE(Blocked(10));

  // A missing pop-up with none open leaves nothing blocked.
  WindowManager::CloseView("Pop1");
  EXPECT_EQ(WindowManager::ShowPopUpView("Nowhere"), nullptr);
  EXPECT_FALSE(Blocked(10));
}

TEST_F(WindowManagerTest, ClearDestroysEveryViewAndWindowAndASceneChangeIsSurvived) {
  WindowManager::ShowView("A");
  WindowManager::ShowPopUpView("Pop1");
  WindowManager::Clear();
  // Destruction is carried out by the frame, so the windows are looked for after it.
  Frame();
  EXPECT_EQ(GameObject::Find("Window(Normal)"), nullptr);
  EXPECT_EQ(GameObject::Find("Window(Pop)"), nullptr);
  EXPECT_EQ(WindowManager::GetView("A"), nullptr);

  GameObject* a = WindowManager::ShowView("A");
  ASSERT_NE(a, nullptr);
  // The change of scene takes the view and its window away without the manager being asked, so it
  // must not hand out the old pointers.
  engine().LoadSceneNow("Main");
  EXPECT_EQ(WindowManager::GetView("A"), nullptr);
  GameObject* again = WindowManager::ShowView("A");
  ASSERT_NE(again, nullptr);
  // The window had to be made anew along with the view, under the same name as before.
  EXPECT_EQ(again->parent()->name(), "Window(Normal)");
  // The windows take the scene's camera, which is a perspective one here.
  EXPECT_EQ(again->parent()->GetComponent<engine::Canvas>()->renderMode, engine::RenderMode::ScreenSpaceOverlay);
}

}  // namespace
