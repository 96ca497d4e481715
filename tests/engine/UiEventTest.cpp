/*
 * Checks how pointer input travels through the UI tree: which graphic a point hits, which object
 * above it handles the event, and in what order events arrive. Small recorder components append
 * lines such as "Card down" to a shared log, and most checks compare that log with an exact list,
 * so an extra or reordered event fails them. A test builds canvases and images, runs Frame() so
 * that layout and sorting take effect, then asks Top() for a hit or plays touches and mouse
 * states. Changes to canvases, groups and raycasters also need a Frame() before the next hit test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "shell/CustomEventListener.h"
#include "tests/engine/UiTestFixture.h"

using engine::Canvas;
using engine::GameObject;
using engine::PointerEventData;
using engine::TouchPhase;
using engine::Vector2;
using Strings = std::vector<std::string>;

namespace {

// Notes every event it gets as "<object> <event>".
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IScrollHandler {
 public:
  // While this is null the recorder stays silent, because Note checks it. It points at a list the
  // test owns, which must outlive the last event.
  Strings* log = nullptr;
  bool recordDrags = true;
  void Note(const std::string& what) {
    if (log) log->push_back(name() + " " + what);
  }
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  // The count becomes part of the line, so a quick second tap reads "click2".
  void OnPointerClick(const PointerEventData& e) override { Note("click" + std::to_string(e.clickCount)); }
  void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
  void OnPointerExit(const PointerEventData&) override { Note("exit"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("maydrag"); }
  void OnBeginDrag(const PointerEventData&) override { Note("begindrag"); }
  void OnDrag(const PointerEventData&) override {
    if (recordDrags) Note("drag");
  }
  void OnEndDrag(const PointerEventData&) override { Note("enddrag"); }
  void OnScroll(const PointerEventData& e) override { Note("scroll " + std::to_string(int(e.scrollDelta.y))); }
};

// A list that can be dragged, with no press handlers of its own.
class DragRecorder : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  // Written through without a null check, unlike Recorder's log, so set it before a frame can
  // deliver an event here.
  Strings* log = nullptr;
  void OnPointerEnter(const PointerEventData&) override { log->push_back(name() + " enter"); }
  void OnPointerExit(const PointerEventData&) override { log->push_back(name() + " exit"); }
  void OnInitializePotentialDrag(PointerEventData&) override { log->push_back(name() + " maydrag"); }
  void OnBeginDrag(const PointerEventData&) override { log->push_back(name() + " begindrag"); }
  void OnDrag(const PointerEventData&) override { log->push_back(name() + " drag"); }
  void OnEndDrag(const PointerEventData&) override { log->push_back(name() + " enddrag"); }
};

// Receives clicks only.
class ClickOnly : public engine::Component, public engine::IPointerClickHandler {
 public:
  Strings* log = nullptr;
  void OnPointerClick(const PointerEventData&) override { log->push_back(name() + " click"); }
};

// GoogleTest builds a new fixture for each test, so log_ starts empty. Recorders hold a raw
// pointer to it and share it, which keeps lines from several objects in order of delivery.
class UiEventTest : public uitest::UiTest {
 protected:
  Recorder* Record(GameObject* go) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log_;
    return r;
  }
  // Gives the name of the frontmost hit, or "-" for a miss, so both outcomes compare as plain
  // strings.
  std::string Top(Vector2 at) {
    GameObject* o = ui().Raycast(at);
    return o ? o->name() : "-";
  }
  Strings log_;
};

// MakeImage takes the centre, measured from the parent's lower-left corner, and the size.
// FrontPanel at (250, 250) with size 200 covers 150..350, so Child at (150, 150) is centred on
// (300, 300) and covers 275..325. BackPanel covers 100..300 and Ghost 70..130.
TEST_F(UiEventTest, RaycastsGoFrontToBackAndSkipWhatDoesNotBlock) {
  Canvas* back = MakeCanvas("Back", 0);
  Canvas* front = MakeCanvas("Front", 5);
  MakeImage("BackPanel", back->gameObject(), {200, 200}, {200, 200});
  auto* frontPanel = MakeImage("FrontPanel", front->gameObject(), {250, 250}, {200, 200});
  auto* child = MakeImage("Child", frontPanel->gameObject(), {150, 150}, {50, 50});  // at (300, 300)
  auto* ghost = MakeImage("Ghost", front->gameObject(), {100, 100}, {60, 60});
  ghost->raycastTarget = false;
  Canvas* hud = MakeCanvas("Hud", 9, false);  // no raycaster: drawn, never hit
  MakeImage("HudPanel", hud->gameObject(), {200, 200}, {400, 400});
  Frame();

  EXPECT_EQ(Top({300, 300}), "Child");  // children are drawn after, so hit before, parents
  EXPECT_EQ(Top({250, 250}), "FrontPanel");
  EXPECT_EQ(Top({120, 120}), "BackPanel");  // only the back canvas reaches there
  EXPECT_EQ(Top({100, 100}), "BackPanel");  // through the graphic that is no target
  EXPECT_EQ(Top({600, 600}), "-");
  // (300, 300) is exactly BackPanel's upper-right corner, so the third hit also shows that a point
  // on the edge counts as inside. The list runs front to back, which puts BackPanel last.
  std::vector<engine::Graphic*> all = ui().RaycastAll({300, 300});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2]->name(), "BackPanel");

  // Sorting order decides across canvases, not creation order.
  front->sortingOrder = -1;
  Frame();
  EXPECT_EQ(Top({250, 250}), "BackPanel");
  front->sortingOrder = 5;

  // A group that does not block lets pointers through to what is behind.
  auto* group = frontPanel->gameObject()->AddComponent<engine::CanvasGroup>();
  // The group sits on FrontPanel, yet Child lets the point through too: the setting covers the
  // objects below it.
  group->blocksRaycasts = false;
  Frame();
  EXPECT_EQ(Top({250, 250}), "BackPanel");
  EXPECT_EQ(Top({300, 300}), "BackPanel");
  group->blocksRaycasts = true;
  group->alpha = 0;  // invisible still blocks
  Frame();
  EXPECT_EQ(Top({250, 250}), "FrontPanel");

  // Inactive objects are neither drawn nor hit.
  frontPanel->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(Top({300, 300}), "BackPanel");
  frontPanel->gameObject()->SetActive(true);

  // A mask clips hits as well as drawing.
  frontPanel->gameObject()->AddComponent<engine::RectMask>();
  // Child is now centred on (350, 350) and covers 325..375, while the mask ends at 350. (335, 335)
  // lies in both. (365, 365) lies in Child alone, and BackPanel ends at 300, so nothing is left to
  // hit there.
  child->rectTransform()->SetAnchoredPosition({200, 200});  // across the panel's corner
  Frame();
  EXPECT_EQ(Top({335, 335}), "Child");
  EXPECT_EQ(Top({365, 365}), "-");
}

// Popup covers x 100..300 and Other 150..350, so (200, 200) lies in both and canvas order decides.
// Canvas A with order 0 loses to B with 3, until the nested canvas gives Popup an order of 7.
TEST_F(UiEventTest, NestedCanvasWithOwnSortingIsHitInItsOwnPlace) {
  Canvas* a = MakeCanvas("A", 0);
  Canvas* b = MakeCanvas("B", 3);
  auto* popup = MakeImage("Popup", a->gameObject(), {200, 200}, {200, 200});
  MakeImage("Other", b->gameObject(), {250, 200}, {200, 200});
  Frame();
  EXPECT_EQ(Top({200, 200}), "Other");
  auto* nested = popup->gameObject()->AddComponent<Canvas>();
  nested->overrideSorting = true;
  nested->sortingOrder = 7;
  Frame();
  EXPECT_EQ(Top({200, 200}), "Popup");
  // The drawing follows the same order: Other first, then the nested popup.
  const auto& quads = renderer().drawnQuads();
  ASSERT_EQ(quads.size(), 2u);
  // Popup's left edge is at 100 and Other's at 150, so x alone tells which one was drawn last.
  EXPECT_FLOAT_EQ(quads[1].x, 100);
}

// Page fills the same 0..400 square as Backdrop, so positions inside it equal screen positions:
// Panel covers 50..150 and Badge 250..350. Page has no image of its own, which leaves three quads
// to count.
TEST_F(UiEventTest, ADisabledCanvasHidesItsWholeTreeFromDrawingAndHits) {
  // A screen root with a backdrop, and a covering page: a nested canvas holding a panel
  // and, deeper, a badge that sorts on its own.
  Canvas* screen = MakeCanvas("Screen", 0);
  MakeImage("Backdrop", screen->gameObject(), {200, 200}, {400, 400});
  auto* page = MakeRect("Page", screen->gameObject(), {200, 200}, {400, 400});
  auto* pageCanvas = page->gameObject()->AddComponent<Canvas>();
  MakeImage("Panel", page->gameObject(), {100, 100}, {100, 100});
  auto* badge = MakeImage("Badge", page->gameObject(), {300, 300}, {100, 100});
  auto* badgeCanvas = badge->gameObject()->AddComponent<Canvas>();
  badgeCanvas->overrideSorting = true;
  badgeCanvas->sortingOrder = 4;
  Frame();
  EXPECT_EQ(Top({100, 100}), "Panel");
  EXPECT_EQ(Top({300, 300}), "Badge");
  EXPECT_EQ(renderer().drawnQuads().size(), 3u);

  // Switching off the page's canvas alone hides the page and its own-sorting badge.
  pageCanvas->SetEnabled(false);
  Frame();
  EXPECT_EQ(Top({100, 100}), "Backdrop");
  EXPECT_EQ(Top({300, 300}), "Backdrop");
  EXPECT_EQ(renderer().drawnQuads().size(), 1u);
  pageCanvas->SetEnabled(true);
  Frame();
  EXPECT_EQ(Top({300, 300}), "Badge");
  EXPECT_EQ(renderer().drawnQuads().size(), 3u);

  // A disabled root takes the canvases below it along instead of leaving them as roots.
  screen->SetEnabled(false);
  Frame();
  EXPECT_EQ(Top({300, 300}), "-");
  EXPECT_TRUE(renderer().drawnQuads().empty());
}

TEST_F(UiEventTest, ADisabledRaycasterKeepsItsCanvasFromTouchesUnderAnEnabledOne) {
  Canvas* screen = MakeCanvas("Screen", 0);
  auto* left = MakeImage("Left", screen->gameObject(), {100, 100}, {100, 100});
  auto* leftCanvas = left->gameObject()->AddComponent<Canvas>();
  auto* leftRaycaster = left->gameObject()->AddComponent<engine::GraphicRaycaster>();
  MakeImage("LeftChild", left->gameObject(), {50, 50}, {20, 20});
  // No raycaster of its own: the screen's one reaches it.
  auto* right = MakeImage("Right", screen->gameObject(), {300, 100}, {100, 100});
  right->gameObject()->AddComponent<Canvas>();
  Frame();
  EXPECT_EQ(Top({100, 100}), "LeftChild");
  EXPECT_EQ(Top({300, 100}), "Right");

  // A disabled raycaster is not the same as none. Right has none and is reached through the
  // screen's, but Left's disabled one takes Left and LeftChild out of hit tests. Nothing lies
  // behind them, so both points give "-".
  leftRaycaster->SetEnabled(false);
  Frame();
  EXPECT_EQ(Top({100, 100}), "-");
  EXPECT_EQ(Top({80, 80}), "-");
  EXPECT_EQ(Top({300, 100}), "Right");
  EXPECT_EQ(renderer().drawnQuads().size(), 3u) << "still drawn";
  EXPECT_TRUE(leftCanvas->enabled());
  leftRaycaster->SetEnabled(true);
  Frame();
  EXPECT_EQ(Top({80, 80}), "Left");
}

// List's lower-left corner is (75, 267), so Item at (300, 400) inside it is centred on (375, 667),
// where the gestures start. Item handles clicks while List handles hover and drags, so the log
// shows which of the two received an event.
TEST_F(UiEventTest, TapClicksAndADragPastTheThresholdDoesNot) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* list = MakeImage("List", canvas->gameObject(), {375, 667}, {600, 800});
  auto* item = MakeImage("Item", list->gameObject(), {300, 400}, {200, 100});  // centred on the list
  list->gameObject()->AddComponent<DragRecorder>()->log = &log_;
  auto* click = item->gameObject()->AddComponent<ClickOnly>();
  click->log = &log_;
  Frame();
  float threshold = ui().eventSystem().dragThresholdPixels();
  ASSERT_GE(threshold, 10.0f);

  // Moving less than the threshold is still a tap; the press goes to the click handler.
  Swipe({375, 667}, {375 + threshold - 1, 667}, 3);
  EXPECT_EQ(log_, (Strings{"List enter", "List maydrag", "Item click", "List exit"}));
  log_.clear();

  // Past the threshold: the drag goes to the list, the item gets no click.
  Swipe({375, 667}, {375, 667 + threshold * 3}, 3);
  EXPECT_EQ(log_, (Strings{"List enter", "List maydrag", "List begindrag", "List drag", "List drag", "List drag",
                           "List enddrag", "List exit"}));
  log_.clear();

  // A cancelled touch never clicks.
  Finger(0, TouchPhase::Began, {375, 667});
  // The log is read with no Frame() in between, so Finger must have processed the touch when it
  // returns. No drag had begun, so no "enddrag" is due.
  Finger(0, TouchPhase::Canceled, {375, 667});
  EXPECT_EQ(log_, (Strings{"List enter", "List maydrag", "List exit"}));
}

// Icon's lower-left corner is (275, 275) and Badge sits 25 further in, so a tap at (300, 300)
// lands on Badge. Handlers are added to Card alone, and the events climb to it.
TEST_F(UiEventTest, EventsBubbleToTheFirstHandlerAbove) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* card = MakeImage("Card", canvas->gameObject(), {300, 300}, {200, 200});
  auto* icon = MakeImage("Icon", card->gameObject(), {100, 100}, {50, 50});
  MakeImage("Badge", icon->gameObject(), {25, 25}, {20, 20});
  Record(card->gameObject());
  // The listener shares Card with the Recorder and both get down, up and click, so one handler
  // does not use up an event for its neighbours. The callbacks receive Card, where the listener
  // sits, not the Badge that was hit.
  auto* listener = CustomEventListener::Get(card->gameObject());
  Strings relayed;
  listener->onDown = [&](GameObject* o) { relayed.push_back("down " + o->name()); };
  listener->onClick = [&](GameObject* o) { relayed.push_back("click " + o->name()); };
  listener->onUp = [&](GameObject* o) { relayed.push_back("up " + o->name()); };
  Frame();

  Tap({300, 300});  // on the badge, two levels below the card
  EXPECT_EQ(log_, (Strings{"Card enter", "Card down", "Card maydrag", "Card up", "Card click1", "Card exit"}));
  EXPECT_EQ(relayed, (Strings{"down Card", "up Card", "click Card"}));
  // A second tap soon after counts as a double tap.
  log_.clear();
  Tap({300, 300});
  EXPECT_NE(std::find(log_.begin(), log_.end(), "Card click2"), log_.end());
}

// Outer covers 200..400 and Inner 275..325. Moving onto Inner brings no exit for Outer, since the
// pointer is still within Outer's tree, and moving back to (230, 300) brings Inner's exit but no
// second enter for Outer.
TEST_F(UiEventTest, EnterAndExitFollowTheMouse) {
  engine().input().mousePresent = true;
  Canvas* canvas = MakeCanvas("Canvas");
  auto* outer = MakeImage("Outer", canvas->gameObject(), {300, 300}, {200, 200});
  auto* inner = MakeImage("Inner", outer->gameObject(), {100, 100}, {50, 50});
  auto* side = MakeImage("Side", canvas->gameObject(), {600, 300}, {100, 100});
  Record(outer->gameObject());
  Record(inner->gameObject())->recordDrags = false;
  Record(side->gameObject());
  auto mouse = [&](Vector2 at, bool held = false) {
    engine().input().SetMouse(at, held);
    Frame();
  };
  mouse({20, 20});
  mouse({220, 300});
  mouse({300, 300});
  mouse({230, 300});
  mouse({600, 300});
  mouse({20, 20});
  EXPECT_EQ(log_, (Strings{"Outer enter", "Inner enter", "Inner exit", "Outer exit", "Side enter", "Side exit"}));
  log_.clear();
  // The mouse button presses and clicks like a finger.
  mouse({600, 300});
  // The mouse already hovers over Side, so the press adds no enter. It stays there after the
  // release, so no exit follows, unlike a finger that lifts.
  mouse({600, 300}, true);
  mouse({600, 300});
  EXPECT_EQ(log_, (Strings{"Side enter", "Side down", "Side maydrag", "Side up", "Side click1"}));
}

TEST_F(UiEventTest, PointerOverUiAnswersPerFingerAndForTheMouse) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* panel = MakeImage("Panel", canvas->gameObject(), {375, 200}, {750, 400});
  MakeImage("Label", canvas->gameObject(), {375, 1000}, {300, 80})->raycastTarget = false;
  Frame();
  engine::Touch onPanel, offPanel, onLabel;
  onPanel.fingerId = 1;
  onPanel.position = {100, 100};
  offPanel.fingerId = 2;
  offPanel.position = {100, 700};
  onLabel.fingerId = 3;
  onLabel.position = {375, 1000};
  Touches({onPanel, offPanel, onLabel});
  EXPECT_TRUE(engine::Input::IsPointerOverUI(1));
  EXPECT_FALSE(engine::Input::IsPointerOverUI(2));
  EXPECT_FALSE(engine::Input::IsPointerOverUI(3));  // not a raycast target
  EXPECT_FALSE(engine::Input::IsPointerOverUI(4));  // no such finger
  engine().input().mousePresent = true;
  engine().input().SetMouse({700, 50}, false);
  // The id -1 asks about the mouse. No Frame() follows SetMouse, so the answer must come from the
  // present position and not from the last frame: Panel covers y 0..400, which includes 50 but not
  // 500.
  EXPECT_TRUE(engine::Input::IsPointerOverUI(-1));
  engine().input().SetMouse({700, 500}, false);
  EXPECT_FALSE(engine::Input::IsPointerOverUI(-1));
  panel->gameObject()->SetActive(false);
  Frame();
  EXPECT_FALSE(engine::Input::IsPointerOverUI(1));
}

TEST_F(UiEventTest, ButtonClicksWhenInteractableAndTintsWhilePressed) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* image = MakeImage("Button", canvas->gameObject(), {375, 667}, {300, 100});
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  // Without a fade the tint reaches its target at once, so the colours can be compared right after
  // each touch.
  button->colors.fadeDuration = 0;
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frame();
  Finger(0, TouchPhase::Began, {375, 667});
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(image->currentTint(), button->colors.pressedColor);
  Finger(0, TouchPhase::Ended, {375, 667});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->currentTint(), button->colors.normalColor);

  button->interactable = false;
  Tap({375, 667});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->currentTint(), button->colors.disabledColor);
  button->interactable = true;
  // The group sits on the canvas above the button, and its flag reaches down. The button's own
  // flag is true again, yet the tap is ignored: a click needs both.
  auto* group = canvas->gameObject()->AddComponent<engine::CanvasGroup>();
  group->interactable = false;
  Tap({375, 667});
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  Tap({375, 667});
  EXPECT_EQ(clicks, 2);
}

// Row is centred on (175 + 200, 467 + 200), right under the mouse, but has no scroll handler, so
// the event climbs to View. A single Frame() gives the enter first and then the scroll.
TEST_F(UiEventTest, WheelScrollsWhatIsUnderTheMouse) {
  engine().input().mousePresent = true;
  Canvas* canvas = MakeCanvas("Canvas");
  auto* view = MakeImage("View", canvas->gameObject(), {375, 667}, {400, 400});
  MakeImage("Row", view->gameObject(), {200, 200}, {400, 50});
  Record(view->gameObject())->recordDrags = false;
  engine().input().SetMouse({375, 667}, false);
  engine().input().SetScroll({0, 3});
  Frame();
  EXPECT_EQ(log_, (Strings{"View enter", "View scroll 3"}));
}

}  // namespace
