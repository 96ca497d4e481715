// The bubble-wrap game: the hexagonal sheet, swelling and popping under fingers, the
// pop sound, restart and back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "play/HexBubble.h"
#include "play/HexCell.h"
#include "play/HexGrid.h"
#include "play/HexMetrics.h"
#include "play/PlayHooks.h"
#include "shell/WindowManagerV2.h"
#include "tests/engine/UiTestFixture.h"

using engine::GameObject;
using engine::RectTransform;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

// Opens the bubble window in a running engine, presses bubbles with simulated fingers and checks
// their popped state, their scale and the recorded pop sounds. The setup clears the hooks and
// windows, installs the recording backend, shows the view, finds its input handler and its grid,
// and runs one frame, after which the grid must hold 200 cells. Touches reach the handler, which
// times each pressed cell under the cell's name and pops it once the hold passes the limit. The
// sound count keeps a cursor, so each reading covers only the time since the last one.
class BubbleWrapTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    PlayHooks::Instance().Reset();
    WindowManagerV2::ResetForTesting();
    // The same size as the fixture's screen.
    WindowManagerV2::SetDesignResolution({750, 1334});
    rec = engine::AudioSystem::Install(engine(), engine::AudioSystem::Backend::Recording)->recording();
    view = WindowManagerV2::ShowView("BubbleHex", WindowManagerV2::NormalWindowDistance);
    ASSERT_TRUE(view);
    bubble = view->GetComponentInChildren<HexBubble>();
    grid = view->GetComponentInChildren<HexGrid>();
    ASSERT_TRUE(bubble && grid);
    SlimeData record;
    record.metaId = "bubble";
    record.sound = "bubble";
    // The record is given before the first frame, so the handler has its sound name when input
    // starts.
    bubble->SetModel(record);
    Frame();
    ASSERT_EQ(grid->cells.size(), 200u);
  }
  void TearDown() override {
    // The window goes first, while the engine that holds its objects still exists.
    WindowManagerV2::ResetForTesting();
    PlayHooks::Instance().Reset();
    UiTest::TearDown();
  }

  GameObject* Cell(int index) const { return grid->cells[size_t(index)]->gameObject(); }
  // The middle of the cell's picture, used directly as a touch position.
  Vector2 At(int index) const { return RectTransform::Of(Cell(index)->FindChild("Img"))->worldRect().center(); }
  bool Popped(int index) const { return grid->cells[size_t(index)]->IsPopped(); }
  float Scale(int index) const { return Cell(index)->transform()->localScale.x; }
  // Hides the base fixture's function of the same name: this one only builds a touch and runs no
  // frame, so the caller can combine several fingers in one frame.
  static engine::Touch Finger(int id, TouchPhase phase, Vector2 at) {
    engine::Touch t;
    t.fingerId = id;
    t.phase = phase;
    t.position = at;
    return t;
  }
  // Frames of 1/60 s with these fingers resting where they are.
  void Hold(std::vector<engine::Touch> fingers, int frames) {
    // The list is a copy, so the caller's touches keep their own phase.
    for (auto& f : fingers) f.phase = TouchPhase::Stationary;
    for (int i = 0; i < frames; ++i) Touches(fingers);
  }
  int Pops() {
    int n = 0;
    // Matching the start of the name accepts either random suffix and leaves out the slide clips,
    // which begin with "bubble_2".
    for (size_t i = seen_; i < rec->events().size(); ++i)
      if (rec->events()[i].what == "play" && rec->events()[i].clip.rfind("bubble_1", 0) == 0) ++n;
    seen_ = rec->events().size();
    return n;
  }

  engine::RecordingBackend* rec = nullptr;
  GameObject* view = nullptr;
  HexBubble* bubble = nullptr;
  HexGrid* grid = nullptr;

 private:
  size_t seen_ = 0;
};

// Cells in the middle of the sheet: 64 and 65 are neighbours in a row.
constexpr int kA = 64, kB = 65, kC = 107;

