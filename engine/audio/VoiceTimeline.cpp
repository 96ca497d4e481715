/*
 * Derives each answer from stored clock times, so no per-frame tick is needed: played seconds
 * freeze at pausedAt and later lose pausedTotal, and end and position follow from them.
 */
#include "engine/audio/VoiceTimeline.h"

#include <cmath>

namespace engine {

double VoiceTimeline::Elapsed(double now) const {
  double until = pausedAt >= 0 ? pausedAt : now;
  double e = until - startedAt - pausedTotal;
  return e > 0 ? e : 0;
}

double VoiceTimeline::EndElapsed() const {
  if (loop) return -1;
  if (endElapsed >= 0) return endElapsed;
  double left = length - offset;
  return left > 0 ? left : 0;
}

bool VoiceTimeline::Ended(double now) const {
  // Clock sums of frame times are a hair off; a microsecond is far below one sample.
  constexpr double kSlack = 1e-6;
  double end = EndElapsed();
  return end >= 0 && Elapsed(now) >= end - kSlack;
}

double VoiceTimeline::Position(double now) const {
  if (length <= 0) return 0;
  if (Ended(now)) return length;
  return std::fmod(offset + Elapsed(now), length);
}

double VoiceTimeline::SecondsToPassEnd(double now) const {
  if (length <= 0) return 0;
  double p = offset + Elapsed(now);
  return std::ceil(p / length) * length - p;
}

void VoiceTimeline::SetLoop(bool on, double now) {
  if (on) {
    loop = true;
    endElapsed = -1;
  } else if (loop) {
    // The end is fixed in played seconds, so later pauses push it back in clock time. Length 4,
    // offset 1, played 5: the clip point is 6, the pass ends at 8, so endElapsed is 5 + 2 = 7.
    endElapsed = Elapsed(now) + SecondsToPassEnd(now);
    loop = false;
  }
}

void VoiceTimeline::SetPaused(bool paused, double now) {
  if (paused && pausedAt < 0) pausedAt = now;
  if (!paused && pausedAt >= 0) {
    pausedTotal += now - pausedAt;
    pausedAt = -1;
  }
}

}  // namespace engine
