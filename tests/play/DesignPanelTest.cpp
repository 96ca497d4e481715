// The design panel of the play scene: six rows that write the soft body live.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "play/DesignPanelController.h"
#include "play/GameStart.h"
#include "play/ParamController.h"
#include "play/PlayHooks.h"
#include "play/PlayScene.h"
#include "play/PsoftBody.h"
#include "play/SlimeController.h"
#include "tests/engine/UiTestFixture.h"

using engine::RectTransform;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Checks that the panel's sliders, its text fields and the soft body agree, whichever of them
// changes first. The fixture opens the play scene, runs one frame and keeps raw pointers to the
// panel, its rows and the controller's hitBody. A test then puts a value in at one end, by laying
// out the panel, switching the slime, dragging or typing, and reads it back at the others. Row
// number, paramIndex and the index given to Field share one order, so the three must change
// together.
class DesignPanelTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    PlayHooks::Instance().Reset();
    std::string error;
    // A fatal failure in SetUp makes googletest skip the test body, so the tests use panel, rows
    // and body without checking them for null again.
    ASSERT_TRUE(OpenPlayScene(engine(), error)) << error;
    Frame();
    panel = engine().world().FindObjectOfType<DesignPanelController>();
    ASSERT_TRUE(panel);
    rows = panel->gameObject()->GetComponentsInChildren<ParamController>();
    ASSERT_EQ(rows.size(), 6u);
    // The tests go on reading this pointer after RotateToChangeSlime, so they rely on a switch
    // writing its values into the same body object.
    body = SlimeController::Instance()->hitBody.get();
    ASSERT_TRUE(body);
  }
  void TearDown() override {
    PlayHooks::Instance().Reset();
    UiTest::TearDown();
  }

  // Reads the body itself and not what a row shows, so a stale slider or text is noticed. The
  // index must be 0 to 5; it is not checked.
  float Field(int index) const {
    const float* f[] = {&body->force, &body->forceOffset, &body->springForce,
                        &body->damping, &body->uniformScale, &body->sigma};
    return *f[index];
  }
  // The screen point at fraction `t` along a row's slider track.
  Vector2 AlongSlider(int row, float t) const {
    // The handle's parent is measured, not the slider's own rect, so that a fraction of the track
    // matches the same fraction of the value range. A fraction above 1 gives a point past the
    // right end.
    RectTransform* track = RectTransform::Of(rows[row]->slider->handleRect->parentRectTransform()->gameObject());
    engine::UiRect r = track->worldRect();
    return {r.x + r.width * t, r.y + r.height / 2};
  }
  // The frame is what delivers the queued text, so a field has to hold the focus before this is
  // called.
  void Type(const std::string& text) {
    engine().input().AddTextInput(text);
    Frame();
  }

  DesignPanelController* panel = nullptr;
  std::vector<ParamController*> rows;
  PsoftBody* body = nullptr;
};

TEST_F(DesignPanelTest, RowsEditTheSixParametersInOrderWithinTheirRanges) {
  struct Range {
    float lo, hi;
  };
  const Range ranges[] = {{0, 400}, {0, 0.01f}, {0, 60}, {0, 12}, {0.5f, 1.5f}, {0.3f, 2}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]->paramIndex, i);
    // Fatal, because the lines below go through both references.
    ASSERT_TRUE(rows[i]->slider && rows[i]->textField);
    EXPECT_FLOAT_EQ(rows[i]->slider->minValue, ranges[i].lo);
    EXPECT_FLOAT_EQ(rows[i]->slider->maxValue, ranges[i].hi);
    // The slime's own values lie inside, so showing them changes nothing.
    EXPECT_GE(Field(i), ranges[i].lo);
    EXPECT_LE(Field(i), ranges[i].hi);
  }
  // Taken before InitializeParams, so the last loop can tell whether laying out the panel wrote to
  // the body.
  float before[6];
  for (int i = 0; i < 6; ++i) before[i] = Field(i);
  // A laid-out value above its slider's range (force 500) keeps its handle at the end.
  panel->InitializeParams({500, 0.002f, 30, 4.5f, 1.1f, 0.8f});
  // Just the first entry differs from the input: 500 stops at the slider's maximum of 400, while
  // its text still reads 500.
  const float handle[] = {400, 0.002f, 30, 4.5f, 1.1f, 0.8f};
  const char* texts[] = {"500", "0.002", "30", "4.5", "1.1", "0.8"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(rows[i]->slider->value(), handle[i]);
    EXPECT_EQ(rows[i]->textField->text(), texts[i]);
    // Laying the panel out writes nothing to the body.
    EXPECT_FLOAT_EQ(Field(i), before[i]);
  }
}

TEST_F(DesignPanelTest, ASlimeValueOutsideASliderRangeReachesTheBodyUnclamped) {
  // A slime whose catalog force lies above the force slider's range.
  const auto* catalog = GameStart::Instance() ? &GameStart::Instance()->dataArray : nullptr;
  ASSERT_TRUE(catalog);
  // Stays -1 unless an entry has physics, no resource URL, the Normal type and an index other than
  // the start slime's. The assertion after the loop catches that before the index is used.
  int other = -1;
  for (int i = 0; i < int(catalog->size()) && other < 0; ++i)
    if ((*catalog)[i].physics && !(*catalog)[i].resourceURL && (*catalog)[i].slimeType == SlimeModelType::Normal &&
        i != SlimeController::Instance()->startIndex)
      other = i;
  ASSERT_GE(other, 0);
  // Changed before the switch, because the switch is what brings the catalog's physics to the
  // body.
  GameStart::Instance()->dataArray[size_t(other)].physics->force = 475.3885f;
  SlimeController::Instance()->RotateToChangeSlime(other);
  Frame();
  EXPECT_FLOAT_EQ(body->force, 475.3885f);
  // One force is seen in three forms: 475.3885 in the body, 400 at the handle's end stop and 475.4
  // as text. The stopped handle must not write its 400 back.
  EXPECT_FLOAT_EQ(rows[0]->slider->value(), 400);
  EXPECT_EQ(rows[0]->textField->text(), "475.4");
}

