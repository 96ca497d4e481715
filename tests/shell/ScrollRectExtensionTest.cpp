// A scroll view nested in one that scrolls along the other axis: drags across its
// axis go to the ancestors for their whole length.

#include "shell/ScrollRectExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/common/EngineTest.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::Vector2;

// Writes down the drag events it gets, with its own name.
class DragRecorder : public engine::Component,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  // The recorders share one list owned by the test, so it shows the order in which the ancestors
  // were reached as well as what they got.
  explicit DragRecorder(std::vector<std::string>* log) : log_(log) {}
  void OnInitializePotentialDrag(PointerEventData&) override { Note("maybe"); }
  void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
  void OnDrag(const PointerEventData&) override { Note("drag"); }
  void OnEndDrag(const PointerEventData&) override { Note("end"); }

 private:
  void Note(const char* what) { log_->push_back(gameObject()->name() + ":" + what); }
  std::vector<std::string>* log_;
};

class ScrollRectExtensionTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Without a mouse, the touches set by Finger are the pointer input.
    engine().input().mousePresent = false;
    // Root > Outer > Inner (a vertical list) > Content; the ancestors record.
    GameObject* canvasObject = GameObject::Create("Root");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    canvasObject->AddComponent<DragRecorder>(&log_);
    auto* outer = engine::RectTransform::Create("Outer", canvasObject);
    outer->FillParent();
    outer->gameObject()->AddComponent<DragRecorder>(&log_);
    auto* inner = engine::RectTransform::Create("Inner", outer->gameObject());
    inner->FillParent();
    // The image is fully transparent: it gives the raycaster something to hit in the view without
    // drawing anything.
    inner->gameObject()->AddComponent<engine::UiImage>()->color = {1, 1, 1, 0};
    auto* content = engine::RectTransform::Create("Content", inner->gameObject());
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    // With the anchors at both top corners, a width of 0 means as wide as the parent, and the
    // pivot hangs the 3000 high content from the top edge.
    content->sizeDelta = {0, 3000};
    view_ = inner->gameObject()->AddComponent<ScrollRectExtension>();
    view_->content = content;
    view_->horizontal = false;
    view_->vertical = true;
    // Without inertia the content stops with the finger, which lets a later test compare positions
    // exactly.
    view_->inertia = false;
    content_ = content;
    Frame();
  }

  // Builds an event whose last step is also its whole way from the press point: a delta of (30, 4)
  // gives the position (405, 604).
  PointerEventData Event(Vector2 delta) {
    PointerEventData e;
    e.position = Vector2(375, 600) + delta;
    e.pressPosition = {375, 600};
    e.delta = delta;
    return e;
  }
  // Replaces the whole set of touches with this one and runs a frame, so each phase is seen by
  // exactly one frame.
  void Finger(engine::TouchPhase phase, Vector2 at) {
    engine::Touch t;
    t.phase = phase;
    t.position = at;
    engine().input().SetTouches({t});
    Frame();
  }
  // One frame for the touch, six equal moves, one for the release and one with no touches, so that
  // the next swipe starts clean. From y 400 to 700 each move is 50 pixels.
  void Swipe(Vector2 from, Vector2 to) {
    Finger(engine::TouchPhase::Began, from);
    for (int i = 1; i <= 6; ++i) Finger(engine::TouchPhase::Moved, from + (to - from) * (float(i) / 6));
    Finger(engine::TouchPhase::Ended, to);
    engine().input().SetTouches({});
    Frame();
  }

  std::vector<std::string> log_;
  ScrollRectExtension* view_ = nullptr;
  engine::RectTransform* content_ = nullptr;
};

TEST_F(ScrollRectExtensionTest, CrossAxisDragGoesToEveryAncestorForItsWholeLength) {
  // The movement is 30 across and 4 up, so it is mainly sideways, and this view scrolls up and
  // down.
  PointerEventData e = Event({30, 4});
  view_->OnInitializePotentialDrag(e);
  view_->OnBeginDrag(e);
  EXPECT_TRUE(view_->routeToParent);
  e = Event({60, -40});  // later moves do not change the decision
  view_->OnDrag(e);
  view_->OnEndDrag(e);
  // The end is passed on first and the flag is cleared after it, so the next drag is decided
  // afresh.
  EXPECT_FALSE(view_->routeToParent);
  // Each event reaches the nearest ancestor first, Outer before Root, and goes on past the first
  // one that handles it.
  EXPECT_EQ(log_, (std::vector<std::string>{"Outer:maybe", "Root:maybe", "Outer:begin", "Root:begin", "Outer:drag",
                                            "Root:drag", "Outer:end", "Root:end"}));
  EXPECT_FALSE(view_->dragging());
}

TEST_F(ScrollRectExtensionTest, DragAlongItsAxisStaysWithTheView) {
  PointerEventData e = Event({4, 30});
  view_->OnInitializePotentialDrag(e);
  view_->OnBeginDrag(e);
  EXPECT_FALSE(view_->routeToParent);
  EXPECT_TRUE(view_->dragging());
  view_->OnDrag(Event({4, 80}));
  view_->OnEndDrag(Event({4, 80}));
  EXPECT_FALSE(view_->dragging());
  // Only "a drag may start" reaches the ancestors.
  EXPECT_EQ(log_, (std::vector<std::string>{"Outer:maybe", "Root:maybe"}));
}

TEST_F(ScrollRectExtensionTest, WhichDragsAreRouted) {
  struct Case {
    bool horizontal, vertical;
    Vector2 delta;
    bool routed;
  };
  // The larger part of the movement picks the axis, and the drag is routed when the view does not
  // scroll along it. An even movement such as (5, 5) is never routed here, not even with both axes
  // off.
  const Case cases[] = {
      {false, true, {10, 2}, true},  {false, true, {2, 10}, false}, {false, true, {5, 5}, false},
      {true, false, {2, 10}, true},  {true, false, {10, 2}, false}, {true, true, {10, 2}, false},
      {false, false, {10, 2}, true}, {false, false, {5, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.delta.x) + "," + std::to_string(c.delta.y));
    view_->horizontal = c.horizontal;
    view_->vertical = c.vertical;
    // The decision falls at the start of the drag, so the earlier "may start" call is not needed
    // here. The matching end clears it for the next row.
    view_->OnBeginDrag(Event(c.delta));
    EXPECT_EQ(view_->routeToParent, c.routed);
    view_->OnEndDrag(Event(c.delta));
  }
}

TEST_F(ScrollRectExtensionTest, RealSwipesScrollTheListOrReachTheParent) {
  // Screen pixels from the bottom-left: a swipe up scrolls the list.
  Swipe({375, 400}, {380, 700});
  EXPECT_GT(content_->anchoredPosition().y, 100);
  // Counts the begin events alone, because the "maybe" events reach the ancestors for either kind
  // of drag.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "Outer:begin"), 0);

  log_.clear();
  // Taken after the first swipe, whose scrolling must not be counted against the second.
  const Vector2 before = content_->anchoredPosition();
  // The finger goes 400 pixels across and 10 up, so the drag belongs to the parent.
  Swipe({200, 600}, {600, 610});
  EXPECT_EQ(content_->anchoredPosition(), before) << "a sideways swipe does not move the list";
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "Outer:begin"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "Outer:end"), 1);
  // Fewer than the six moves are asked for, which leaves room for those made before the drag is
  // recognised.
  EXPECT_GE(std::count(log_.begin(), log_.end(), "Outer:drag"), 3);
}

}  // namespace
