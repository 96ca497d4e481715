#pragma once
// The back-off after failed collector sends, shared by every channel: after 0, 1, 2, 3,
// 4 or more consecutive failures a send may go 0, 15, 30, 60 or 180 s (real time) after
// the last failure. One success anywhere opens it again. Main thread only.

#include <array>

namespace PavoEventSystem {

class PavoEventsSendingFailRetryController {
 public:
  static PavoEventsSendingFailRetryController& Instance();

  // The wait in seconds that the consecutive failures call for.
  int CurrentRetryInterval() const;
  bool CanSendEvents() const;
  void EventsSendingComplete(bool success);

  double mLastFailTime = 0;  // real time of the last failure, seconds
  std::array<int, 5> mRetryIntervals = {0, 15, 30, 60, 180};
  int mCurrentRetryIntervalIndex = 0;  // consecutive failures

  static void ResetForTesting();
};

}  // namespace PavoEventSystem
