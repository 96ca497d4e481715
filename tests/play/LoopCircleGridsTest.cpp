// The selection wheel: building the ring, dragging it endlessly, snapping, tapping
// and centring.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Template.h"
#include "play/IWheelCell.h"
#include "play/LoopCircleGridsCounterClockwise.h"
#include "tests/engine/UiTestFixture.h"

using engine::RectTransform;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

// A cell that remembers what the wheel told it.
class RecordingCell : public engine::Component, public IWheelCell {
 public:
  int binds = 0;
  int tags = 0;
  int chosen = 0;
  // One entry per call, in order, so a test can check both the value sent and that no extra call
  // was made.
  std::vector<bool> selections;

  void bindModel(const SlimeData& model, int index) override {
    slimeModel = model;
    cellIndex = index;
    ++binds;
  }
  void refreashTag(const SlimeData&) override { ++tags; }
  void OnSelectChange(bool selected) override { selections.push_back(selected); }
  void ChangeChooseState() override { ++chosen; }
};

// Builds n entries whose metaId is "s" plus their index, so a cell's model can be checked against
// the index it was bound with.
std::vector<SlimeData> Catalog(int n) {
  std::vector<SlimeData> out(n);
  for (int i = 0; i < n; ++i) out[i].metaId = "s" + std::to_string(i);
  return out;
}

// Ring centre on the screen.
const Vector2 kCentre(375, 300);

// The wheel covers the screen so every press and drag reaches it.
class LoopCircleGridsTest : public uitest::UiTest {
 protected:

  // The cell type is registered before a template that names it is handed to the wheel.
  void SetUp() override {
    UiTest::SetUp();
    engine().registry().Register<RecordingCell>("RecordingCell");
    auto tmpl = std::make_shared<engine::Template>();
    tmpl->path = "Tests/WheelCell";
    // The root has no size and only carries the rotation. At a cell angle of -18 its Content
    // offset (-90, 280) turns to about (1, 294), which is straight above the ring centre.
    tmpl->root = nlohmann::json::parse(R"({"name": "Cell",
      "components": [{"type": "RectTransform", "sizeDelta": [0, 0]}, {"type": "RecordingCell"}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "sizeDelta": [100, 100],
                                                       "anchoredPosition": [-90, 280]}]}]})");
    auto* canvas = MakeCanvas("Canvas");
    RectTransform* area = RectTransform::Create("Wheel", canvas->gameObject());
    area->FillParent();
    area->gameObject()->AddComponent<engine::UiImage>()->color = {1, 1, 1, 0};
    viewport = MakeRect("Viewport", area->gameObject(), kCentre, {600, 600});
    wheel = area->gameObject()->AddComponent<LoopCircleGridsCounterClockwise>();
    wheel->Viewport = viewport;
    wheel->CellTemplate = tmpl;
    wheel->StartAngle = -90;
    wheel->AngleStep = {0, 0, 36};
    // With 36 degree steps this gives nine slots at -90, -54, -18 and so on up to 198, leaving the
    // arc from 234 to 270 free.
    wheel->EndAngle = -90 + 8 * 36;
    // Fewer than the nine cells, so dragging is enabled unless a test changes it.
    wheel->CellCountPerPage = 5;
    Frame();
  }

  std::vector<int> Indexes() const {
    std::vector<int> out;
    for (auto& c : wheel->Cells) out.push_back(Cell(c.get())->cellIndex);
    return out;
  }
  static RecordingCell* Cell(RectTransform* cell) { return cell->gameObject()->GetComponent<RecordingCell>(); }
  RecordingCell* Cell(int k) const { return Cell(wheel->Cells[k].get()); }
  // Normalised into one turn beginning at StartAngle, [-90, 270) in this setup, so angles that
  // differ by whole turns compare equal.
  float Angle(RectTransform* cell) const { return wheel->ClampAngle(LoopCircleGridsCounterClockwise::CellAngle(cell)); }
  float Angle(int k) const { return Angle(wheel->Cells[k].get()); }
  // The cell standing at `angle` (normalised), or null.
  RectTransform* CellAt(float angle) const {
    // The wanted angle is normalised the same way, so asking for -126 finds a cell standing at
    // 234.
    for (auto& c : wheel->Cells)
      if (std::abs(Angle(c.get()) - wheel->ClampAngle(angle)) < 0.01f) return c.get();
    return nullptr;
  }
  // A screen point `radius` from the centre at pointer angle `degrees` (from +x).
  static Vector2 OnCircle(float degrees, float radius = 250) {
    // An angle of 90 gives the point (375, 550), straight above the centre.
    float r = degrees * 3.14159265f / 180;
    return kCentre + Vector2(std::cos(r), std::sin(r)) * radius;
  }
  // Drags along the circle from pointer angle `from` to `to` in 10 degree moves.
  void ArcDrag(float from, float to) {
    Finger(0, TouchPhase::Began, OnCircle(from));
    int moves = int(std::round(std::abs(to - from) / 10));
    // The last move lands on `to` itself, so the release that follows adds no motion. From 150 to
    // 80 there are seven moves of -10 degrees.
    for (int i = 1; i <= moves; ++i) Finger(0, TouchPhase::Moved, OnCircle(from + (to - from) * i / moves));
    Finger(0, TouchPhase::Ended, OnCircle(to));
  }
  // The ring is in order: consecutive entries (wrapping) one step apart.
  void ExpectConsecutive(int n) const {
    auto idx = Indexes();
    // Written as k + 1 < size because size() - 1 would wrap around for an empty ring.
    for (size_t k = 0; k + 1 < idx.size(); ++k) {
      EXPECT_EQ(idx[k + 1], (idx[k] + 1) % n) << "cell " << k;
      // The 720 keeps fmod's argument positive where the ring wraps: from 234 to -90 the
      // difference is -324, and 396 modulo 360 is 36.
      float gap = std::fmod(Angle(int(k) + 1) - Angle(int(k)) + 720, 360.0f);
      EXPECT_NEAR(gap, 36, 0.01) << "cell " << k;
    }
  }

  RectTransform* viewport = nullptr;
  LoopCircleGridsCounterClockwise* wheel = nullptr;
};

