/*
 * Keeps a bounded log of sends in a deque. Begin appends an open entry and returns its number;
 * Complete later uses that number to find the entry and fill in its outcome.
 */
#include "analytics/PavoEventsSendHistory.h"

#include "analytics/PavoEventClock.h"
#include "engine/core/Singleton.h"

namespace PavoEventSystem {

PavoEventsSendHistory& PavoEventsSendHistory::Instance() {
  return engine::Singleton<PavoEventsSendHistory>::Instance();
}

void PavoEventsSendHistory::ResetForTesting() { engine::Singleton<PavoEventsSendHistory>::ResetForTesting(); }

uint64_t PavoEventsSendHistory::Begin(const std::string& channel, int records) {
  // Dropping the oldest entry before the push holds the size at kMaxSends: send 1001 pushes out
  // number 1.
  if (sends_.size() >= kMaxSends) sends_.pop_front();
  Send s;
  s.number = next_++;
  s.time = PavoEventClock::NowText();
  s.realtime = PavoEventClock::RealtimeSinceStartup();
  s.channel = channel;
  s.records = records;
  sends_.push_back(std::move(s));
  return sends_.back().number;
}

void PavoEventsSendHistory::Complete(uint64_t number, bool success) {
  // A number whose entry has already been dropped matches nothing, and the answer is ignored.
  for (auto it = sends_.rbegin(); it != sends_.rend(); ++it)
    if (it->number == number) {
      it->success = success;
      return;
    }
}

}  // namespace PavoEventSystem
