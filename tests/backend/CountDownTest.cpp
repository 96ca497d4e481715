// The countdown components on simulated time, and the number format.

#include <gtest/gtest.h>

#include <cmath>

#include "backend/CountDownController.h"
#include "backend/CountDownLabel.h"
#include "backend/CountDownUtil.h"
#include "backend/NumbersUtil.h"
#include "backend/UtcClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "tests/common/EngineTest.h"

namespace {

using Orva::Utils::CountDownLabel;

// Runs the countdown components frame by frame on the simulated engine, so that whole seconds pass
// without real waiting. Tests start a countdown, advance frames with RunSeconds or Frame, then
// compare what was reported with times taken from Now. The fake UTC time is process-wide state, so
// TearDown clears it before the engine goes down; otherwise a fixed time would leak into the next
// test.
class CountDownTest : public testing_support::EngineTest {
 protected:
  void TearDown() override {
    UtcClock::SetForTesting(std::nullopt);
    EngineTest::TearDown();
  }
  // Real seconds since the engine started, to a hundredth.
  double Now() { return std::round(engine().time().realtime * 100) / 100; }
  void RunSeconds(double seconds) { engine().RunFor(seconds); }
};

// A countdown from 3 reports 3, 2, 1, 0 at about 0, 1, 2 and 3 seconds, and finishes at 4 because
// zero is held for a full second too. Running 6 seconds leaves room for a stray second finish to
// show up.
TEST_F(CountDownTest, TheUtilReportsEachSecondOnRealTimeThenFinishesOnce) {
  auto* util = engine::GameObject::Create("Timer")->AddComponent<CountDownUtil>();
  Frame();
  std::vector<std::pair<double, int64_t>> reports;
  std::vector<double> finishes;
  util->OnCountDown = [&](int64_t s) { reports.emplace_back(Now(), s); };
  util->OnCountDownFinish = [&] { finishes.push_back(Now()); };
  engine::Time::SetTimeScale(0);  // real time goes on while the game is paused
  const double start = Now();
  util->StartCountDown(3);
  RunSeconds(6);
  ASSERT_EQ(reports.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reports[i].second, 3 - i);
    // Each wait ends in the first frame past its second, so the reports may trail by a
    // frame per second.
    EXPECT_NEAR(reports[i].first - start, i, 0.02 * (i + 1)) << i;
  }
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_NEAR(finishes[0] - start, 4, 0.1);
  EXPECT_EQ(util->lastSecond, CountDownUtil::kIdle);
  EXPECT_FALSE(util->running());
}

// The restart at 1.5 seconds replaces the first run: 5 and 4 have been reported, then come 1 and
// 0. Had the old run survived, its 3 would appear between them and finishes would reach 2.
TEST_F(CountDownTest, TheUtilRestartsStopsAndStaysQuietWithoutAFinishCallback) {
  auto* util = engine::GameObject::Create("Timer")->AddComponent<CountDownUtil>();
  Frame();
  std::vector<int64_t> reports;
  int finishes = 0;
  util->OnCountDown = [&](int64_t s) { reports.push_back(s); };
  util->OnCountDownFinish = [&] { ++finishes; };
  util->StartCountDown(5);
  RunSeconds(1.5);
  util->StartCountDown(1);
  RunSeconds(3);
  EXPECT_EQ(reports, (std::vector<int64_t>{5, 4, 1, 0}));
  EXPECT_EQ(finishes, 1);

  reports.clear();
  util->StartCountDown(5);
  RunSeconds(1.5);
  util->StartCountDown(-1);  // a negative value only stops
  // Six more seconds cover everything the stopped run had left, its last reports and its finish at
  // 6, so silence here means it was really cancelled.
  RunSeconds(6);
  EXPECT_EQ(reports, (std::vector<int64_t>{5, 4}));
  EXPECT_EQ(finishes, 1);

  // An empty std::function throws when called, so this run checks that the finish is skipped when
  // no callback is set and that the state still returns to idle.
  util->OnCountDownFinish = nullptr;
  util->StartCountDown(0);
  RunSeconds(3);
  EXPECT_EQ(util->lastSecond, -1);
  EXPECT_FALSE(util->running());
}

