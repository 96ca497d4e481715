#pragma once
// What a channel's send controller hands its batches to.

#include <functional>
#include <string>

namespace PavoEventSystem {

class IPavoEventsSender {
 public:
  using Completion = std::function<void(bool success)>;
  virtual ~IPavoEventsSender() = default;
  // Sends the batch JSON. `completion` runs exactly once, on the main thread, never
  // inside this call (possibly much later): true when the collector took the batch.
  virtual void SendEventsData(const std::string& json, Completion completion) = 0;

  // True when the channel sends its records trimmed of false, "" and 0 fields: its
  // controller then writes them trimmed and hands them to SendTrimmedEventsData, which
  // spares the sender reading the JSON back.
  virtual bool TrimsRecords() const { return false; }
  // SendEventsData for JSON whose records are trimmed already.
  virtual void SendTrimmedEventsData(const std::string& json, Completion completion) {
    SendEventsData(json, std::move(completion));
  }
};

}  // namespace PavoEventSystem
