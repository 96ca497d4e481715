#include "shell/DelayInvokeUtils.h"

namespace {

// Parameters are taken by value so the coroutine frame owns them.
engine::Task DelayRoutine(std::function<void()> action, float delaySeconds, bool isRealTime) {
  if (isRealTime)
    co_await engine::WaitForSecondsRealtime{delaySeconds};
  else
    co_await engine::WaitForSeconds{delaySeconds};
  if (action) action();
}

}  // namespace

engine::Coroutine DelayInvokeUtils::DelayInvoke(std::function<void()> action, float delaySeconds, bool isRealTime) {
  return Instance()->StartCoroutine(DelayRoutine(std::move(action), delaySeconds, isRealTime));
}