TEST_F(BubbleWrapTest, SheetIsHexagonallyPackedWithLaterCellsDrawnBelow) {
  struct Case {
    int index;
    float x, y;
  };
  const float col = HexMetrics::columnSpacing, row = HexMetrics::rowSpacing;
  EXPECT_FLOAT_EQ(col, 2 * HexMetrics::innerRadius);
  EXPECT_FLOAT_EQ(row, 1.5f * HexMetrics::outerRadius);
  // Ten cells to a row, with odd rows shifted by half a column. Index 13 is row 1, column 3: x is
  // 3.5 columns, 375.855, and y is one row, 93. Index 39 is row 3, column 9, so 9.5 columns and 3
  // * 93 = 279.
  for (Case c : {Case{13, 375.855f, 93}, Case{0, 0, 0}, Case{20, 0, 186}, Case{39, 9.5f * col, 279},
                 Case{199, 9.5f * col, 19 * row}}) {
    SCOPED_TRACE(c.index);
    GameObject* cell = Cell(c.index);
    EXPECT_EQ(cell->name(), "Cell_" + std::to_string(c.index));
    EXPECT_EQ(cell->parent(), grid->gameObject());
    EXPECT_NEAR(cell->transform()->localPosition.x, c.x, 1e-3);
    EXPECT_NEAR(cell->transform()->localPosition.y, c.y, 1e-3);
    EXPECT_EQ(cell->transform()->localPosition.z, 0);
  }
  // Each new cell went to place 1: the first stays first, the last is right after it.
  EXPECT_EQ(grid->gameObject()->GetChild(0)->name(), "Cell_0");
  EXPECT_EQ(grid->gameObject()->GetChild(1)->name(), "Cell_199");
  // Each insertion at place 1 pushes the earlier cells back, so the order is 0, 199, 198 and so on
  // down to 1.
  EXPECT_EQ(grid->gameObject()->GetChild(199)->name(), "Cell_1");
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(grid->cells[size_t(i)]->Img()) << i;
    ASSERT_TRUE(grid->cells[size_t(i)]->Img()->sprite) << i;
    EXPECT_FALSE(Popped(i)) << i;
  }
  // The pictures: four intact ones, and four popped ones that name "pressed".
  auto among = [](const auto& pictures, const std::shared_ptr<engine::Sprite>& s) {
    for (const auto& [name, picture] : pictures)
      if (picture == s) return true;
    return false;
  };
  ASSERT_EQ(grid->bubbleSp.size(), 4u);
  ASSERT_EQ(grid->breakBubbleSp.size(), 4u);
  // The picture is drawn at random, so one call would prove little; 40 calls give each picture a
  // good chance to appear.
  for (int i = 0; i < 40; ++i) {
    auto intact = grid->RandomImage(true), popped = grid->RandomImage(false);
    ASSERT_TRUE(intact && popped);
    EXPECT_TRUE(among(grid->bubbleSp, intact));
    EXPECT_TRUE(among(grid->breakBubbleSp, popped));
    EXPECT_EQ(intact->name.find("pressed"), std::string::npos) << intact->name;
    EXPECT_NE(popped->name.find("pressed"), std::string::npos) << popped->name;
  }
}

TEST_F(BubbleWrapTest, ABubbleHeldExactlyPointSevenSecondsStaysAndJustLongerPops) {
  // The clock is set by hand so that the held time is exactly 0.7 s.
  engine().input().SetTouches({Finger(0, TouchPhase::Began, At(kA))});
  // Starting at 0 makes the held time equal to the clock, with no rounding from a subtraction. The
  // handler is called directly because a whole frame would move the clock.
  engine().time().time = 0;
  bubble->HandleInput();
  ASSERT_EQ(bubble->TouchObjDic.count(Cell(kA)->name()), 1u);
  EXPECT_EQ(bubble->TouchObjDic.at(Cell(kA)->name()).startTime, 0);
  engine().input().SetTouches({Finger(0, TouchPhase::Stationary, At(kA))});
  engine().time().time = HexBubble::kPopSeconds;
  bubble->HandleInput();
  // Exactly at the limit the bubble stays: the comparison is strict.
  EXPECT_FALSE(Popped(kA));
  EXPECT_EQ(Pops(), 0);
  // The smallest double above the limit, so even the least excess must pop the bubble.
  engine().time().time = std::nextafter(HexBubble::kPopSeconds, 1.0);
  bubble->HandleInput();
  EXPECT_TRUE(Popped(kA));
  EXPECT_EQ(Pops(), 1);
  // A popped cell leaves the table, so its timer cannot fire again.
  EXPECT_EQ(bubble->TouchObjDic.count(Cell(kA)->name()), 0u);
}

