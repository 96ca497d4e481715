#pragma once
// App setup at start-up: runs once per process, before the first backend request.
// This build's setup only records that it ran; the SDK family joins it step by step.
// Main thread only.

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
