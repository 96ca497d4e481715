#pragma once
// A countdown that reports the remaining whole seconds once per second of real
// (unscaled) time: StartCountDown(3) reports 3, 2, 1 and 0 a second apart, then one
// second after 0 calls OnCountDownFinish once. Main thread only.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

class CountDownUtil : public engine::Component {
 public:
  static constexpr int64_t kIdle = -2;

  // Remaining seconds; kIdle when no countdown ran or the last one finished.
  int64_t lastSecond = kIdle;
  std::function<void(int64_t secondsLeft)> OnCountDown;
  std::function<void()> OnCountDownFinish;

  // Stops a running countdown; starts a new one from `seconds` when it is 0 or more (a
  // negative value only stops).
  void StartCountDown(int64_t seconds);
  void StopCountDown();
  int64_t GetRemainTime() const { return lastSecond; }
  void SetRemainTime(int64_t seconds) { lastSecond = seconds; }
  bool running() const { return loop_.running(); }

 private:
  engine::Task Loop();
  engine::Coroutine loop_;
};
