#pragma once
// One channel's pending batch and its way to the collector. Records get a per-process
// id (1, 2, ... per channel), the UTC time and the milliseconds since the SDK session
// began; the tracker's common data is copied into the batch. A batch goes out:
//   - when a record brings the pending count to the trigger count and the last such
//     count-triggered send is at least Pavo_Events_Min_Send_Interval (5 s, UTC) ago;
//   - on SendCurrentEvents (the scheduler's passes), and on a background move, which
//     first saves the batch under the channel's saved-events key.
// A send is skipped (records stay pending) while the network is unreachable or the
// shared retry gate is closed. Sent records wait in mEventsInSending for the answer; a
// failure puts them back at the end of the pending list. On creation the controller
// loads the batch saved by an earlier run, empties the key and sends it.
// Main thread only; the tracker's stored-preferences store needs the current engine.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/IPavoEventsSender.h"
#include "analytics/PavoEventBatchedEventsModel.h"
#include "analytics/PavoEventClock.h"

namespace PavoEventSystem {

template <class T>
class PavoEventsSendController {
 public:
  static constexpr double Pavo_Events_Min_Send_Interval = 5.0;

  // `channel` names the channel in the send history ("monetization", ...).
  PavoEventsSendController(std::shared_ptr<IPavoEventsSender> sender, int32_t triggerCount, std::string channel);

  void AddNewRecord(T record);
  void SendCurrentEvents(bool saveBeforeSending);
  void HandleAppEnterBackground() { SendCurrentEvents(true); }
  // Saves the pending and the unanswered records without sending: the app is quitting
  // and nothing sent now would be answered.
  void SaveBeforeQuit();

  // Records in the batch saved under the key now (0 when none or unreadable).
  size_t SavedRecordCount() const;
  const std::string& channel() const { return channel_; }

  std::string mLocalSavedEventsKey;
  PavoEventBatchedEventsModel<T> mBatchedEventsModel;
  std::vector<T> mEventsInSending;
  int32_t mLastCustomLocalEventId = 0;
  int32_t EventSendingTriggerCount;
  // Time of the last count-triggered send; none before the first.
  std::optional<PavoEventClock::UtcTime> _lastSendTime;
  std::shared_ptr<IPavoEventsSender> mEventsSender;

 private:
  void Save(const std::string& json);
  void Completed(const std::vector<T>& sent, bool saved, uint64_t savedGeneration, bool success);

  std::string channel_;
  std::string sendJson_;  // room reused from batch to batch
  // Bumped by every save; a send that saved first deletes the saved copy only when no
  // later save replaced it.
  uint64_t savedGeneration_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace PavoEventSystem
