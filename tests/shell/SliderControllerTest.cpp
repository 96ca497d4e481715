// The paged scroller and the tab bar of the home page: settling on a page, the
// critically damped glide, pages from record lists, and tabs kept in step.

#include "shell/SliderController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "shell/HomePageController.h"
#include "shell/TabbarController.h"
#include "tests/shell/HomeFixture.h"

namespace {

using engine::GameObject;

TEST(SmoothDampTest, IsCriticallyDampedAndNeverOvershoots) {
  float value = 0, velocity = 0, previous = 0;
  const float dt = 1.0f / 60;
  for (int frame = 1; frame <= 120; ++frame) {
    // The velocity is passed by reference and carries the motion from one call to the next, so a
    // caller keeps one variable for a whole glide.
    value = SliderController::SmoothDamp(value, 1, velocity, SliderController::SMOOTH_TIME, dt);
    EXPECT_GE(value, previous) << frame;
    EXPECT_LE(value, 1.0f) << frame;
    previous = value;
    // A critically damped spring from rest: 1 - (1 + wt) e^(-wt) with w = 2 / smoothing time.
    if (frame == 12) {
      // Frame 12 is at 0.2 s, where wt is 2, and the formula gives about 0.594.
      EXPECT_NEAR(value, 1 - 3 * std::exp(-2.0f), 0.01f);
    }
    if (frame == 24) {
      // At 0.4 s wt is 4, which gives about 0.908.
      EXPECT_NEAR(value, 1 - 5 * std::exp(-4.0f), 0.01f);
    }
  }
  EXPECT_NEAR(value, 1, 1e-3f);

  // Moving fast toward a close target lands on it and stops there.
  velocity = 5;
  // At speed 5 one frame would cover about 0.083, far more than the 0.01 left. The result is held
  // at the target and the speed cleared, so the next call does not run past it.
  EXPECT_FLOAT_EQ(SliderController::SmoothDamp(0.99f, 1, velocity, SliderController::SMOOTH_TIME, dt), 1);
  EXPECT_FLOAT_EQ(velocity, 0);
  // Downwards too, and no time passing changes nothing.
  velocity = 0;
  float down = SliderController::SmoothDamp(1, 0, velocity, SliderController::SMOOTH_TIME, dt);
  EXPECT_LT(down, 1);
  EXPECT_GT(down, 0);
  // The velocity still holds the downward speed from the call before, yet a zero time step returns
  // the value as it was.
  EXPECT_FLOAT_EQ(SliderController::SmoothDamp(0.5f, 1, velocity, SliderController::SMOOTH_TIME, 0), 0.5f);
}

class SliderControllerTest : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // The tab is 160 by 60 and anchored at the top left, which is where the 80 and -30 in the
    // position checks come from. The label carries the text whose colour marks the highlighted
    // tab.
    WriteAsset("Prefabs/Test/Tab.prefab", R"({"name": "Tab", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [160, 60]},
        {"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
    WriteAsset("Prefabs/Test/Page.prefab", R"({"name": "Page", "components": [{"type": "RectTransform"}],
      "children": [{"name": "Grid", "components": [{"type": "RectTransform"},
        {"type": "PopulateGrid", "cellTemplate": "Prefabs/View/Cells/SlimeCell"}]}]})");

    // A home page with a tab bar and a paged scroller (and no grid of its own).
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* home = engine::RectTransform::Create("Home", canvas)->gameObject();
    home_ = home->AddComponent<HomePageController>();
    // The tab bar and the scroller are siblings under the home page, which passes a page change
    // from one to the other.
    GameObject* bar = engine::RectTransform::Create("Tabbar", home)->gameObject();
    tabs_ = bar->AddComponent<TabbarController>();
    tabs_->tabTemplate = engine::Resources::Current().Load<engine::Template>("Prefabs/Test/Tab");
    engine::RectTransform::Create("Indicator", bar);

    GameObject* pages = engine::RectTransform::Create("Pages", home)->gameObject();
    slider_ = pages->AddComponent<SliderController>();
    slider_->pageTemplate = engine::Resources::Current().Load<engine::Template>("Prefabs/Test/Page");
    GameObject* viewport = engine::RectTransform::Create("Viewport", pages)->gameObject();
    engine::RectTransform::Create("Content", viewport);
    bar_ = engine::RectTransform::Create("Scrollbar", pages)->gameObject()->AddComponent<engine::Scrollbar>();
    bar_->direction = engine::Scrollbar::Direction::LeftToRight;
    // The scrollbar's value is the scroller's position: 0 is the first page and 1 the last.
    slider_->m_Scrollbar = bar_;
    Frame();
  }
  void AddTabs(int count) {
    for (int i = 0; i < count; ++i) tabs_->AddCell(i, "Tab " + std::to_string(i));
    // Highlights once all tabs are there, so tests start with tab 0 selected.
    tabs_->HighlightFirstButton();
    Frame();
  }
  engine::Color TabColour(int i) { return tabs_->Tab(i)->GetComponentInChildren<engine::Text>(true)->color; }