TEST(CountDownControllerFormatTest, HoursMinutesAndSecondsOfAtLeastTwoDigits) {
  struct Case {
    int64_t seconds;
    const char* format;
    const char* text;
  };
  // Placeholders are filled by index, in any order: 3725 is 1 hour, 2 minutes and 5 seconds,
  // giving 05s 02m 01h. Hours do not wrap into days, so 360000 gives 100, and an index without a
  // value, {3}, stays in the text as it is.
  for (const Case& c :
       {Case{0, "Ends in {0}:{1}:{2}", "Ends in 00:00:00"}, Case{59, "Ends in {0}:{1}:{2}", "Ends in 00:00:59"},
        Case{3661, "Ends in {0}:{1}:{2}", "Ends in 01:01:01"}, Case{360000, "Ends in {0}:{1}:{2}", "Ends in 100:00:00"},
        Case{3725, "{2}s {1}m {0}h {3}", "05s 02m 01h {3}"}})
    EXPECT_EQ(CountDownController::FormatTime(c.format, c.seconds), c.text) << c.seconds;
}

// Puts the label and the controller on one object; the controller is not handed the label
// explicitly. The frame at the end of SetUp runs before any test starts a countdown.
class CountDownControllerTest : public CountDownTest {
 protected:
  void SetUp() override {
    CountDownTest::SetUp();
    object_ = engine::GameObject::Create("Label");
    label_ = object_->AddComponent<engine::Text>();
    controller_ = object_->AddComponent<CountDownController>();
    Frame();
  }
  // The label's texts, one entry per change, while `seconds` of frames run.
  std::vector<std::string> Texts(double seconds) {
    // The text from before the first frame is the first entry, so a run without changes returns
    // exactly one.
    std::vector<std::string> texts{label_->text};
    // Assumes 60 frames per second; lround keeps a product just below a whole number from losing a
    // frame.
    for (int i = 0; i < int(std::lround(seconds * 60)); ++i) {
      Frame();
      if (label_->text != texts.back()) texts.push_back(label_->text);
    }
    return texts;
  }
  engine::GameObject* object_ = nullptr;
  engine::Text* label_ = nullptr;
  CountDownController* controller_ = nullptr;
};

TEST_F(CountDownControllerTest, ShowsEachSecondAndFinishesASecondAfterZero) {
  int finishes = 0;
  double finishedAt = -1, start = Now();
  controller_->OnCountDownFinish = [&] {
    ++finishes;
    finishedAt = Now();
  };
  controller_->StartCountDown(2);
  // The first entry is read before any frame runs, so StartCountDown must write the starting text
  // itself.
  EXPECT_EQ(Texts(5), (std::vector<std::string>{"Ends in 00:00:02", "Ends in 00:00:01", "Ends in 00:00:00"}));
  EXPECT_EQ(finishes, 1);
  EXPECT_NEAR(finishedAt - start, 3, 0.08);
}

TEST_F(CountDownControllerTest, RunsOnScaledTimeAndStopsSilentlyWithoutAFinishCallback) {
  engine::Time::SetTimeScale(2);
  controller_->TimeFormat = "{1}:{2}";
  const double start = Now();
  controller_->StartCountDown(4);
  // At double speed 1.9 real seconds are 3.8 scaled ones, just short of the change to zero at 4.
  // The next call therefore starts on 00:01.
  EXPECT_EQ(Texts(1.9), (std::vector<std::string>{"00:04", "00:03", "00:02", "00:01"}));
  EXPECT_EQ(Texts(3), (std::vector<std::string>{"00:01", "00:00"}));
  EXPECT_GT(Now() - start, 2);
  EXPECT_EQ(controller_->lastSecond, -1);
}

TEST_F(CountDownControllerTest, PausesWhileDisabledAndWaitsForAnActiveLabel) {
  controller_->StartCountDown(10);
  Texts(1.05);
  EXPECT_EQ(label_->text, "Ends in 00:00:09");
  controller_->SetEnabled(false);
  EXPECT_EQ(Texts(3).size(), 1u);
  controller_->SetEnabled(true);
  Frame();
  // Three seconds passed while disabled, yet only one step is taken on return: 9 becomes 8, not 6.
  EXPECT_EQ(label_->text, "Ends in 00:00:08");

  // Starting on an inactive object stores the value at once, but the text is only expected after
  // activation and one frame.
  object_->SetActive(false);
  controller_->StartCountDown(30);
  EXPECT_EQ(controller_->lastSecond, 30);
  object_->SetActive(true);
  Frame();
  EXPECT_EQ(label_->text, "Ends in 00:00:30");
}

