/*
 * Records each batch as already answered and passes its completion to PavoEventMainThread::Later,
 * with the success flag read at sending time.
 */
#include "tests/analytics/PavoEventTestSupport.h"

#include "analytics/PavoEventMainThread.h"

namespace pavotest {

void AnsweringSender::SendEventsData(const std::string& json, Completion completion) {
  sent.push_back({json, nullptr, true, PavoEventClock::RealtimeSinceStartup()});
  bool success = autoSuccess;
  PavoEventSystem::PavoEventMainThread::Later([completion = std::move(completion), success] { completion(success); });
}

}  // namespace pavotest