  HomePageController* home_ = nullptr;
  TabbarController* tabs_ = nullptr;
  SliderController* slider_ = nullptr;
  engine::Scrollbar* bar_ = nullptr;
};

// Pink marks the highlighted tab, and the slightly transparent white marks the others.
const engine::Color kPink{1, 0.32f, 0.74f, 1};
const engine::Color kWhite{1, 1, 1, 0.8f};

TEST_F(SliderControllerTest, EndOfADragSettlesOnTheNearestPage) {
  struct Case {
    int pages;
    float value;
    int page;
    float target;
  };
  // The page is the value times the number of gaps between pages, rounded, and the target is that
  // page divided by the gaps. With 4 pages, 0.4 * 3 = 1.2 gives page 1 and the target 1/3; with 3
  // pages, 0.74 * 2 = 1.48 gives page 1 and 0.5.
  const Case cases[] = {
      {4, 0.4f, 1, 1.0f / 3}, {4, 0.9f, 3, 1}, {4, 0.5f, 2, 2.0f / 3},  // 1.5 rounds up
      {4, 0, 0, 0},           {3, 0.74f, 1, 0.5f}, {3, 1, 2, 1},
  };
  // Four tabs cover the highest page in the table, page 3, so each settled page has a tab to
  // highlight.
  AddTabs(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + " pages at " + std::to_string(c.value));
    slider_->mTotalCount = c.pages;
    // A speed left over from earlier, to show that it is cleared before the new glide and does not
    // carry into it.
    slider_->mMoveSpeed = 3;
    bar_->SetValue(c.value);
    slider_->OnBeginDrag();
    // From the second row on, the glide started by the row before is still pending, and the new
    // drag has to cancel it.
    EXPECT_FALSE(slider_->mNeedMove);
    slider_->OnEndDrag();
    EXPECT_FLOAT_EQ(slider_->mTargetValue, c.target);
    EXPECT_TRUE(slider_->mNeedMove);
    EXPECT_FLOAT_EQ(slider_->mMoveSpeed, 0);
    // The home page keeps the tab bar in step.
    EXPECT_EQ(tabs_->lastIndex, c.page);
  }
}

TEST_F(SliderControllerTest, GlidesToTheChosenPageAndStopsThere) {
  slider_->mTotalCount = 4;
  slider_->ChangeContentPage(2);
  EXPECT_FLOAT_EQ(slider_->mTargetValue, 2.0f / 3);
  int frames = 0;
  float last = bar_->value();
  // The frame limit ends the loop if the glide never settles, and the check after it then fails.
  while (slider_->mNeedMove && frames < 300) {
    Frame();
    ++frames;
    EXPECT_GE(bar_->value(), last);
    last = bar_->value();
  }
  EXPECT_FALSE(slider_->mNeedMove);
  // Compared as equal, not merely close: the glide ends on the target value itself.
  EXPECT_FLOAT_EQ(bar_->value(), 2.0f / 3);
  EXPECT_GT(frames, 10) << "it glides, it does not jump";

  // A drag stops a glide where it is.
  slider_->ChangeContentPage(0);
  // One frame lets the glide back to page 0 get under way, so the drag has something to stop.
  Frame();
  slider_->OnBeginDrag();
  float stopped = bar_->value();
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(bar_->value(), stopped);
  // Shows that the bar had really left page 2 before it was stopped. Without this, a glide that
  // never began would pass too.
  EXPECT_LT(stopped, 2.0f / 3);
}

