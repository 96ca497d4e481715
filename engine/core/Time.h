#pragma once
// Frame and physics time. Scaled time follows the time scale; real time does not.
// Inside a physics step, deltaTime() is the fixed step and time() the fixed time.

namespace engine {

struct TimeState {
  double time = 0;          // scaled seconds since start, at the start of this frame
  double unscaledTime = 0;  // unscaled, clamped like time
  double realtime = 0;      // real seconds since start, never clamped
  double fixedTime = 0;     // scaled time of the last physics step
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.1f;  // a longer frame advances game time by this much only
  int maxStepsPerFrame = 5;       // physics steps per frame; the backlog beyond is dropped
  int frameCount = 0;
  long long fixedStepCount = 0;  // physics steps run since start
  bool inFixedTimeStep = false;
};

// Static facade over the current engine's clock.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);  // negative or not finite: 0 (paused)
  static int frameCount();
  static bool inFixedTimeStep();
};

}  // namespace engine
