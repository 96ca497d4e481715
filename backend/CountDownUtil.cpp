/*
 * Counts seconds down in a coroutine on real time: a start at 2 reports 2, 1 and 0, then finishes
 * a second later.
 */
#include "backend/CountDownUtil.h"

void CountDownUtil::StartCountDown(int64_t seconds) {
  StopCountDown();
  // A negative value only stops the running countdown, without a finish callback.
  if (seconds < 0) return;
  lastSecond = seconds;
  loop_ = StartCoroutine(Loop());
}

void CountDownUtil::StopCountDown() {
  if (loop_.running()) StopCoroutine(loop_);
  loop_ = {};
}

engine::Task CountDownUtil::Loop() {
  for (;;) {
    if (lastSecond < 0) {
      if (OnCountDownFinish && lastSecond != kIdle) {
        lastSecond = kIdle;
        // Copied: the callback may replace itself or start another countdown.
        auto finish = OnCountDownFinish;
        finish();
      }
      co_return;
    }
    if (OnCountDown) {
      auto report = OnCountDown;
      report(lastSecond);
    }
    // Lowered after the report, so 0 is reported too.
    --lastSecond;
    co_await engine::WaitForSecondsRealtime{1};
  }
}