TEST_F(SliderControllerTest, BindModelMakesOnePagePerRecordList) {
  auto records = [](int n) {
    std::vector<SlimeData> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out[size_t(i)].metaId = "s" + std::to_string(i);
    return out;
  };
  // The lists have different lengths, so pages made in the wrong order would show in the cell
  // counts.
  slider_->BindModel({records(2), records(1), records(3)});
  EXPECT_EQ(slider_->mTotalCount, 3);
  GameObject* content = slider_->gameObject()->FindChild("Viewport/Content");
  ASSERT_EQ(content->childCount(), 3);
  const size_t sizes[] = {2, 1, 3};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(content->GetChild(i)->GetComponentInChildren<PopulateGrid>(true)->Cells().size(), sizes[i]);
}

TEST_F(SliderControllerTest, TabsSitInARowAndTheIndicatorFollowsTheHighlight) {
  AddTabs(3);
  for (int i = 0; i < 3; ++i) {
    engine::Vector3 p = tabs_->Tab(i)->transform()->localPosition;
    // Tabs are 190 apart, the 160 of a tab plus a gap of 30, and the position is the tab's centre:
    // 80, 270 and 460.
    EXPECT_NEAR(p.x, i * 190.0f + 80, 1e-3f);
    EXPECT_NEAR(p.y, -30, 1e-3f);
  }
  GameObject* indicator = tabs_->gameObject()->FindChild("Indicator");
  EXPECT_NEAR(indicator->transform()->localPosition.x, 80, 1e-3f);
  EXPECT_EQ(TabColour(0), kPink);
  EXPECT_EQ(TabColour(1), kWhite);
  // Three tabs take 570, less than the screen's 750, so the bar keeps its size.
  EXPECT_EQ(tabs_->GetComponent<engine::RectTransform>()->sizeDelta, engine::Vector2(100, 100))
      << "three tabs fit a 750 px screen";

  tabs_->HighlightButton(2);
  EXPECT_EQ(tabs_->lastIndex, 2);
  EXPECT_EQ(TabColour(0), kWhite);
  EXPECT_EQ(TabColour(2), kPink);
  // The colours change at once but the indicator moves over time, so the clock has to run before
  // it is found at 460.
  engine().RunFor(0.4);
  EXPECT_NEAR(indicator->transform()->localPosition.x, 2 * 190.0f + 80, 0.5f);
}

TEST_F(SliderControllerTest, TooManyTabsForTheScreenWidenTheBar) {
  AddTabs(5);
  // Five tabs take 950. Less the screen's 750 and the 30 after the last tab, that makes 170.
  EXPECT_EQ(tabs_->GetComponent<engine::RectTransform>()->sizeDelta, engine::Vector2(5 * 190 - 750 - 30, 0));
}

TEST_F(SliderControllerTest, ATabClickTurnsThePages) {
  AddTabs(3);
  // No model is bound here, so the page count is set by hand; the target for page 2 is then 2 / (3
  // - 1) = 1.
  slider_->mTotalCount = 3;
  // The click goes from the tab through the home page to the scroller within this call, so no
  // frame is needed before the checks.
  tabs_->Tab(2)->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FLOAT_EQ(slider_->mTargetValue, 1);
  EXPECT_TRUE(slider_->mNeedMove);
  EXPECT_EQ(tabs_->lastIndex, 2);
  EXPECT_EQ(TabColour(2), kPink);
}

}  // namespace