TEST_F(LoopCircleGridsTest, BuildsNineCellsFromTwoBeforeTheSelectedOneAndMarksTheThird) {
  // Entry 0 goes to the third slot, so the ring starts two entries earlier and wraps to 23 and 24
  // of the 25.
  wheel->bindModel(Catalog(25), 0);
  EXPECT_EQ(Indexes(), (std::vector<int>{23, 24, 0, 1, 2, 3, 4, 5, 6}));
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(Angle(k), -90 + 36 * k, 1e-3) << k;
    EXPECT_EQ(Cell(k)->chosen, k == 2 ? 1 : 0) << k;
    EXPECT_EQ(Cell(k)->slimeModel.metaId, "s" + std::to_string(Cell(k)->cellIndex));
    EXPECT_EQ(wheel->Cells[k]->gameObject()->parent(), viewport->gameObject());
    // Every content keeps the fixed world rotation.
    engine::Quaternion q = wheel->CellContents[k]->transform()->rotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(q, engine::FromEuler({90, 0, 0}))), 1, 1e-4) << k;
  }
  // The name carries the catalog index, not the slot number.
  EXPECT_EQ(wheel->Cells[0]->gameObject()->name(), "CellTemplate_23");
  EXPECT_EQ(wheel->Cells[2]->gameObject()->name(), "CellTemplate_0");

  wheel->refreashVisibleCells();
  for (int k = 0; k < 9; ++k) EXPECT_EQ(Cell(k)->tags, 1);
}

TEST_F(LoopCircleGridsTest, DraggingNeedsMoreCellsThanAPageHolds) {
  wheel->bindModel(Catalog(25), 0);
  struct Case {
    int perPage;
    bool canDrag;
  };
  // Nine cells exist, so 9 is the boundary: a page that holds exactly all of them still refuses to
  // drag. The case that turns the ring comes last, so the others start from an untouched one.
  for (Case c : {Case{9, false}, Case{12, false}, Case{8, true}}) {
    SCOPED_TRACE(c.perPage);
    wheel->CellCountPerPage = c.perPage;
    EXPECT_EQ(wheel->CanDrag(), c.canDrag);
    float before = Angle(2);
    int centreBefore = Cell(2)->cellIndex;
    ArcDrag(150, 80);
    Idle(20);
    // The 70 degree drag ends nearest to two whole steps, after which another cell may stand at
    // the same angle. Comparing the angle alone could miss the turn, so the index is checked too.
    bool turned = Angle(2) != before || Cell(2)->cellIndex != centreBefore;
    EXPECT_EQ(turned, c.canDrag);
  }
}