TEST_F(BubbleWrapTest, AHintSaysHowToPlayThenGoesAway) {
  GameObject* hint = view->FindChild("Panel/Hint");
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->activeInHierarchy());
  auto* text = hint->GetComponentInChildren<engine::Text>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "Hold a bubble to pop it");
  // No touch is fed here, so the hint has to disappear by itself.
  engine().RunFor(6);
  EXPECT_FALSE(hint->activeInHierarchy()) << "it must not keep covering the bottom row";
}

TEST_F(BubbleWrapTest, AFingerLiftedPastPointSevenSecondsPopsItsBubbleOnThatFrame) {
  // The frame a finger lifts or is cancelled still lists it: the bubble under it counts.
  for (TouchPhase last : {TouchPhase::Ended, TouchPhase::Canceled}) {
    SCOPED_TRACE(engine::TouchPhaseName(last));
    // The first round leaves this bubble popped; making it intact and running a frame without
    // fingers gives the second round the same start.
    grid->ResetBubble();
    Idle(1);
    engine().input().SetTouches({Finger(0, TouchPhase::Began, At(kA))});
    engine().time().time = 10;
    bubble->HandleInput();
    EXPECT_FALSE(Popped(kA));
    engine().input().SetTouches({Finger(0, last, At(kA))});
    // The extra 0.01 s keeps the result clear of rounding, since 10 + 0.7 - 10 need not be exactly
    // 0.7.
    engine().time().time = 10 + HexBubble::kPopSeconds + 0.01;
    bubble->HandleInput();
    EXPECT_TRUE(Popped(kA));
    EXPECT_EQ(Pops(), 1);
  }
}

TEST_F(BubbleWrapTest, TwoFingersPopTheirBubblesIndependently) {
  engine::Touch a = Finger(0, TouchPhase::Began, At(kA));
  Touches({a});
  Hold({a}, 18);  // 0.3 s
  engine::Touch b = Finger(1, TouchPhase::Began, At(kC));
  a.phase = TouchPhase::Stationary;
  Touches({a, b});
  EXPECT_GT(Scale(kA), 1.05f);  // swelling
  Hold({a, b}, 26);             // 0.75 s on the first, 0.45 s on the second
  EXPECT_TRUE(Popped(kA));
  EXPECT_FALSE(Popped(kC));
  EXPECT_EQ(Pops(), 1);
  // The second finger has now rested 26 + 18 = 44 frames, about 0.733 s, past its own limit. One
  // shared timer would have popped both bubbles together.
  Hold({a, b}, 18);
  EXPECT_TRUE(Popped(kC));
  EXPECT_EQ(Pops(), 1);
  // A popped bubble under a finger neither swells nor pops again, and both have shrunk.
  Hold({a, b}, 60);
  // A full second passed with both fingers still down, long enough for another pop if the timers
  // had started again.
  EXPECT_EQ(Pops(), 0);
  EXPECT_FLOAT_EQ(Scale(kA), 1);
  EXPECT_FLOAT_EQ(Scale(kC), 1);
  EXPECT_FALSE(Popped(kB));
}

TEST_F(BubbleWrapTest, SlidingToAnotherBubbleRestartsTheTimer) {
  engine::Touch f = Finger(0, TouchPhase::Began, At(kA));
  Touches({f});
  Hold({f}, 30);  // 0.5 s
  f.phase = TouchPhase::Moved;
  f.position = At(kB);
  Touches({f});
  Hold({f}, 30);  // a whole second under the finger, half of it on each bubble
  EXPECT_FALSE(Popped(kA));
  EXPECT_FALSE(Popped(kB));
  EXPECT_FLOAT_EQ(Scale(kA), 1);  // shrunk back after the finger left
  EXPECT_EQ(bubble->TouchObjDic.count(Cell(kA)->name()), 0u);
  // 30 + 14 = 44 frames on the second bubble, about 0.733 s, so it pops by its own time.
  Hold({f}, 14);
  EXPECT_TRUE(Popped(kB));
  EXPECT_FALSE(Popped(kA));
  EXPECT_EQ(Pops(), 1);
}