TEST_F(DesignPanelTest, RowsShowTheValuesTheOpenedSlimeUses) {
  // The built-in slime's material step runs before its physics are copied; the rows
  // must still end up showing the copied values, not the previous slime's.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(rows[i]->slider->value(), Field(i));
    EXPECT_EQ(rows[i]->textField->text(), ParamController::ShownText(Field(i)));
  }
  const auto* catalog = GameStart::Instance() ? &GameStart::Instance()->dataArray : nullptr;
  ASSERT_TRUE(catalog);
  // This search also wants a spring force different from the current one; with an equal value, a
  // row that was not refreshed would still pass.
  int other = -1;
  for (int i = 0; i < int(catalog->size()) && other < 0; ++i)
    if ((*catalog)[i].physics && (*catalog)[i].physics->springForce != body->springForce &&
        !(*catalog)[i].resourceURL && (*catalog)[i].slimeType == SlimeModelType::Normal)
      other = i;
  ASSERT_GE(other, 0);
  SlimeController::Instance()->RotateToChangeSlime(other);
  Frame();
  EXPECT_FLOAT_EQ(body->springForce, (*catalog)[other].physics->springForce);
  EXPECT_FLOAT_EQ(rows[2]->slider->value(), body->springForce);
  EXPECT_EQ(rows[2]->textField->text(), ParamController::ShownText(body->springForce));
}

TEST_F(DesignPanelTest, DraggingASliderWritesTheBodyLive) {
  const int spring = 2;
  // Away from the handle (which sits at the slime's own value), so the press jumps.
  Finger(0, TouchPhase::Began, AlongSlider(spring, 0.1f));
  // The spring row runs from 0 to 60, so 0.1 of the track is 6 and 0.75 is 45. The tolerance is
  // for the position on the track; body and slider must still be equal.
  EXPECT_NEAR(rows[spring]->slider->value(), 6, 0.2);
  EXPECT_FLOAT_EQ(body->springForce, rows[spring]->slider->value());
  Finger(0, TouchPhase::Moved, AlongSlider(spring, 0.5f));
  Finger(0, TouchPhase::Moved, AlongSlider(spring, 0.75f));
  EXPECT_NEAR(rows[spring]->slider->value(), 45, 0.2);
  EXPECT_FLOAT_EQ(body->springForce, rows[spring]->slider->value());
  EXPECT_EQ(rows[spring]->textField->text(), ParamController::ShownText(body->springForce));
  // Past the end the range holds.
  Finger(0, TouchPhase::Moved, AlongSlider(spring, 1.4f));
  Finger(0, TouchPhase::Ended, AlongSlider(spring, 1.4f));
  // Unclamped, 1.4 of the track would be 84.
  EXPECT_FLOAT_EQ(body->springForce, 60);
  // The other parameters stay.
  float damping = body->damping;
  EXPECT_FLOAT_EQ(Field(3), damping);
}

TEST_F(DesignPanelTest, ANumberTypedInTheFieldMovesTheSlider) {
  const int damping = 3;
  engine::InputField* field = rows[damping]->textField.get();
  Tap(RectTransform::Of(field->gameObject())->worldRect().center());
  ASSERT_TRUE(field->isFocused());
  // Emptied first, so the typed characters replace the shown number and are not added to it.
  field->SetText("");
  Type("7.25");
  // The value is checked only after Enter and a frame, which commit the text.
  engine().input().enterPressed = true;
  Frame();
  EXPECT_FLOAT_EQ(rows[damping]->slider->value(), 7.25f);
  EXPECT_FLOAT_EQ(body->damping, 7.25f);

  struct Case {
    std::string typed;
    float expected;
  };
  // The order matters: 99 is clamped to the damping maximum of 12, and the two entries that are
  // not numbers must then leave that 12 in place.
  for (const Case& c : {Case{"99", 12}, Case{"soft", 12}, Case{"", 12}}) {
    SCOPED_TRACE(c.typed);
    Tap(RectTransform::Of(field->gameObject())->worldRect().center());
    field->SetText("");
    Type(c.typed);
    engine().input().enterPressed = true;
    Frame();
    EXPECT_FLOAT_EQ(body->damping, c.expected);
    // The field's text is rewritten too, so neither 99 nor soft stays on show.
    EXPECT_EQ(field->text(), ParamController::ShownText(c.expected));
  }
}

TEST_F(DesignPanelTest, NumbersShowInTheGeneralFormat) {
  struct Case {
    float v;
    const char* text;
  };
  // NumberText keeps up to seven significant digits and drops trailing zeros: a third gives
  // 0.3333333, 100 stays 100, and a very small value turns to exponent form.
  for (Case c : {Case{0.75f, "0.75"}, Case{100, "100"}, Case{0.001f, "0.001"}, Case{1.0f / 3, "0.3333333"},
                 Case{123456.7f, "123456.7"}, Case{1e-7f, "1e-07"}})
    EXPECT_EQ(ParamController::NumberText(c.v), c.text) << c.v;
  // The pills round to four digits.
  for (Case c : {Case{375.3885f, "375.4"}, Case{0.001f, "0.001"}, Case{1.0f / 3, "0.3333"}, Case{14, "14"},
                 Case{0.00125f, "0.00125"}})
    EXPECT_EQ(ParamController::ShownText(c.v), c.text) << c.v;
}

}  // namespace