TEST_F(LoopCircleGridsTest, SnapAfterADragTurnsTheNearestCellOntoTheStart) {
  struct Case {
    float past, turn;
  };
  // The steps are 40 degrees, so 20 is the dividing line. At 10 the first cell turns back by 10.
  // At 25 the last cell stands at 320 + 25 = 345, 15 short of the start, so the ring goes on by 15
  // and the first cell ends at 40.
  for (Case c : {Case{10, -10}, Case{25, 15}}) {
    SCOPED_TRACE(c.past);
    wheel->StartAngle = 0;
    wheel->AngleStep = {0, 0, 40};
    wheel->EndAngle = 8 * 40;
    // Both lists run in parallel and are emptied together, so that bindModel lays out a ring with
    // the new angles.
    wheel->Cells.clear();
    wheel->CellContents.clear();
    wheel->bindModel(Catalog(12), 0);
    wheel->SetOffset({0, 0, c.past});
    RectTransform* front = wheel->Cells.front().get();
    wheel->OnEndDrag(engine::PointerEventData{});
    EXPECT_TRUE(wheel->animating());
    EXPECT_NEAR(Angle(front), c.past, 1e-3);  // the first frame is at t = 0
    // Six frames are half of the snap. For the first case the cell has then gone from 10 to 10 -
    // 7.5 = 2.5, for the second from 25 to 36.25.
    for (int i = 0; i < 6; ++i) Frame();
    // Quadratic ease-out: three quarters of the turn after half the time.
    EXPECT_NEAR(Angle(front), c.past + 0.75f * c.turn, 0.01);
    Idle(8);
    EXPECT_FALSE(wheel->animating());
    EXPECT_NEAR(Angle(front), c.past + c.turn, 1e-3);
    // The neighbour keeps its 40 degree distance, which shows that the ring turned as a whole.
    EXPECT_NEAR(Angle(wheel->Cells[1].get()), c.past + c.turn + 40, 1e-3);
  }
}

TEST_F(LoopCircleGridsTest, DraggingFarKeepsShowingConsecutiveEntriesAcrossTheEnd) {
  // Each drag turns the ring by 140 degrees, which snaps to four steps.
  struct Case {
    float from, to;
    int advance;
  };
  // 140 / 36 is about 3.9, so the nearest stop is four steps. Indexes grow with the angle, so
  // turning towards smaller angles brings later entries to the selected slot.
  for (Case c : {Case{160, 10, 4}, Case{10, 160, -4}}) {
    SCOPED_TRACE(c.advance);
    wheel->Cells.clear();
    wheel->CellContents.clear();
    wheel->bindModel(Catalog(12), 0);
    int centre = 0;
    // Going forwards the selected entry runs 4, 8, 0, 4, 8, so the swipes pass the end of the 12
    // entries.
    for (int swipe = 0; swipe < 5; ++swipe) {
      SCOPED_TRACE(swipe);
      ArcDrag(c.from, c.to);
      Idle(20);
      ASSERT_EQ(wheel->Cells.size(), 9u);
      ExpectConsecutive(12);
      // Adding 12 first keeps the remainder from going negative when advance is -4.
      centre = (centre + c.advance + 12) % 12;
      // Looked up by angle, since after a turn the cell in the selected slot need not be the third
      // in the list.
      RectTransform* third = CellAt(-90 + 2 * 36);
      ASSERT_TRUE(third);
      EXPECT_EQ(Cell(third)->cellIndex, centre);
      // The visible arc stays filled: some cell starts at or just below the start.
      EXPECT_TRUE(CellAt(-90) || CellAt(-90 - 36));
    }
  }
}

