/*
 * Decides from the run of failures whether a send may go now. EventsSendingComplete keeps the
 * failure count and time, CurrentRetryInterval turns the count into a wait, and CanSendEvents
 * compares that wait with the real time passed since the last failure.
 */
#include "analytics/PavoEventsSendingFailRetryController.h"

#include <algorithm>

#include "analytics/PavoEventClock.h"
#include "engine/core/Singleton.h"

namespace PavoEventSystem {

PavoEventsSendingFailRetryController& PavoEventsSendingFailRetryController::Instance() {
  return engine::Singleton<PavoEventsSendingFailRetryController>::Instance();
}

void PavoEventsSendingFailRetryController::ResetForTesting() {
  engine::Singleton<PavoEventsSendingFailRetryController>::ResetForTesting();
}

int PavoEventsSendingFailRetryController::CurrentRetryInterval() const {
  int last = int(mRetryIntervals.size()) - 1;
  // The clamp keeps the index inside the table: after 7 failures index 7 becomes 4, so the wait
  // stays at 180 s.
  return mRetryIntervals[size_t(std::clamp(mCurrentRetryIntervalIndex, 0, last))];
}

bool PavoEventsSendingFailRetryController::CanSendEvents() const {
  int interval = CurrentRetryInterval();
  if (interval < 1) return true;
  return PavoEventClock::RealtimeSinceStartup() - mLastFailTime >= interval;
}

void PavoEventsSendingFailRetryController::EventsSendingComplete(bool success) {
  if (success) {
    // Resetting the count is enough to reopen sending, as a wait of 0 passes without a look at
    // mLastFailTime.
    mCurrentRetryIntervalIndex = 0;
    return;
  }
  mLastFailTime = PavoEventClock::RealtimeSinceStartup();
  // Past the last wait the count no longer matters; it must not overflow either.
  if (mCurrentRetryIntervalIndex < 1000000) ++mCurrentRetryIntervalIndex;
}

}  // namespace PavoEventSystem
