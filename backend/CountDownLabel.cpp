/*
 * Counts down to a fixed end time on the UTC clock. Each refresh recomputes the remainder from
 * _endTime, so late frames add no drift, and a pause does not move the end.
 */
#include "backend/CountDownLabel.h"

#include <cstdio>

#include "backend/UtcClock.h"

namespace Orva::Utils {

std::string CountDownLabel::FormatRemaining(int64_t milliseconds) {
  // Part seconds are dropped: 59999 ms shows 00:59, and 3725000 ms shows 01:02:05.
  const long long total = milliseconds > 0 ? milliseconds / 1000 : 0;
  const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  char buf[48];
  if (hours == 0)
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
  else
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, seconds);
  return buf;
}

void CountDownLabel::LastTimeInSeconds(int64_t seconds) {
  _countFinish = false;
  const int64_t now = UtcClock::NowMilliseconds();
  _endTime = now + seconds * 1000;
  _coolDownRemainTime = seconds * 1000;
  UpdateLabel();
}

void CountDownLabel::Start() { UpdateLabel(); }

void CountDownLabel::Update() {
  if (Paused) return;
  const int64_t now = UtcClock::NowMilliseconds();
  if (_coolDownRemainTime > 0 && now - _lastTime >= 1000) {
    _coolDownRemainTime = _endTime - now;
    UpdateLabel();
    _lastTime = now;
  }
  if (_coolDownRemainTime <= 0 && !_countFinish) {
    // Set before the callback, because LastTimeInSeconds clears the flag; setting it afterwards
    // would cancel the finish of a countdown started there.
    _countFinish = true;
    if (DoWhenCountFinish) {
      auto finish = DoWhenCountFinish;
      finish();
    }
  }
}

void CountDownLabel::UpdateLabel() {
  if (engine::Text* label = _cooldownLabel.get()) label->text = FormatRemaining(_coolDownRemainTime);
}

}  // namespace Orva::Utils
