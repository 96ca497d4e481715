#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine/UiTestFixture.h"

using engine::RectTransform;
using engine::ScrollRect;
using engine::Vector2;

namespace {

// A 600 x 1000 viewport in the middle of the screen (y 167..1167) showing the top of
// a 3000 tall content column with a button in its first row.
class UiScrollTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto* canvas = MakeCanvas("Canvas");
    auto* view = MakeImage("Viewport", canvas->gameObject(), {375, 667}, {600, 1000});
    view->gameObject()->AddComponent<engine::RectMask>();
    scroll_ = view->gameObject()->AddComponent<ScrollRect>();
    content_ = RectTransform::Create("Content", view->gameObject());
    content_->anchorMin = {0, 1};
    content_->anchorMax = {1, 1};
    content_->pivot = {0.5f, 1};
    content_->sizeDelta = {0, 3000};
    content_->gameObject()->AddComponent<engine::UiImage>();
    scroll_->content = content_;
    scroll_->horizontal = false;
    auto* cell = MakeImage("Cell", content_->gameObject(), {300, 2900}, {200, 100});  // y 1017..1117 on screen
    button_ = cell->gameObject()->AddComponent<engine::Button>();
    button_->onClick.AddListener([this] { ++clicks_; });
    Frame();
  }
  float y() { return content_->anchoredPosition().y; }

  ScrollRect* scroll_ = nullptr;
  RectTransform* content_ = nullptr;
  engine::Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(UiScrollTest, DragMovesTheContentAndInertiaCarriesItOn) {
  float threshold = ui().eventSystem().dragThresholdPixels();
  ASSERT_LT(threshold, 30.0f);
  // 30 px a frame upwards; the drag starts on the first step, so the content follows
  // the finger from there.
  Swipe({375, 400}, {375, 700}, 10, false);
  EXPECT_TRUE(scroll_->dragging());
  EXPECT_NEAR(y(), 270, 1e-3f);
  EXPECT_GT(scroll_->velocity().y, 1000);
  Finger(0, engine::TouchPhase::Ended, {375, 700});
  EXPECT_FALSE(scroll_->dragging());
  float released = y(), v = scroll_->velocity().y;
  ASSERT_GT(v, 1000);

  // Each frame the speed drops by decelerationRate^dt and the content moves by it.
  Idle();
  float r = std::pow(scroll_->decelerationRate, 1.0f / 60);
  EXPECT_NEAR(scroll_->velocity().y, v * r, v * 1e-3f);
  EXPECT_NEAR(y(), released + v * r / 60, 1e-2f);
  Idle(59);
  EXPECT_NEAR(scroll_->velocity().y, v * std::pow(scroll_->decelerationRate, 1.0f), v * 2e-3f);
  Idle(600);
  EXPECT_EQ(scroll_->velocity().y, 0);
  // The whole glide: the geometric sum of the frame steps (less the sub-unit tail).
  float glide = v * (1.0f / 60) * r / (1 - r);
  EXPECT_NEAR(y(), released + glide, 1.0f);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(UiScrollTest, PullingPastTheEdgeStretchesAndSpringsBack) {
  // Pulling down at the top: 270 px of finger give a rubber-band stretch.
  Swipe({375, 700}, {375, 400}, 10, false);
  float stretched = y();
  float expected = -(1 - 1 / (270 * 0.55f / 1000 + 1)) * 1000;
  EXPECT_NEAR(stretched, expected, 1e-2f);
  EXPECT_GT(stretched, -270);
  Finger(0, engine::TouchPhase::Ended, {375, 400});
  // Springs back within a few elasticity spans, without overshooting the edge.
  float prev = y();
  for (int i = 0; i < 30; ++i) {
    Idle();
    EXPECT_GE(y(), prev - 1e-3f);
    EXPECT_LE(y(), 1e-3f);
    prev = y();
  }
  EXPECT_NEAR(y(), 0, 0.5f);
  // The last fraction of a unit creeps in from rest each frame.
  Idle(120);
  EXPECT_NEAR(y(), 0, 2e-3f);
  EXPECT_EQ(scroll_->velocity().y, 0);

  // A clamped view stops at the edge instead.
  scroll_->movementType = ScrollRect::MovementType::Clamped;
  Swipe({375, 700}, {375, 400}, 10, false);
  EXPECT_NEAR(y(), 0, 1e-3f);
  Finger(0, engine::TouchPhase::Ended, {375, 400});
}

TEST_F(UiScrollTest, TapOnACellClicksButScrollingOverItDoesNot) {
  Tap({375, 1067});
  EXPECT_EQ(clicks_, 1);
  Swipe({375, 1067}, {375, 1160}, 3);
  EXPECT_EQ(clicks_, 1);
  EXPECT_GT(y(), 50);
  EXPECT_FALSE(button_->isPressed());
}

TEST_F(UiScrollTest, NormalizedPositionAndTheScrollBarFollowTheContent) {
  auto* bar = MakeImage("Bar", scroll_->gameObject(), {590, 500}, {20, 1000});
  auto* handle = RectTransform::Create("Handle", bar->gameObject());
  handle->FillParent();
  auto* scrollbar = bar->gameObject()->AddComponent<engine::Scrollbar>();
  scrollbar->handleRect = handle;
  scroll_->verticalScrollbar = scrollbar;
  scroll_->SetEnabled(false);
  scroll_->SetEnabled(true);  // links the bar
  std::vector<Vector2> changes;
  scroll_->onValueChanged.AddListener([&](Vector2 p) { changes.push_back(p); });
  Frame();
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
  EXPECT_NEAR(scrollbar->size(), 1000.0f / 3000, 1e-4f);
  EXPECT_NEAR(scrollbar->value(), 1, 1e-4f);

  scroll_->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(y(), 1500, 1e-2f);
  Frame();
  ASSERT_FALSE(changes.empty());
  EXPECT_NEAR(changes.back().y, 0.25f, 1e-4f);
  EXPECT_NEAR(scrollbar->value(), 0.25f, 1e-4f);
  // The handle covers the matching third of the bar.
  EXPECT_NEAR(handle->anchorMin.y, 0.25f * (2.0f / 3), 1e-4f);
  EXPECT_NEAR(handle->anchorMax.y, 0.25f * (2.0f / 3) + 1.0f / 3, 1e-4f);

  // Moving the bar moves the content.
  scrollbar->SetValue(0.5f);
  EXPECT_NEAR(y(), 1000, 1e-2f);
}

}  // namespace