TEST_F(BubbleWrapTest, LiftingEarlyShrinksTheBubbleBackIntact) {
  engine::Touch f = Finger(0, TouchPhase::Began, At(kA));
  Touches({f});
  Hold({f}, 30);
  float swollen = Scale(kA);
  EXPECT_GT(swollen, 1.1f);
  // After half a second the swelling is under way but has not reached its full size.
  EXPECT_LT(swollen, HexBubble::kSwellScale);
  f.phase = TouchPhase::Ended;
  Touches({f});
  EXPECT_FALSE(Popped(kA));
  // The frame of the lift still lists the finger, so the entry goes only on the next one.
  Idle(1);
  EXPECT_TRUE(bubble->TouchObjDic.empty());
  Idle(6);  // 0.1 s and the frame that applies it
  EXPECT_FLOAT_EQ(Scale(kA), 1);
  EXPECT_FALSE(Popped(kA));
  // Another second without fingers: a timer left behind would pop the bubble here.
  Idle(60);
  EXPECT_FALSE(Popped(kA));
  EXPECT_EQ(Pops(), 0);

  // A touch outside every bubble finds nothing.
  Touches({Finger(0, TouchPhase::Began, {375, 1300})});
  EXPECT_TRUE(bubble->TouchObjDic.empty());
  EXPECT_TRUE(bubble->TouchNames.empty());
}

TEST_F(BubbleWrapTest, RestartMakesEveryBubbleIntactAndKeepsPressedOnesTiming) {
  for (int index : {kA, kC}) {
    engine::Touch f = Finger(0, TouchPhase::Began, At(index));
    Touches({f});
    // 45 frames are 0.75 s, enough to pop each bubble in turn.
    Hold({f}, 45);
    f.phase = TouchPhase::Ended;
    Touches({f});
  }
  ASSERT_TRUE(Popped(kA) && Popped(kC));
  // Drops the two pops above from the count, so the last check sees only the one after the
  // restart.
  Pops();
  engine::Touch f = Finger(0, TouchPhase::Began, At(kB));
  Touches({f});
  Hold({f}, 24);  // 0.4 s
  double started = bubble->TouchObjDic.at(Cell(kB)->name()).startTime;

  // The restart button is tapped with a second finger.
  GameObject* restart = view->FindChild("Panel/Restart");
  ASSERT_TRUE(restart);
  Vector2 button = RectTransform::Of(restart)->worldRect().center();
  f.phase = TouchPhase::Stationary;
  // The first finger stays in the list for both frames; leaving it out would count as lifting it
  // and end its timing.
  Touches({f, Finger(1, TouchPhase::Began, button)});
  Touches({f, Finger(1, TouchPhase::Ended, button)});
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(Popped(i)) << i;
  // The restart changes the pictures and not the press times.
  EXPECT_EQ(bubble->TouchObjDic.at(Cell(kB)->name()).startTime, started);
  // 24 + 2 + 18 = 44 frames since the press, about 0.733 s. Had the restart begun the timing anew,
  // this would be too early for a pop.
  Hold({f}, 18);  // past 0.7 s since the press
  EXPECT_TRUE(Popped(kB));
  EXPECT_EQ(Pops(), 1);
}

TEST_F(BubbleWrapTest, BackClosesTheWindowAndEndsThePlay) {
  Tap(RectTransform::Of(grid->m_backButton->gameObject())->worldRect().center());
  std::vector<std::string> calls;
  // Other recorded calls, such as those for sounds, are left out, so only the order of these two
  // matters.
  for (const auto& c : PlayHooks::Instance().recorded())
    if (c.what == "StartPlay" || c.what == "CloseView") calls.push_back(c.what + " " + c.arg);
  EXPECT_EQ(calls, (std::vector<std::string>{"CloseView 10", "StartPlay 1"}));
}

}  // namespace
