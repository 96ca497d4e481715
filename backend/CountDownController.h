#pragma once
// A countdown shown on the text label of its own object, once per second of scaled game
// time: the remaining seconds as hours, minutes and seconds of at least two digits
// placed into TimeFormat ({0}, {1}, {2}). One second after the all-zero time was shown
// OnCountDownFinish runs once, if set. The countdown runs while the component is
// enabled. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class CountDownController : public engine::Component {
 public:
  static constexpr int64_t kIdle = -2;

  engine::Ref<engine::Text> text;  // found on this object when it starts
  int64_t lastSecond = kIdle;
  std::string TimeFormat = "Ends in {0}:{1}:{2}";
  std::function<void()> OnCountDownFinish;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Stops the loop and sets the remaining seconds; the loop restarts when the label
  // exists and is active.
  void StartCountDown(int64_t seconds);
  // TimeFormat with the hours, minutes and seconds of `seconds`.
  static std::string FormatTime(const std::string& format, int64_t seconds);

 private:
  void Restart();
  void Stop();
  engine::Task Loop();
  engine::Coroutine loop_;
};
