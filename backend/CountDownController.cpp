/*
 * Runs a countdown as a coroutine that writes the label, lowers lastSecond and waits a second. The
 * remaining count lives in lastSecond, not in the coroutine, so disabling only pauses it and
 * enabling resumes from the stored value.
 */
#include "backend/CountDownController.h"

#include <cstdio>

#include "engine/core/GameObject.h"

namespace {

std::string TwoDigits(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

}  // namespace

std::string CountDownController::FormatTime(const std::string& format, int64_t seconds) {
  const int64_t hours = seconds / 3600;
  const int64_t minutes = (seconds - hours * 3600) / 60;
  // 3725 seconds give 01, 02 and 05; hours are not capped at 24.
  const std::string parts[3] = {TwoDigits(hours), TwoDigits(minutes), TwoDigits(seconds - hours * 3600 - minutes * 60)};
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // Only {0} to {2} are replaced; other text, such as {3}, is copied unchanged.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] <= '2') {
      out += parts[format[i + 1] - '0'];
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

void CountDownController::Start() {
  text = GetComponent<engine::Text>();
  Restart();
}

void CountDownController::OnEnable() { Restart(); }

void CountDownController::OnDisable() { Stop(); }

void CountDownController::StartCountDown(int64_t seconds) {
  Stop();
  lastSecond = seconds;
  engine::Text* label = text.get();
  // Before Start has found the label only the number is stored; Start then launches the loop.
  if (label && label->gameObject()->activeInHierarchy()) Restart();
}

void CountDownController::Restart() {
  // Stopping first keeps a second loop from counting the same number down twice as fast.
  Stop();
  if (isActiveAndEnabled()) loop_ = StartCoroutine(Loop());
}

void CountDownController::Stop() {
  if (loop_.running()) StopCoroutine(loop_);
  loop_ = {};
}

engine::Task CountDownController::Loop() {
  for (;;) {
    if (lastSecond < 0) {
      if (OnCountDownFinish && lastSecond != kIdle) {
        // Set before the callback, since setting it afterwards would overwrite a new count stored
        // by it.
        lastSecond = kIdle;
        auto finish = OnCountDownFinish;
        finish();
      }
      co_return;
    }
    if (engine::Text* label = text.get()) label->text = FormatTime(TimeFormat, lastSecond);
    --lastSecond;
    co_await engine::WaitForSeconds{1};
  }
}