TEST_F(LoopCircleGridsTest, TapSelectsTheCellOfItsSectorAndTheThirdSlotNeedsNoTurn) {
  wheel->bindModel(Catalog(25), 0);
  std::vector<float> before;
  for (int k = 0; k < 9; ++k) before.push_back(Angle(k));
  Tap(OnCircle(90));  // straight up: the sector [-18, 18) of the third cell
  EXPECT_EQ(wheel->m_selectedCell.get(), wheel->Cells[2].get());
  // Each cell is told exactly once, and only the third is told true.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(Cell(k)->selections, std::vector<bool>{k == 2}) << k;
  EXPECT_FALSE(wheel->animating());
  Idle(5);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(Angle(k), before[k], 1e-3) << k;

  // The 36 degrees the nine cells leave free (from 234 to 270, lower right).
  Tap(OnCircle(90 + 250));
  // A tap in the free arc hits no sector: the selection stays and no cell is notified again.
  EXPECT_EQ(wheel->m_selectedCell.get(), wheel->Cells[2].get());
  EXPECT_EQ(Cell(2)->selections.size(), 1u);
}

TEST_F(LoopCircleGridsTest, CentringTurnsFiveStepsPerSecondUntilTheCellIsThird) {
  wheel->bindModel(Catalog(25), 0);
  RectTransform* fourth = wheel->Cells[3].get();
  // Pointer angle 126 is ring angle 36, inside the sector that begins at the fourth cell's own
  // angle of 18.
  Tap(OnCircle(90 + 36));  // sector [18, 54)
  ASSERT_EQ(wheel->m_selectedCell.get(), fourth);
  EXPECT_TRUE(wheel->animating());
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_NEAR(Angle(fourth), 18 - 18, 0.01);  // 180 degrees per second for 0.1 s
  Idle(10);
  EXPECT_FALSE(wheel->animating());
  EXPECT_NEAR(Angle(fourth), -90 + 2 * 36, 1e-3);
  ExpectConsecutive(25);
  // The fourth cell was bound to entry 1, and that entry has now reached the selected slot.
  EXPECT_EQ(Cell(CellAt(-18))->cellIndex, 1);
}

TEST_F(LoopCircleGridsTest, APressStopsEitherAnimationButOnlyWithThePrimaryButton) {
  wheel->bindModel(Catalog(25), 0);
  for (bool snap : {true, false}) {
    SCOPED_TRACE(snap ? "snap" : "centring");
    if (snap) {
      // Two steps are 72 degrees, so 8 degrees remain to be turned and the snap has something to
      // animate.
      wheel->SetOffset({0, 0, -80});
      wheel->OnEndDrag(engine::PointerEventData{});
    } else {
      Tap(OnCircle(90 + 36));
    }
    Frame();
    // Without a running animation the checks below would prove nothing.
    ASSERT_TRUE(wheel->animating());
    engine::PointerEventData right;
    right.button = 1;
    wheel->OnPointerDown(right);
    EXPECT_TRUE(wheel->animating());
    Finger(0, TouchPhase::Began, OnCircle(90));
    EXPECT_FALSE(wheel->animating());
    float held = Angle(wheel->Cells.front().get());
    RectTransform* front = wheel->Cells.front().get();
    for (int i = 0; i < 5; ++i) Finger(0, TouchPhase::Stationary, OnCircle(90));
    // Exact equality, because a stopped ring must not creep at all while the finger rests.
    EXPECT_EQ(Angle(front), held);
    Finger(0, TouchPhase::Ended, OnCircle(90));  // a tap: centring on the third slot
    Idle(20);
  }
}

TEST_F(LoopCircleGridsTest, AnglesAndNormalising) {
  struct V {
    Vector2 p;
    float angle;
  };
  // The positive x axis gives 360 rather than 0.
  for (V v : {V{{1, 0}, 360}, V{{0, 1}, 90}, V{{-1, 0}, 180}, V{{0, -1}, 270}, V{{1, 1}, 45}, V{{1, -1}, 315}})
    EXPECT_NEAR(LoopCircleGridsCounterClockwise::GetVectorAngle(v.p), v.angle, 1e-3) << v.p.x << "," << v.p.y;
  wheel->StartAngle = -90;
  struct C {
    float in, out;
  };
  // The range includes its start and excludes its end, so 270 becomes -90. For -1000, three turns
  // are added to reach 80.
  for (C c : {C{270, -90}, C{-91, 269}, C{725, 5}, C{-90, -90}, C{-1000, 80}})
    EXPECT_NEAR(wheel->ClampAngle(c.in), c.out, 1e-3) << c.in;
}

}  // namespace
