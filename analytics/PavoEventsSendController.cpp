/*
 * Moves a channel's records between a pending batch, an in-flight list and a stored copy.
 * AddNewRecord fills the batch, SendCurrentEvents puts its records in flight and hands their JSON
 * to the sender, and Completed drops them on success or makes them pending again on failure.
 * SaveBeforeQuit stores whatever is still in the first two places. A generation number links a
 * send to the save made before it, so that a late answer cannot delete a newer stored copy.
 */
#include "analytics/PavoEventsSendController.h"

#include <unordered_set>

#include "analytics/PavoEventModel.h"
#include "analytics/PavoEventTracker.h"
#include "analytics/PavoEventsSendHistory.h"
#include "analytics/PavoEventsSendingFailRetryController.h"
#include "engine/core/Engine.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "state/LocalizationHelper.h"

namespace PavoEventSystem {
namespace {

using Store = PavoEventSystem::Utils::LocalizationHelper;

// Without an engine, saving is skipped and records live in memory only.
bool HasStore() { return engine::Engine::TryGet() != nullptr; }

}  // namespace

template <class T>
PavoEventsSendController<T>::PavoEventsSendController(std::shared_ptr<IPavoEventsSender> sender, int32_t triggerCount,
                                                      std::string channel)
    : mLocalSavedEventsKey(std::string(T::kTypeName) + "_Local_Saved_Events_Key_V2"),
      EventSendingTriggerCount(triggerCount),
      mEventsSender(std::move(sender)),
      channel_(std::move(channel)) {
  if (!HasStore()) return;
  std::string saved = Store::Instance().Get(mLocalSavedEventsKey, std::string());
  if (!saved.empty()) {
    std::string error;
    if (auto batch = PavoEventBatchedEventsModel<T>::FromJson(saved, &error)) {
      mBatchedEventsModel = std::move(*batch);
      engine::Log::Info("PavoEvent: " + channel_ + ": " + std::to_string(mBatchedEventsModel.events.size()) +
                        " saved records to send");
    } else {
      engine::Log::Warning("PavoEvent: " + channel_ + ": the saved batch is unreadable and dropped: " + error);
    }
  }
  // Emptied even when the batch was unreadable, so the next start does not load the same text
  // again. From here on the loaded records are only in memory until the next save.
  Store::Instance().Save(mLocalSavedEventsKey, std::string());
  SendCurrentEvents(false);
}

template <class T>
void PavoEventsSendController<T>::AddNewRecord(T record) {
  record.custom_local_event_id = ++mLastCustomLocalEventId;
  auto now = PavoEventClock::UtcNow();
  record.time = PavoEventClock::Format(now);
  record.milisecs_in_session = PavoEventTracker::MiliSecondsSinceSession();
  mBatchedEventsModel.events.push_back(std::move(record));
  if (const PavoEventBaseData* common = PavoEventTracker::CurrentCommonData())
    common->CopyCommonInto(mBatchedEventsModel);
  // With a trigger count of 10, a tenth record 2 s after the last triggered send stays pending;
  // the first record after the 5 s sends all 11 or more.
  bool intervalPassed =
      !_lastSendTime || std::chrono::duration<double>(now - *_lastSendTime).count() >= Pavo_Events_Min_Send_Interval;
  if (intervalPassed && int64_t(mBatchedEventsModel.events.size()) >= EventSendingTriggerCount) {
    // Set even if the call below skips the send, so the next attempt by count waits out the
    // interval too.
    _lastSendTime = now;
    SendCurrentEvents(false);
  }
}

template <class T>
void PavoEventsSendController<T>::Save(const std::string& json) {
  if (!HasStore()) return;
  Store::Instance().Save(mLocalSavedEventsKey, json);
  ++savedGeneration_;
}

template <class T>
void PavoEventsSendController<T>::SendCurrentEvents(bool saveBeforeSending) {
  if (mBatchedEventsModel.events.empty()) return;
  // Saved before the network and gate checks, so a skipped send still leaves a stored copy.
  if (saveBeforeSending) Save(mBatchedEventsModel.ToJson());
  if (engine::Reachability::Current() == engine::NetworkReachability::NotReachable) return;
  if (!PavoEventsSendingFailRetryController::Instance().CanSendEvents()) return;

  mBatchedEventsModel.time = PavoEventClock::NowText();
  const bool trimmed = mEventsSender->TrimsRecords();
  // The text must be written before the records are moved out of the batch below.
  mBatchedEventsModel.WriteJson(sendJson_, trimmed);
  std::vector<T> sent = std::move(mBatchedEventsModel.events);
  // A moved-from vector has no guaranteed content, so it is cleared explicitly; the batch's common
  // fields stay for later records.
  mBatchedEventsModel.events.clear();
  mEventsInSending.insert(mEventsInSending.end(), sent.begin(), sent.end());
  uint64_t number = PavoEventsSendHistory::Instance().Begin(channel_, int(sent.size()));
  // The answer may arrive after the controller is gone. The history is still completed then, but
  // the members are not touched.
  std::weak_ptr<int> alive = alive_;
  uint64_t generation = savedGeneration_;
  auto completion = [this, alive, sent = std::move(sent), saveBeforeSending, generation, number](bool success) {
    PavoEventsSendHistory::Instance().Complete(number, success);
    if (alive.lock()) Completed(sent, saveBeforeSending, generation, success);
  };
  if (trimmed)
    mEventsSender->SendTrimmedEventsData(sendJson_, std::move(completion));
  else
    mEventsSender->SendEventsData(sendJson_, std::move(completion));
}

template <class T>
void PavoEventsSendController<T>::Completed(const std::vector<T>& sent, bool saved, uint64_t savedGeneration,
                                            bool success) {
  PavoEventsSendingFailRetryController::Instance().EventsSendingComplete(success);
  std::unordered_set<int32_t> ids;
  for (const T& r : sent) ids.insert(r.custom_local_event_id);
  std::erase_if(mEventsInSending, [&](const T& r) { return ids.count(r.custom_local_event_id) != 0; });
  if (!success) {
    auto& pending = mBatchedEventsModel.events;
    // The records keep their ids and times. A copy saved before the send stays stored as well.
    pending.insert(pending.end(), sent.begin(), sent.end());
    return;
  }
  // If the send saved as generation 3 and SaveBeforeQuit made it 4 before the answer, the key
  // stays. A send that did not save first leaves the key alone.
  if (saved && savedGeneration == savedGeneration_ && HasStore()) {
    engine::PlayerPrefs& prefs = engine::PlayerPrefs::Current();
    prefs.DeleteKey(mLocalSavedEventsKey);
    prefs.Save();
  }
}

template <class T>
void PavoEventsSendController<T>::SaveBeforeQuit() {
  if (mBatchedEventsModel.events.empty() && mEventsInSending.empty()) return;
  // Works on a copy, so the pending and in-flight lists stay as they are and a later answer is
  // still handled normally.
  PavoEventBatchedEventsModel<T> all = mBatchedEventsModel;
  // Unanswered records first: they are older than the pending ones.
  all.events.insert(all.events.begin(), mEventsInSending.begin(), mEventsInSending.end());
  Save(all.ToJson());
}

template <class T>
size_t PavoEventsSendController<T>::SavedRecordCount() const {
  if (!HasStore()) return 0;
  std::string saved = Store::Instance().Get(mLocalSavedEventsKey, std::string());
  if (saved.empty()) return 0;
  auto batch = PavoEventBatchedEventsModel<T>::FromJson(saved);
  return batch ? batch->events.size() : 0;
}

// The member definitions are visible only here, so each record type needs its instantiation, or
// its users fail to link.
template class PavoEventsSendController<PavoMonetizationEventModel>;
template class PavoEventsSendController<PavoAdSDKInternalEventModel>;
template class PavoEventsSendController<PavoBehaviorEventModel>;

}  // namespace PavoEventSystem
