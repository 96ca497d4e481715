/*
 * Drives the three channel handlers from coroutines and from the app's pause and quit callbacks.
 * Configure stores the handlers, and Activate then starts one immediate pass plus an endless loop
 * of further ones. Every use of a handler is guarded, so a channel left null is skipped.
 */
#include "analytics/PavoEventsSendingScheduler.h"

#include "analytics/PavoAdSDKInternalEventHandler.h"
#include "analytics/PavoBehaviorEventHandler.h"
#include "analytics/PavoMonetizationEventHandler.h"
#include "engine/core/GameObject.h"

namespace PavoEventSystem {

void PavoEventsSendingScheduler::Configure(std::shared_ptr<PavoMonetizationEventHandler> monetization,
                                           std::shared_ptr<PavoBehaviorEventHandler> behavior,
                                           std::shared_ptr<PavoAdSDKInternalEventHandler> adSdkInternal) {
  mMonetizationEventHandler = std::move(monetization);
  mBehaviorEventHandler = std::move(behavior);
  mAdSDKInternalEventHandler = std::move(adSdkInternal);
}

void PavoEventsSendingScheduler::Awake() { gameObject()->DontDestroyOnLoad(); }

void PavoEventsSendingScheduler::Activate() {
  StartCoroutine(SubmitPass());
  // Loop waits before its first pass, so it does not double the immediate one. Each call of
  // Activate starts another endless loop.
  StartCoroutine(Loop());
}

engine::Task PavoEventsSendingScheduler::SubmitPass() {
  ++submitPasses_;
  if (mMonetizationEventHandler) mMonetizationEventHandler->SubmitRecords();
  // The wait is taken even if the channel before it is null, so the third channel always comes
  // about 1 s after the pass began.
  co_await engine::WaitForSecondsRealtime{kStagger};
  if (mBehaviorEventHandler) mBehaviorEventHandler->SubmitRecords();
  co_await engine::WaitForSecondsRealtime{kStagger};
  if (mAdSDKInternalEventHandler) mAdSDKInternalEventHandler->SubmitRecords();
}

engine::Task PavoEventsSendingScheduler::Loop() {
  for (;;) {
    // The next wait begins only when the awaited pass has ended, so the loop's passes start about
    // 61 s apart: 60 s here plus two staggers of 0.5 s.
    co_await engine::WaitForSecondsRealtime{Pavo_Events_Send_Interval};
    co_await SubmitPass();
  }
}

void PavoEventsSendingScheduler::OnApplicationPause(bool paused) {
  if (paused)
    AppEnterBackground();
  else
    AppEnterForeground();
}

void PavoEventsSendingScheduler::AppEnterBackground() {
  mEnterBackgroundBefore = true;
  if (mMonetizationEventHandler) mMonetizationEventHandler->AppEnterBackground();
  if (mBehaviorEventHandler) mBehaviorEventHandler->AppEnterBackground();
  if (mAdSDKInternalEventHandler) mAdSDKInternalEventHandler->AppEnterBackground();
}

void PavoEventsSendingScheduler::AppEnterForeground() {
  // A resume with no background before it records nothing; clearing the flag then gives one
  // "launch" per trip to the background.
  if (!mEnterBackgroundBefore) return;
  mEnterBackgroundBefore = false;
  if (mMonetizationEventHandler) mMonetizationEventHandler->TrackAppSessionLaunchEvent();
}

void PavoEventsSendingScheduler::OnApplicationQuit() {
  if (mMonetizationEventHandler) mMonetizationEventHandler->SaveBeforeQuit();
  if (mBehaviorEventHandler) mBehaviorEventHandler->SaveBeforeQuit();
  if (mAdSDKInternalEventHandler) mAdSDKInternalEventHandler->SaveBeforeQuit();
}

}  // namespace PavoEventSystem
