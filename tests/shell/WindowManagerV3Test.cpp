/*
 * Drives a window manager that keeps one window per distance and a stack of views inside it. The
 * tests make their own managers, show and close views by name, and read the outcome back from the
 * game objects: sorting orders, raycasters, scaler values and the notification log. What a call
 * does depends on which windows and views exist by then, so the order of the calls is part of each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/util/Log.h"
#include "shell/WindowManagerV3.h"
#include "tests/shell/WindowManagerTestViews.h"

namespace {

using engine::GameObject;
using Strings = std::vector<std::string>;

using WindowManagerV3Test = wmtest::WindowTest;

TEST_F(WindowManagerV3Test, PropertiesAreLockedOnceAWindowExists) {
  WindowManagerV3 wm;
  EXPECT_EQ(wm.designResolution(), engine::Vector2(414, 736));
  // Both setters succeed because no window exists yet; the pre-created window below is what locks
  // them.
  EXPECT_TRUE(wm.SetDesignResolution({750, 1334}));
  EXPECT_TRUE(wm.SetMatchWidthOrHeight(1));
  GameObject* normal = wm.PreCreateWindowCanvas(10, 4);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->name(), "Window(Normal)");
  EXPECT_EQ(wm.GetWindowCanvas(10)->sortingOrder, 4);

  // Capturing starts after the accepted setters, so the count of 2 is one warning for each refused
  // call.
  engine::LogCapture cap;
  EXPECT_FALSE(wm.SetDesignResolution({100, 100}));
  EXPECT_FALSE(wm.SetMatchWidthOrHeight(0));
  EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 2u);
  EXPECT_EQ(wm.designResolution(), engine::Vector2(750, 1334));
  EXPECT_EQ(wm.matchWidthOrHeight(), 1);

  // Never re-configured: an existing window is handed back as it is.
  EXPECT_EQ(wm.PreCreateWindowCanvas(10, 9), normal);
  EXPECT_EQ(wm.GetWindowCanvas(10)->sortingOrder, 4);
  // The scaler must carry the values accepted before the lock, not the refused 100 x 100 and 0.
  wm.ShowView("A");
  auto* scaler = normal->GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
  EXPECT_EQ(scaler->referenceResolution, engine::Vector2(750, 1334));
  EXPECT_EQ(wm.GetWindowCanvas(10)->sortingOrder, 4);

  // The pop-up window draws above all, whatever it is made with.
  EXPECT_EQ(wm.PreCreateWindowCanvas(-1, 3)->GetComponent<engine::Canvas>()->sortingOrder,
            WindowManagerV3::PopUpSortingOrder);
  // Nothing made distance 100 before this, so asking for the window is enough to create it.
  EXPECT_EQ(wm.GetWindow(100)->name(), "Window(Background)");
}

TEST_F(WindowManagerV3Test, ACoveredViewLosesItsTouchesWhenHiddenOrAsked) {
  struct Case {
    bool hide, disable, touches;
  };
  // The last field is the expected result: A keeps its touches only when B neither hides it nor
  // asks to disable them.
  for (Case c : {Case{true, false, false}, {true, true, false}, {false, false, true}, {false, true, false}}) {
    WindowManagerV3 wm;
    GameObject* a = wm.ShowView("A");
    wm.ShowView(ViewCreateInfo{"B", 10, c.hide, c.disable});
    EXPECT_EQ(RaycasterOn(a), c.touches) << c.hide << c.disable;
    // The fourth case separates the two flags: touches go off while A's canvases are not switched
    // off.
    EXPECT_EQ(AllCanvases(a, false), c.hide);
    wm.CloseAllViews(10);
  }
  // The short form never asks.
  WindowManagerV3 wm;
  GameObject* a = wm.ShowView("A", 20);
  wm.ShowView("Glass", 20, false);
  EXPECT_TRUE(RaycasterOn(a));
}

TEST_F(WindowManagerV3Test, RaisesIncludeTheWindowsDrawingOrder) {
  WindowManagerV3 wm;
  // A window order other than 0 makes its share visible: B's 5 is 1 for the raise plus these 4.
  wm.PreCreateWindowCanvas(10, 4);
  wm.ShowView("A");
  GameObject* b = wm.ShowView("B");
  EXPECT_EQ(b->GetComponent<engine::Canvas>()->sortingOrder, 5);  // 0 - 0 + 1 + 4
  EXPECT_TRUE(b->GetComponent<engine::Canvas>()->overrideSorting);
  // Above a highest order of 5 in a window at 0: 5 - 0 + 1.
  wm.ShowView("Deep", 30);
  EXPECT_EQ(wm.ShowView("Flat", 30)->GetComponent<engine::Canvas>()->sortingOrder, 6);
}

TEST_F(WindowManagerV3Test, StacksNotifyAsTheAppsManagerButNothingBlocksTouches) {
  WindowManagerV3 wm;
  GameObject* a = wm.ShowView("A");
  wm.ShowView("B");
  // A is told it is covered and gone before B hears that it appeared; the name in brackets is the
  // other view.
  EXPECT_EQ(Log(),
            (Strings{"A.ViewDidAppear(none)", "A.ViewIsCovered(B)", "A.ViewDidDisappear(B)", "B.ViewDidAppear(A)"}));
  GameObject* pop = wm.ShowView("Pop1", WindowManagerV3::PopUpWindowDistance);
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->parent()->name(), "Window(Pop)");
  // An open pop-up leaves the normal window's group still receiving raycasts.
  EXPECT_TRUE(wm.GetWindow(10)->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
  wm.CloseView(WindowManagerV3::PopUpWindowDistance);

  // Drops the entries of the pop-up and the first two views, so the next comparison starts at the
  // closing of B.
  Log().clear();
  wm.CloseView(10);
  EXPECT_EQ(Log(), (Strings{"B.ViewWillClose()", "A.ViewIsUncovered(B)", "A.ViewDidAppear(B)"}));
  // B had hidden A, so closing B has to bring A's canvases back.
  EXPECT_TRUE(AllCanvases(a, true));
  wm.ShowView("B");
  wm.ShowView("C");
  // The stack is A, B, C here; both views above A go, which leaves A on top at index 0.
  wm.CloseToView("A", 10);
  ASSERT_NE(wm.GetTopView(10), nullptr);
  EXPECT_EQ(wm.GetTopView(10)->Name, "A");
  EXPECT_EQ(wm.GetViewIndex("A", 10), 0);
  // The same object as at the start: A was kept through all of this, not built again.
  EXPECT_EQ(wm.GetView("A", 10), a);
  // Reverse indices count from 0 at the top, so 1 asks for a view below A, and there is none.
  EXPECT_EQ(wm.GetViewByReverseIndex(1, 10), nullptr);
  EXPECT_EQ(wm.GetViewStack(10).size(), 1u);
}

TEST_F(WindowManagerV3Test, TheCameraCannotBeUnsetAndWindowsAreNeverMadeAgain) {
  engine().LoadSceneNow("Main");
  WindowManagerV3 wm;
  engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  // With no camera set, the main camera of the scene stands in.
  EXPECT_EQ(wm.UICamera(), main);
  auto* ui = GameObject::Create("UiCamera")->AddComponent<engine::Camera>();
  ui->orthographic = true;
  wm.SetUICamera(ui);
  wm.SetUICamera(nullptr);
  EXPECT_EQ(wm.UICamera(), ui);
  GameObject* a = wm.ShowView("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->parent()->GetComponent<engine::Canvas>()->renderMode, engine::RenderMode::ScreenSpaceCamera);

  // Loading the scene again destroys the window objects, while the manager, a local variable,
  // lives on and still remembers distance 10.
  engine().LoadSceneNow("Main");
  engine::LogCapture cap;
  EXPECT_EQ(wm.ShowView("B"), nullptr);
  EXPECT_TRUE(
      cap.Contains(engine::LogLevel::Error, "WindowManagerV3: the window of distance 10 is gone; B is not shown"));
  EXPECT_EQ(wm.GetWindow(10), nullptr);
  EXPECT_EQ(wm.GetTopView(10), nullptr);
  // With the window gone the properties may change again; new distances get them.
  EXPECT_TRUE(wm.SetMatchWidthOrHeight(0.5f));
  // Distance 20 was never used, so its window is made now, unlike the lost one at 10.
  EXPECT_EQ(wm.GetWindow(20)->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 0.5f);
}

}  // namespace
