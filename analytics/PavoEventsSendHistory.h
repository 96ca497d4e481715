#pragma once
// The collector sends of this run, oldest first (the last kMaxSends), for the automation
// dump and for people reading logs. Main thread only.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace PavoEventSystem {

class PavoEventsSendHistory {
 public:
  static constexpr size_t kMaxSends = 1000;

  struct Send {
    uint64_t number = 0;  // 1 for the first send of the run
    std::string time;     // UTC time text when the batch was handed to the sender
    double realtime = 0;  // real seconds since app start at that moment
    std::string channel;  // "monetization", "behavior" or "adSdkInternal"
    int records = 0;
    std::optional<bool> success;  // none while the answer is outstanding
  };

  static PavoEventsSendHistory& Instance();

  // Returns the send's number.
  uint64_t Begin(const std::string& channel, int records);
  void Complete(uint64_t number, bool success);
  const std::deque<Send>& sends() const { return sends_; }

  static void ResetForTesting();

 private:
  std::deque<Send> sends_;
  uint64_t next_ = 1;
};

}  // namespace PavoEventSystem
