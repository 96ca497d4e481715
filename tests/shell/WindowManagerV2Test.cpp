/*
 * Exercises the window manager through its static interface: windows are looked up by distance,
 * and each holds a stack of views that is shown, covered, closed and searched. Most tests build a
 * stack from the small layouts written by the base fixture, then compare the shared notification
 * log, the canvas and raycaster switches, or the stack's names with what is expected. Others ask
 * the UI system what is drawn or hit, and the last fixture reads pixels from an offscreen screen.
 * The log is shared and keeps growing, so tests clear it just before the step they examine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"
#include "shell/WindowManagerV2.h"
#include "tests/common/OffscreenRenderer.h"
#include "tests/shell/WindowManagerTestViews.h"

namespace {

using engine::GameObject;
using Strings = std::vector<std::string>;
using WM = WindowManagerV2;
constexpr int kNormal = WindowManagerV2::NormalWindowDistance;
constexpr int kPop = WindowManagerV2::PopUpWindowDistance;

// The manager's state is static, so it is reset around each test. The reset runs while the engine
// is up: after the base SetUp and before the base TearDown.
class WindowManagerV2Test : public wmtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WM::ResetForTesting();
  }
  void TearDown() override {
    WM::ResetForTesting();
    WindowTest::TearDown();
  }

  // Lists a stack from the bottom up, so the last name is the view on top.
  static Strings Names(int distance) {
    Strings out;
    for (const WindowViewInfo& v : WM::GetViewStack(distance)) out.push_back(v.Name);
    return out;
  }
  // Finds the window by name instead of calling GetWindow, which would create a missing one.
  // Without a window the result is null.
  static engine::CanvasGroup* Group(int distance) {
    GameObject* w = GameObject::Find(WM::WindowName(distance));
    return w ? w->GetComponent<engine::CanvasGroup>() : nullptr;
  }
};

TEST_F(WindowManagerV2Test, WindowsAreNamedFullScreenUiRootsOnTheUiLayer) {
  struct Case {
    int distance;
    const char* name;
  };
  // Three distances have a word for a name and the others show their number, the sign included: -7
  // gives "Window(-7)".
  for (Case c : {Case{-1, "Window(Pop)"},
                 {10, "Window(Normal)"},
                 {100, "Window(Background)"},
                 {5, "Window(5)"},
                 {-7, "Window(-7)"}}) {
    GameObject* w = WM::GetWindow(c.distance);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->name(), c.name);
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(w->layer, 5);
    EXPECT_EQ(WM::GetWindowCanvas(c.distance), w->GetComponent<engine::Canvas>());
    EXPECT_NE(w->GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_NE(w->GetComponent<engine::CanvasGroup>(), nullptr);
    // The scene camera is a perspective one: every window draws as an overlay.
    EXPECT_EQ(w->GetComponent<engine::Canvas>()->renderMode, engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(WM::GetWindow(c.distance), w) << "a live window is reused";
  }
  // Asking for a canvas only looks. It returns null for a distance nobody used and does not build
  // a window there, unlike GetWindow.
  EXPECT_EQ(WM::GetWindowCanvas(42), nullptr);
}

TEST_F(WindowManagerV2Test, ShowViewSetsTheScalerAndOrderOfItsWindowEveryTime) {
  EXPECT_EQ(WM::GetDesignResolution(), engine::Vector2(414, 736));
  // The fourth argument picks the side the scaler matches: true gives 0 (width) here, false gives
  // 1 (height) in the second call. The last argument becomes the sorting order of the window's
  // canvas.
  WM::ShowView("A", kNormal, true, true, true, 0);
  auto* scaler = WM::GetWindow(kNormal)->GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->uiScaleMode, engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, engine::Vector2(414, 736));
  EXPECT_EQ(scaler->matchWidthOrHeight, 0);

  // A new design resolution reaches a window with the next ShowView into it. The window is reused,
  // so the scaler pointer fetched above stays good and shows the change.
  WM::SetDesignResolution({750, 1334});
  EXPECT_EQ(WM::GetDesignResolution(), engine::Vector2(750, 1334));
  WM::ShowView("B", kNormal, true, false, true, 3);
  EXPECT_EQ(scaler->referenceResolution, engine::Vector2(750, 1334));
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
  EXPECT_EQ(WM::GetWindowCanvas(kNormal)->sortingOrder, 3);

  // The window fills the 750 x 1334 screen; so does a view laid out to fill it.
  Frame();
  // Sizes are read after a frame, when the layout has run. Height is matched here, 1334 on 1334,
  // so the scale is 1 and design units equal pixels.
  auto* windowRect = engine::RectTransform::Of(WM::GetWindow(kNormal));
  EXPECT_FLOAT_EQ(windowRect->size().x, 750);
  EXPECT_FLOAT_EQ(windowRect->size().y, 1334);
  engine::UiRect onScreen = engine::RectTransform::Of(WM::GetView("B", kNormal))->worldRect();
  EXPECT_NEAR(onScreen.width, 750, 0.01);
  EXPECT_NEAR(onScreen.height, 1334, 0.01);
}

TEST_F(WindowManagerV2Test, FirstViewIsPlacedInItsWindowAndAppearsWithNone) {
  GameObject* a = WM::ShowView("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "A");
  EXPECT_EQ(a->parent(), WM::GetWindow(kNormal));
  EXPECT_EQ(WM::ControllerOf(a), Recorder(a));
  EXPECT_EQ(Log(), Strings{"A.ViewDidAppear(none)"});
  ASSERT_NE(WM::GetTopView(kNormal), nullptr);
  EXPECT_EQ(WM::GetTopView(kNormal)->Name, "A");
  EXPECT_EQ(WM::GetTopView(kNormal)->View.get(), a);
  // A plain ShowView hides the view below by default, and the record keeps that choice even for
  // the first view, which has nothing below it.
  EXPECT_TRUE(WM::GetTopView(kNormal)->HidePreviousView);
  EXPECT_EQ(WM::Distances(), std::vector<int>{kNormal});

  // A layout without canvas, raycaster or controller gets them, under the view's name
  // and with its own local placement.
  GameObject* plain = WM::ShowView("Plain", 7, false);
  ASSERT_NE(plain, nullptr);
  // The layout calls its root "PlainRoot"; the view takes the name it was asked for, which is also
  // the name the stack and the look-ups use.
  EXPECT_EQ(plain->name(), "Plain");
  EXPECT_EQ(plain->parent()->name(), "Window(7)");
  EXPECT_NE(plain->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_NE(plain->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_NE(WM::ControllerOf(plain), nullptr);
  EXPECT_EQ(plain->transform()->localPosition.z, 0);
  EXPECT_EQ(engine::RectTransform::Of(plain)->sizeDelta, engine::Vector2(200, 100));
  // Distances come in ascending order, not in the order of use: 10 was opened before 7.
  EXPECT_EQ(WM::Distances(), (std::vector<int>{7, kNormal}));
}

TEST_F(WindowManagerV2Test, CoveringAndClosingNotifyInOrderAndHideAndRestore) {
  GameObject* a = WM::ShowView("A");
  Log().clear();
  GameObject* b = WM::ShowView("B", kNormal, true, true, true, 0);
  // The covered view hears first that it is covered and then that it disappeared; only after that
  // does the new one appear, with the old one as its previous view.
  EXPECT_EQ(Log(), (Strings{"A.ViewIsCovered(B)", "A.ViewDidDisappear(B)", "B.ViewDidAppear(A)"}));
  EXPECT_TRUE(AllCanvases(a, false));
  EXPECT_FALSE(RaycasterOn(a));
  EXPECT_TRUE(AllCanvases(b, true));
  EXPECT_EQ(Names(kNormal), (Strings{"A", "B"}));

  Log().clear();
  WM::CloseView(kNormal);
  // The closing view is told while it is still there. The one below is then uncovered and, because
  // it had been hidden, appears again; both calls name the view that closed.
  EXPECT_EQ(Log(), (Strings{"B.ViewWillClose()", "A.ViewIsUncovered(B)", "A.ViewDidAppear(B)"}));
  EXPECT_TRUE(AllCanvases(a, true));
  EXPECT_TRUE(RaycasterOn(a));
  // Closing only marks the object. It is removed in the next frame, so b may still be read here
  // but not after Frame().
  EXPECT_TRUE(b->pendingDestroy());
  EXPECT_EQ(Names(kNormal), Strings{"A"});
  Frame();
  EXPECT_EQ(GameObject::Find("Window(Normal)/B"), nullptr);
}

TEST_F(WindowManagerV2Test, CoveredViewsAreNeitherDrawnNorTouched) {
  engine::NullRenderer renderer;
  // The UI system keeps a bare pointer to this local renderer, so it is detached at the end of the
  // test, before the local goes away.
  engine::UiSystem::Get().SetRenderer(&renderer);
  WM::SetDesignResolution({750, 1334});
  // Counts quads in A's background colour by red and green alone. The other layouts used in this
  // test differ in at least one of the two: Glass has green 1, Pop1 has red 0.72.
  auto pinkQuads = [] {
    int n = 0;
    for (const engine::QuadCommand& q : engine::UiSystem::Get().lastQuads())
      n += std::abs(q.color.r - 1) < 0.01f && std::abs(q.color.g - 0.36f) < 0.01f ? 1 : 0;
    return n;
  };
  // Names the hit as parent and object, such as "A/Background", because several views have a child
  // called Background. A dash means nothing was hit.
  auto hit = [](engine::Vector2 at) {
    GameObject* o = engine::UiSystem::Get().Raycast(at);
    return o ? o->parent()->name() + "/" + o->name() : std::string("-");
  };
  // Half of 750 x 1334. The dialog hangs 300 units below the top and is 360 high, so it can't
  // reach down to 667.
  const engine::Vector2 centre{375, 667};  // clear of the dialogs
  GameObject* a = WM::ShowView("A");
  Frame();
  EXPECT_EQ(pinkQuads(), 1);
  EXPECT_EQ(hit(centre), "A/Background");

  // A dialog that leaves A in sight: A is drawn but its touches are off, unless asked.
  WM::ShowView("Pop1", kNormal, false, true, true, 0);
  Frame();
  EXPECT_EQ(pinkQuads(), 1);
  // A's raycaster is off and the dialog does not cover the centre, so the touch finds nothing at
  // all instead of falling through to A.
  EXPECT_EQ(hit(centre), "-");
  WM::CloseView(kNormal);
  // The fifth argument decides whether the view below loses its touches. With false the same point
  // hits A again.
  WM::ShowView("Pop1", kNormal, false, true, false, 0);
  Frame();
  EXPECT_EQ(hit(centre), "A/Background");
  WM::CloseView(kNormal);

  // A hiding screen: nothing of A is drawn or hit, the nested canvases of a hidden
  // view included; closing it brings A back.
  GameObject* inner = engine::RectTransform::Create("Inner", a)->gameObject();
  engine::RectTransform::Of(inner)->FillParent();
  // A nested canvas with its own sorting is a separate switch: turning off A's root canvas alone
  // might leave this one on screen. It is painted in A's pink so that it counts as a second quad.
  auto* innerCanvas = inner->AddComponent<engine::Canvas>();
  innerCanvas->overrideSorting = true;
  innerCanvas->sortingOrder = 3;
  inner->AddComponent<engine::UiImage>()->color = {1, 0.36f, 0.71f, 1};
  Frame();
  EXPECT_EQ(pinkQuads(), 2);
  // Glass is not opaque, but it is shown with the default hide-previous, and that alone is enough
  // to hide A and its inner canvas.
  WM::ShowView("Glass");
  Frame();
  EXPECT_EQ(pinkQuads(), 0);
  EXPECT_EQ(hit(centre), "Glass/Background");
  WM::ShowView("B");
  Frame();
  EXPECT_EQ(pinkQuads(), 0);
  EXPECT_EQ(hit(centre), "B/Background");
  // B and then Glass are closed. Only when Glass goes does A return, with both pink quads.
  WM::CloseView(kNormal);
  WM::CloseView(kNormal);
  Frame();
  EXPECT_EQ(pinkQuads(), 2);
  // Inner fills A and sorts at 3, above A's own background, so it takes the touch.
  EXPECT_EQ(hit(centre), "A/Inner");
  engine::UiSystem::Get().SetRenderer(nullptr);
}

TEST_F(WindowManagerV2Test, SeeThroughViewsKeepTheOneBelowInSight) {
  GameObject* a = WM::ShowView("A");
  Log().clear();
  // Not opaque, no hide-previous, and the view below keeps its touches.
  WM::ShowView("Glass", kNormal, false, true, false, 0);
  // A stays in sight, so it is covered but never told that it disappeared. The close mirrors this:
  // it is uncovered without a ViewDidAppear.
  EXPECT_EQ(Log(), (Strings{"A.ViewIsCovered(Glass)", "Glass.ViewDidAppear(A)"}));
  EXPECT_TRUE(AllCanvases(a, true));
  EXPECT_TRUE(RaycasterOn(a));
  Log().clear();
  WM::CloseView(kNormal);
  EXPECT_EQ(Log(), (Strings{"Glass.ViewWillClose()", "A.ViewIsUncovered(Glass)"}));
}

// Checks how far down visibility is restored after a close. The new top is switched on, and the
// views below it follow until one is reached that was shown with hide-previous.
TEST_F(WindowManagerV2Test, ThreeHidingViewsKeepTheBottomHiddenWhenTheTopCloses) {
  GameObject* a = WM::ShowView("A");
  GameObject* b = WM::ShowView("B");
  GameObject* c = WM::ShowView("C");
  EXPECT_TRUE(AllCanvases(a, false));
  EXPECT_TRUE(AllCanvases(b, false));
  EXPECT_TRUE(AllCanvases(c, true));
  WM::CloseView(kNormal);
  EXPECT_TRUE(AllCanvases(b, true));
  EXPECT_TRUE(AllCanvases(a, false)) << "B was shown with hide-previous";

  // B without hide-previous: closing C brings A back too.
  WM::CloseAllViews(kNormal);
  a = WM::ShowView("A");
  b = WM::ShowView("B", kNormal, false);
  EXPECT_TRUE(AllCanvases(a, true));
  // Hiding works through the whole run below, not just the neighbour: A was still visible under B,
  // so C has to switch off both.
  WM::ShowView("C");
  EXPECT_TRUE(AllCanvases(a, false)) << "C hides the two below it";
  EXPECT_TRUE(AllCanvases(b, false));
  WM::CloseView(kNormal);
  EXPECT_TRUE(AllCanvases(b, true));
  EXPECT_TRUE(AllCanvases(a, true));
}

TEST_F(WindowManagerV2Test, NewViewIsDrawnAboveTheHighestOrderBelow) {
  WM::ShowView("Deep");
  GameObject* flat = WM::ShowView("Flat");
  auto* own = flat->GetComponent<engine::Canvas>();
  auto* inner = flat->FindChild("Inner")->GetComponent<engine::Canvas>();
  EXPECT_TRUE(own->overrideSorting);
  // The highest order in Deep is 5, and it counts although that canvas sits on an inactive child.
  // Flat therefore goes to 5 + 1 = 6, and its nested canvas, also at 0 before, moves up with it.
  EXPECT_EQ(own->sortingOrder, 6);
  EXPECT_EQ(inner->sortingOrder, 6);

  // Already above: nothing changes.
  WM::CloseAllViews(kNormal);
  WM::ShowView("Deep");
  GameObject* lofty = WM::ShowView("Lofty");
  // Lofty is at 9 and Deep reaches 5, so no raise is needed and its order is left as the layout
  // has it.
  EXPECT_EQ(lofty->GetComponent<engine::Canvas>()->sortingOrder, 9);

  // Two plain views: the upper one sorts on its own, one above.
  WM::CloseAllViews(kNormal);
  WM::ShowView("A");
  GameObject* b = WM::ShowView("B");
  EXPECT_TRUE(b->GetComponent<engine::Canvas>()->overrideSorting);
  // A sits at 0, so B gets 0 + 1 = 1. The override flag has to be on as well, since a nested
  // canvas ignores its own order without it.
  EXPECT_EQ(b->GetComponent<engine::Canvas>()->sortingOrder, 1);
}

// Blocking works on the canvas group of each other window and has to last as long as at least one
// pop-up is open, in whatever order they close.
TEST_F(WindowManagerV2Test, PopUpsBlockTouchesOnTheOtherWindowsUntilTheLastCloses) {
  engine::NullRenderer renderer;
  engine::UiSystem::Get().SetRenderer(&renderer);
  WM::SetDesignResolution({750, 1334});
  WM::ShowView("A");
  // A second ordinary window, so the test sees that blocking covers more than the normal one.
  WM::ShowView("D", 20);
  engine::Vector2 centre{375, 667};  // clear of the dialogs
  Frame();
  ASSERT_NE(engine::UiSystem::Get().Raycast(centre), nullptr);
  EXPECT_EQ(engine::UiSystem::Get().Raycast(centre)->name(), "Background");

  ASSERT_NE(WM::ShowPopUpView("Pop1"), nullptr);
  for (int d : {kNormal, 20}) {
    EXPECT_FALSE(Group(d)->blocksRaycasts);
    // Only touches are kept away: the buttons behind the dialog keep their look.
    EXPECT_TRUE(Group(d)->interactable);
  }
  EXPECT_TRUE(Group(kPop)->blocksRaycasts);
  Frame();
  // The dialogs leave the centre free, so a hit here could only come from the blocked windows
  // behind.
  EXPECT_EQ(engine::UiSystem::Get().Raycast(centre), nullptr);

  WM::ShowPopUpView("Pop2");
  WM::CloseView(kPop);
  EXPECT_FALSE(Group(kNormal)->blocksRaycasts) << "one pop-up is still open";
  WM::CloseView(kPop);
  for (int d : {kNormal, 20}) {
    EXPECT_TRUE(Group(d)->blocksRaycasts);
    EXPECT_TRUE(Group(d)->interactable);
  }
  Frame();
  EXPECT_NE(engine::UiSystem::Get().Raycast(centre), nullptr);

  // A pop-up closed by object from the middle, then a missing one: still nothing blocked
  // once none is open.
  WM::ShowPopUpView("Pop1");
  GameObject* second = WM::ShowPopUpView("Pop2");
  // Pop1 lies under Pop2, so this close takes a view that is not on top. Pop2 is still open and
  // the block must stay.
  WM::CloseView(WM::GetView("Pop1", kPop), kPop);
  EXPECT_FALSE(Group(kNormal)->blocksRaycasts);
  WM::CloseView(second, kPop);
  EXPECT_TRUE(Group(kNormal)->blocksRaycasts);
  EXPECT_EQ(WM::ShowPopUpView("Nowhere"), nullptr);
  // The failed pop-up must not leave the other windows blocked, because no later close would
  // release them.
  EXPECT_TRUE(Group(kNormal)->blocksRaycasts);
  engine::UiSystem::Get().SetRenderer(nullptr);
}

// The normal window and the pop-up window both draw as overlays, and raised views sort by their
// own order. The dialogs therefore have to be lifted past the screens as well as past each other.
TEST_F(WindowManagerV2Test, PopUpViewsSortAboveTheRaisedViewsOfOverlayWindows) {
  WM::ShowView("A");
  WM::ShowView("Deep");
  GameObject* flat = WM::ShowView("Flat");  // raised to 6
  GameObject* pop1 = WM::ShowPopUpView("Pop1");
  GameObject* pop2 = WM::ShowPopUpView("Pop2");
  auto order = [](GameObject* v) { return v->GetComponent<engine::Canvas>()->sortingOrder; };
  EXPECT_TRUE(pop1->GetComponent<engine::Canvas>()->overrideSorting);
  // The orders are compared with each other and not with fixed numbers, since the exact lift
  // depends on what the screens below use.
  EXPECT_GT(order(pop1), order(flat));
  EXPECT_GT(order(pop2), order(pop1));
  // A screen raised while the dialogs are open lifts them along.
  GameObject* lofty = WM::ShowView("Lofty");
  // Lofty brings at least order 9 while two dialogs are open. Both must end up above it with their
  // own sequence intact.
  EXPECT_GT(order(pop1), order(lofty));
  EXPECT_GT(order(pop2), order(pop1));
  // The lift is done on the views; the pop-up window's own canvas keeps order 0.
  EXPECT_EQ(WM::GetWindowCanvas(kPop)->sortingOrder, 0);
}

TEST_F(WindowManagerV2Test, MissingOrEmptyNamesShowNothing) {
  WM::ShowView("A");
  // Captures the log from here on, so the warning about the missing layout can be checked.
  engine::LogCapture cap;
  EXPECT_EQ(WM::ShowView(""), nullptr);
  EXPECT_EQ(WM::ShowView("Nowhere"), nullptr);
  EXPECT_EQ(WM::ShowView("../Scenes/Main"), nullptr);
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "No view layout Prefabs/View/Nowhere"));
  EXPECT_EQ(Names(kNormal), Strings{"A"});
  // A failed show must leave the current view as it was: it is neither hidden nor covered, and no
  // half-built child stays in the window.
  EXPECT_TRUE(AllCanvases(WM::GetView("A", kNormal), true));
  EXPECT_EQ(WM::GetWindow(kNormal)->childCount(), 1);
  // Closing where nothing is shown does nothing.
  WM::CloseView(30);
  WM::CloseView(nullptr, kNormal);
  WM::CloseToView("Nowhere", kNormal);
  WM::CloseAllViews(30);
  EXPECT_EQ(Names(kNormal), Strings{"A"});
}

TEST_F(WindowManagerV2Test, ClosingAViewInTheMiddleFixesTheOneBelowSilently) {
  GameObject* a = WM::ShowView("A");
  GameObject* b = WM::ShowView("B");
  // Glass does not hide what is below, so A is off only because of B, the view about to be closed
  // from the middle.
  GameObject* c = WM::ShowView("Glass", kNormal, false);
  EXPECT_TRUE(AllCanvases(a, false));
  Log().clear();
  WM::CloseView(b, kNormal);
  // Only the closed view is told. A becomes visible and Glass keeps its place without a
  // notification to either.
  EXPECT_EQ(Log(), Strings{"B.ViewWillClose()"});
  EXPECT_EQ(Names(kNormal), (Strings{"A", "Glass"}));
  EXPECT_TRUE(b->pendingDestroy());
  EXPECT_TRUE(AllCanvases(a, true)) << "the see-through view now lies directly on A";

  // A view from another stack, or one not shown at all, is left alone.
  GameObject* stranger = GameObject::Create("Stranger");
  WM::CloseView(stranger, kNormal);
  // Glass is on the normal stack, not in window 20, so the distance has to match the object for a
  // close to happen.
  WM::CloseView(c, 20);
  EXPECT_EQ(Names(kNormal), (Strings{"A", "Glass"}));

  // The top one closes like CloseView(distance).
  Log().clear();
  WM::CloseView(c, kNormal);
  EXPECT_EQ(Log(), (Strings{"Glass.ViewWillClose()", "A.ViewIsUncovered(Glass)"}));
}

TEST_F(WindowManagerV2Test, CloseToViewClosesEverythingAboveTheTopmostOfThatName) {
  WM::ShowView("A");
  GameObject* b = WM::ShowView("B");
  WM::ShowView("C");
  WM::ShowView("D");
  Log().clear();
  WM::CloseToView("B", kNormal);
  // Both views above B are told they close, from the top down, but B is uncovered only once, by C,
  // the last one closed. C itself is never uncovered on the way, as it would be with single
  // closes.
  EXPECT_EQ(Log(), (Strings{"D.ViewWillClose()", "C.ViewWillClose()", "B.ViewIsUncovered(C)", "B.ViewDidAppear(C)"}));
  EXPECT_EQ(Names(kNormal), (Strings{"A", "B"}));
  EXPECT_TRUE(AllCanvases(b, true));
  EXPECT_TRUE(RaycasterOn(b));

  // Already on top: nothing closes and there is nothing to appear from.
  Log().clear();
  WM::CloseToView("B", kNormal);
  // With nothing closed there is no view to name, hence "none", and B was in sight all along, so
  // it does not appear again.
  EXPECT_EQ(Log(), Strings{"B.ViewIsUncovered(none)"});
  EXPECT_EQ(Names(kNormal), (Strings{"A", "B"}));

  // The topmost of two with the name; a see-through last-closed view does not re-appear it.
  WM::ShowView("A");
  WM::ShowView("Glass", kNormal, false);
  Log().clear();
  WM::CloseToView("A", kNormal);
  // The stack is A, B, A, Glass, so the search stops at the upper A and closes just Glass. Glass
  // had not hidden it, so no ViewDidAppear follows.
  EXPECT_EQ(Log(), (Strings{"Glass.ViewWillClose()", "A.ViewIsUncovered(Glass)"}));
  EXPECT_EQ(Names(kNormal), (Strings{"A", "B", "A"}));
}

TEST_F(WindowManagerV2Test, CloseAllViewsClosesEveryViewAndForgetsTheStack) {
  GameObject* a = WM::ShowView("A");
  GameObject* b = WM::ShowView("B");
  GameObject* c = WM::ShowView("C");
  Log().clear();
  WM::CloseAllViews(kNormal);
  // The views go one at a time from the top, as with repeated CloseView. So B and A are each
  // uncovered and appear for a moment before they are told to close themselves.
  EXPECT_EQ(Log(), (Strings{"C.ViewWillClose()", "B.ViewIsUncovered(C)", "B.ViewDidAppear(C)", "B.ViewWillClose()",
                            "A.ViewIsUncovered(B)", "A.ViewDidAppear(B)", "A.ViewWillClose()"}));
  for (GameObject* v : {a, b, c}) EXPECT_TRUE(v->pendingDestroy());
  // The whole stack entry is dropped, not merely emptied, so the distance is no longer listed. The
  // window object itself remains for the next view.
  EXPECT_TRUE(WM::Distances().empty());
  EXPECT_EQ(WM::GetTopView(kNormal), nullptr);
  Frame();
  ASSERT_NE(GameObject::Find("Window(Normal)"), nullptr) << "the window stays";
  EXPECT_EQ(GameObject::Find("Window(Normal)")->childCount(), 0);
}

TEST_F(WindowManagerV2Test, LookUpsByNameAndPlace) {
  GameObject* lowA = WM::ShowView("A");
  GameObject* b = WM::ShowView("B", kNormal, false);
  GameObject* highA = WM::ShowView("A");
  // With two views of the same name, GetView returns the lowest one, while GetViewIndex below
  // reports the highest: index 2 counted from the bottom.
  EXPECT_EQ(WM::GetView("A", kNormal), lowA);
  EXPECT_EQ(WM::GetView("Nowhere", kNormal), nullptr);
  EXPECT_EQ(WM::GetView("A", 30), nullptr);
  EXPECT_EQ(WM::GetViewIndex("A", kNormal), 2);
  EXPECT_EQ(WM::GetViewIndex("B", kNormal), 1);
  EXPECT_EQ(WM::GetViewIndex("C", kNormal), -1);
  EXPECT_EQ(WM::GetViewIndex("A", 30), -1);
  struct Case {
    int reverseIndex;
    GameObject* view;
    bool hidePrevious;
  };
  // The reverse index counts from the top, so 0 is the upper A and 2 the lower one. Indexes beyond
  // either end give null.
  for (Case c : {Case{0, highA, true}, {1, b, false}, {2, lowA, true}}) {
    const WindowViewInfo* info = WM::GetViewByReverseIndex(c.reverseIndex, kNormal);
    ASSERT_NE(info, nullptr) << c.reverseIndex;
    EXPECT_EQ(info->View.get(), c.view);
    EXPECT_EQ(info->HidePreviousView, c.hidePrevious);
  }
  EXPECT_EQ(WM::GetViewByReverseIndex(3, kNormal), nullptr);
  EXPECT_EQ(WM::GetViewByReverseIndex(-1, kNormal), nullptr);
  EXPECT_EQ(*WM::GetTopView(kNormal), *WM::GetViewByReverseIndex(0, kNormal));
  EXPECT_EQ(WM::GetTopView(30), nullptr);

  // Records: equal by name and object; hashed by the object.
  WindowViewInfo x{"A", lowA, true}, y{"A", lowA, false}, z{"A", highA, true}, w{"B", lowA, true};
  // x and y differ only in the hide-previous flag, which plays no part in equality.
  EXPECT_EQ(x, y);
  EXPECT_FALSE(x == z);
  EXPECT_FALSE(x == w);
  // x and w share the object but not the name, so they are unequal and still hash alike. That is
  // allowed; what a hash map needs is that equal records hash equally, and equal records always
  // share the object.
  EXPECT_EQ(std::hash<WindowViewInfo>()(x), std::hash<WindowViewInfo>()(w));
}

TEST_F(WindowManagerV2Test, ASceneChangeDestroysTheWindowAndTheNextViewGetsANewOne) {
  WM::ShowView("A");
  WM::ShowView("B");
  GameObject* before = WM::GetWindow(kNormal);
  // The reference turns false when its object is destroyed. The plain pointer beside it can't
  // tell, and must not be used after the scene load.
  engine::Ref<GameObject> oldWindow = before;
  engine().LoadSceneNow("Main");
  EXPECT_FALSE(oldWindow);
  EXPECT_EQ(WM::GetWindowCanvas(kNormal), nullptr);
  // The stack is static and outlives the scene, so records whose objects are gone must not be
  // handed out.
  EXPECT_EQ(WM::GetTopView(kNormal), nullptr) << "destroyed views are gone from the stack";

  Log().clear();
  GameObject* c = WM::ShowView("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parent()->name(), "Window(Normal)");
  EXPECT_TRUE(c->parent()->GetComponent<engine::Canvas>()->isActiveAndEnabled());
  EXPECT_EQ(Log(), Strings{"C.ViewDidAppear(none)"});
  EXPECT_EQ(Names(kNormal), Strings{"C"});

  // A new engine: nothing of the old one is reached.
  RestartEngine();
  // The new engine comes with its own component registry, so the recording controller has to be
  // registered again before a layout that uses it is shown.
  wmtest::RecordingViewController::Register(engine().registry());
  EXPECT_EQ(WM::GetTopView(kNormal), nullptr);
  EXPECT_EQ(WM::GetWindowCanvas(kNormal), nullptr);
  EXPECT_NE(WM::ShowView("A"), nullptr);
  EXPECT_EQ(Names(kNormal), Strings{"A"});
}

TEST_F(WindowManagerV2Test, PreloadBuildsTheViewAsleepAndLeavesNothingAfterTheFrame) {
  // The baseline for the leak checks below: after the frame, and after a failed preload, the world
  // must be back at this count.
  size_t objects = engine().world().objectCount();
  WM::PreloadView("A");
  GameObject* copy = GameObject::Find("A");
  EXPECT_EQ(copy, nullptr) << "inactive objects are not found";
  ASSERT_GT(engine().world().objectCount(), objects);
  // The true argument includes inactive objects, which is the only way to reach the copy here,
  // because Find skips it.
  auto* recorder = engine().world().FindObjectOfType<wmtest::RecordingViewController>(true);
  ASSERT_NE(recorder, nullptr);
  EXPECT_FALSE(recorder->enabled());
  // The component exists but was never woken, so a preload runs none of the view's start-up code
  // and, as the empty log shows, sends no notifications.
  EXPECT_FALSE(recorder->awoken());
  EXPECT_FALSE(recorder->gameObject()->activeSelf());
  Frame();
  EXPECT_EQ(engine().world().objectCount(), objects);
  EXPECT_TRUE(WM::Distances().empty());
  EXPECT_TRUE(Log().empty());

  engine::LogCapture cap;
  WM::PreloadView("Nowhere");
  Frame();
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "No view layout Prefabs/View/Nowhere to preload"));
  EXPECT_EQ(engine().world().objectCount(), objects);
}

TEST_F(WindowManagerV2Test, UiCameraIsTheSceneCameraUntilSetAndOrthographicOnesCarryTheWindows) {
  // No scene is loaded yet, so there is no camera to fall back on.
  EXPECT_EQ(WM::UICamera(), nullptr);
  engine().LoadSceneNow("Main");
  engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(WM::UICamera(), main);

  auto* ui = GameObject::Create("UiCamera")->AddComponent<engine::Camera>();
  ui->orthographic = true;
  WM::SetUICamera(ui);
  EXPECT_EQ(WM::UICamera(), ui);
  // The normal window must not exist yet: the next line builds it, and so it is made with the
  // orthographic camera already set.
  ASSERT_EQ(WM::GetWindowCanvas(kNormal), nullptr);
  auto* normal = WM::GetWindow(kNormal)->GetComponent<engine::Canvas>();
  EXPECT_EQ(normal->renderMode, engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(normal->worldCamera.get(), ui);
  // The pop-up window stays an overlay even with an orthographic camera, which keeps dialogs in
  // front of what that camera draws.
  EXPECT_EQ(WM::GetWindow(kPop)->GetComponent<engine::Canvas>()->renderMode, engine::RenderMode::ScreenSpaceOverlay);

  // A destroyed camera reads as none, and the scene's camera is taken again.
  engine().world().DestroyImmediate(ui->gameObject());
  EXPECT_EQ(WM::UICamera(), main);
  WM::SetUICamera(nullptr);
  EXPECT_EQ(WM::UICamera(), main);
}

TEST_F(WindowManagerV2Test, NotificationsMayShowAndCloseViews) {
  GameObject* a = WM::ShowView("A");
  // A shows a dialog when it is uncovered; the stack stays consistent.
  Recorder(a)->hook = [](const std::string& entry) {
    // The hook runs inside the CloseView call below, while the manager is still at work. It
    // answers to one exact entry, so the notifications caused by showing Glass don't set it off
    // again.
    if (entry == "A.ViewIsUncovered(B)") WM::ShowView("Glass", kNormal, false);
  };
  WM::ShowView("B");
  WM::CloseView(kNormal);
  EXPECT_EQ(Names(kNormal), (Strings{"A", "Glass"}));
  // Removed before the next step, so only the hook on Glass acts from here on.
  Recorder(a)->hook = nullptr;
  // A view that closes itself while it is being covered.
  GameObject* glass = WM::GetView("Glass", kNormal);
  // Glass leaves the stack in the middle of the ShowView that covers it. The manager must not rely
  // on positions it read before the notification, and C has to end up directly on A.
  Recorder(glass)->hook = [glass](const std::string& entry) {
    if (entry == "Glass.ViewIsCovered(C)") WM::CloseView(glass, kNormal);
  };
  WM::ShowView("C");
  EXPECT_EQ(Names(kNormal), (Strings{"A", "C"}));
  // The second look comes after the frame that removes the closed object, to see that the stack
  // still holds the same two views.
  Frame();
  EXPECT_EQ(Names(kNormal), (Strings{"A", "C"}));
}

// The app's screens: a full-screen panel in the normal window with a dialog drawn over it.
class WindowManagerV2ScreenshotTest : public WindowManagerV2Test {
 protected:
  void SetUp() override {
    WindowManagerV2Test::SetUp();
    std::string error;
    // The screen opens on the running engine, so the base SetUp comes first. At 450 pixels for 750
    // design units, one unit is 0.6 pixels; the pixel positions in the test rest on this.
    SLIMETOY_REQUIRE_GRAPHICS(screen_.Open(engine(), 450, 800, error), error);
  }
  void TearDown() override {
    // Closed first, while the engine it was opened on is still there.
    screen_.Close();
    WindowManagerV2Test::TearDown();
  }
  // Runs a frame before the picture is taken, so views shown or closed just before are in it. A
  // failed shot is recorded and the image is returned all the same.
  engine::Image Shot(const std::string& label) {
    Frame();
    engine::Image shot;
    EXPECT_TRUE(screen_.Shot(shot, testing_support::OffscreenRenderer::KeepFile("SLIMETOY_WINDOW_SCREENSHOTS", label)));
    return shot;
  }
  // Colour at (x, y) pixels from the top-left corner.
  static engine::Color At(const engine::Image& img, int x, int y) {
    testing_support::Rgb p = testing_support::PixelAt(img, x, y);
    return {p.r / 255.f, p.g / 255.f, p.b / 255.f, 1};
  }
  // Allows 0.02 per channel, about 5 steps of 255, for rounding. Alpha is not compared, since At
  // sets it to 1.
  static bool Near(engine::Color got, engine::Color want) {
    return std::abs(got.r - want.r) < 0.02f && std::abs(got.g - want.g) < 0.02f && std::abs(got.b - want.b) < 0.02f;
  }

  testing_support::OffscreenRenderer screen_;
};

TEST_F(WindowManagerV2ScreenshotTest, PanelFillsTheNormalWindowAndAPopUpDrawsAboveIt) {
  WM::SetDesignResolution({750, 1334});
  const engine::Color pink{1, 0.36f, 0.71f, 1}, mint{0.44f, 0.89f, 0.78f, 1}, lilac{0.72f, 0.61f, 1, 1};
  WM::ShowView("A");
  engine::Image a = Shot("normal");
  ASSERT_EQ(a.width, 450);
  // The four corners, two pixels in from the edges, show that the panel fills the screen. The
  // fifth point is below the title, on plain background.
  for (auto [x, y] : {std::pair{2, 2}, {447, 2}, {2, 797}, {447, 797}, {225, 500}})
    EXPECT_TRUE(Near(At(a, x, y), pink)) << x << "," << y;
  // The title: dark letters in the band 160 design units below the top (0.6 px each).
  int dark = 0;
  // Row 96 is 160 x 0.6. The title has red 0.29 on a background with red 1, so a limit of 0.6
  // separates letters from panel.
  for (int x = 100; x < 350; ++x)
    if (At(a, x, 96).r < 0.6f) ++dark;
  EXPECT_GT(dark, 10);

  // A second screen above the first, then a dialog above both.
  WM::ShowView("B");
  WM::ShowPopUpView("Pop1");
  engine::Image pop = Shot("popup");
  EXPECT_TRUE(Near(At(pop, 225, 500), mint)) << "B covers A";
  // The dialog is 560 units or 336 pixels wide and centred, from x 57 to 393. So x 80 is on the
  // panel but well left of its centred title.
  EXPECT_TRUE(Near(At(pop, 80, 250), lilac)) << "the dialog is drawn over B";
  EXPECT_TRUE(Near(At(pop, 2, 2), mint));

  // A second dialog above the first, and a screen shown while they are open stays below.
  const engine::Color plum{0.29f, 0.18f, 0.37f, 1}, sky{0.49f, 0.78f, 1, 1};
  WM::ShowPopUpView("Pop2");
  // C goes into the normal window while both dialogs are open. It replaces B in the picture at
  // (225, 500) but must not cover the dialogs.
  WM::ShowView("C");
  engine::Image two = Shot("two-popups");
  EXPECT_TRUE(Near(At(two, 80, 250), plum)) << "the second dialog covers the first";
  EXPECT_TRUE(Near(At(two, 225, 500), sky));
  WM::CloseView(kPop);
  engine::Image one = Shot("one-popup");
  // With Pop2 closed, the same point shows the first dialog again, not the screen behind it.
  EXPECT_TRUE(Near(At(one, 80, 250), lilac));
}

}  // namespace