TEST(CountDownLabelFormatTest, MinutesUnderAnHourTotalHoursFromAnHourZeroWhenOver) {
  struct Case {
    int64_t milliseconds;
    const char* text;
  };
  // Hours appear only from 3600 seconds on and are not split into days: 25 * 3600 + 61 seconds is
  // 25:01:01. Part seconds are cut off, so 1500 ms shows 00:01, and negative values show zero.
  for (const Case& c : {Case{90 * 60 * 1000, "01:30:00"}, Case{59 * 1000, "00:59"}, Case{3599 * 1000, "59:59"},
                        Case{3600 * 1000, "01:00:00"}, Case{(25 * 3600 + 61) * 1000, "25:01:01"}, Case{1500, "00:01"},
                        Case{0, "00:00"}, Case{-500, "00:00"}, Case{-61000, "00:00"}})
    EXPECT_EQ(CountDownLabel::FormatRemaining(c.milliseconds), c.text) << c.milliseconds;
}

TEST_F(CountDownTest, TheLabelCountsDownOnTheUtcClockAndFinishesOnce) {
  UtcClock::SetForTesting(1700000000000);
  auto* object = engine::GameObject::Create("Cooldown");
  auto* text = object->AddComponent<engine::Text>();
  auto* label = object->AddComponent<CountDownLabel>();
  label->_cooldownLabel = text;
  int finishes = 0;
  label->DoWhenCountFinish = [&] { ++finishes; };
  label->LastTimeInSeconds(90 * 60);
  EXPECT_EQ(text->text, "01:30:00");
  Frame();
  // The clock moves in whole seconds of frames; the label follows about once a second.
  auto tick = [&](int64_t ms) {
    UtcClock::AdvanceForTesting(ms);
    Frame();
  };
  tick(400);
  // 5399.6 seconds remain, which would format as 01:29:59, but the text waits until a full second
  // has passed.
  EXPECT_EQ(text->text, "01:30:00");
  tick(600);
  EXPECT_EQ(text->text, "01:29:59");
  label->Paused = true;
  tick(5000);
  EXPECT_EQ(text->text, "01:29:59");
  label->Paused = false;
  tick(0);
  // Pausing freezes only the text. The end time stays put, so 1 second before the pause and 5
  // during it leave 5400 - 6 = 5394 seconds.
  EXPECT_EQ(text->text, "01:29:54");
  EXPECT_EQ(label->CoolDownRemainTime(), (90 * 60 - 6) * 1000);

  label->LastTimeInSeconds(2);
  EXPECT_EQ(text->text, "00:02");
  tick(1000);
  EXPECT_EQ(text->text, "00:01");
  EXPECT_EQ(finishes, 0);
  tick(1000);
  EXPECT_EQ(text->text, "00:00");
  // Unlike the util and the controller, the label finishes in the same frame that shows zero.
  EXPECT_EQ(finishes, 1);
  tick(1000);
  tick(1000);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(label->countFinished());
}

TEST(NumbersUtilTest, FormatsCountsWithGroupsDecimalsAndKs) {
  struct Case {
    int64_t count;
    const char* text;
  };
  // Counts below 100,000 are grouped in full. From there to a million they are divided by 1000 and
  // rounded to two decimals, so 999999 becomes 1000.00K without changing form. Larger ones are cut
  // to whole thousands, and the same pattern repeats with another K at 100,000,000. The negative
  // case is grouped without any K.
  for (const Case& c :
       {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{99999, "99,999"}, Case{-1234567, "-1,234,567"},
        Case{100000, "100.00K"}, Case{123456, "123.46K"}, Case{100005, "100.01K"}, Case{999994, "999.99K"},
        Case{999999, "1000.00K"}, Case{1000000, "1,000K"}, Case{2500000, "2,500K"}, Case{99999999, "99,999K"},
        Case{100000000, "100.00KK"}, Case{INT64_MAX, "9,223KKKKK"}})
    EXPECT_EQ(NumbersUtil::FormatNumber(c.count), c.text) << c.count;
}

}  // namespace
