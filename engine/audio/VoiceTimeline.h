#pragma once
// Where a playing voice is in its clip, worked out from its clock alone: the start
// time, the pauses and the loop switch. Times are seconds of the caller's clock.

namespace engine {

struct VoiceTimeline {
  double length = 0;     // clip seconds
  double offset = 0;     // clip position the voice started at, in [0, length]
  double startedAt = 0;  // clock time of the start
  double pausedTotal = 0;
  double pausedAt = -1;  // clock time of the pause in force, or -1
  bool loop = false;
  double endElapsed = -1;  // set when a loop is turned off: played seconds at which it ends

  // Played seconds, pauses excluded.
  double Elapsed(double now) const;
  // Played seconds at which the voice ends; negative while it loops.
  double EndElapsed() const;
  bool Ended(double now) const;
  // Seconds into the clip (the clip's length once ended). A loop that started at an
  // offset comes back to 0.
  double Position(double now) const;
  // Seconds from now to the end of the pass through the clip the voice is in.
  double SecondsToPassEnd(double now) const;
  // Loop off ends the voice at the end of the current pass.
  void SetLoop(bool on, double now);
  void SetPaused(bool paused, double now);
};

}  // namespace engine
