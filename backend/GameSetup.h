#pragma once
// App setup at start-up: runs once per process, before the first backend request.
// Analytics: when the setting "umeng.enabled" is true, configures the Umeng logger with
// the setting "umeng.app_key" and the stored A/B group ("Umeng_first_launch_time1",
// empty until the backend client stores one) as channel, and registers it with the
// event facade, so that it comes before the loggers the launcher adds. Main thread only.

class GameSetup {
 public:
  // Runs the setup unless it has run already in this process (then does nothing).
  static void StartSetup();
  // True once StartSetup has run.
  static bool hasSetup() { return hasSetup_; }
  // How many times the setup itself ran (0 or 1 outside tests).
  static int setupRuns() { return setupRuns_; }

  // Forgets that the setup ran, so the next StartSetup runs it again. Tests only.
  static void ResetForTesting();

 private:
  static inline bool hasSetup_ = false;
  static inline int setupRuns_ = 0;
};
