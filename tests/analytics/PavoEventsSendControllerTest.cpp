// A channel's pending batch in simulated time: trigger counts and the 5 s rule, the
// order after a failed send, saving before a background send and sending the saved
// batch at the next start, and the retry gate's waits.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analytics/PavoEventsSendController.h"
#include "analytics/PavoEventsSendingFailRetryController.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/analytics/PavoEventTestSupport.h"

namespace {

using namespace PavoEventSystem;
using pavotest::FakeSender;
using Controller = PavoEventsSendController<PavoMonetizationEventModel>;

const std::string kKey = "PavoEventSystem.PavoMonetizationEventModel_Local_Saved_Events_Key_V2";

class PavoEventsSendControllerTest : public pavotest::PavoEventTest {
 protected:
  std::unique_ptr<Controller> Make(int trigger) {
    return std::make_unique<Controller>(sender, trigger, "monetization");
  }
  static PavoMonetizationEventModel Named(const std::string& name) {
    PavoMonetizationEventModel m;
    m.event_name = name;
    return m;
  }
  std::string Stored() { return engine().prefs().GetString(kKey, "<none>"); }

  std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
};

TEST_F(PavoEventsSendControllerTest, SendsWhenTheTriggerCountIsReachedAtMostEveryFiveSeconds) {
  for (int trigger : {1, 4, 6}) {
    SCOPED_TRACE(trigger);
    sender->sent.clear();
    Advance(10);  // well past any earlier channel's sends
    auto c = Make(trigger);
    for (int i = 1; i < trigger; ++i) c->AddNewRecord(Named("r"));
    EXPECT_EQ(sender->sent.size(), 0u);
    c->AddNewRecord(Named("r"));  // the first count-triggered send goes at once
    ASSERT_EQ(sender->sent.size(), 1u);
    EXPECT_EQ(sender->Batch(0)["events"].size(), size_t(trigger));
    sender->Answer(true);

    // Enough records again, but within 5 s of that send: they wait.
    Advance(5 - 1.0 / 64);
    for (int i = 0; i < trigger; ++i) c->AddNewRecord(Named("w"));
    EXPECT_EQ(sender->sent.size(), 1u);
    EXPECT_EQ(c->mBatchedEventsModel.events.size(), size_t(trigger));
    Advance(1.0 / 64);
    c->AddNewRecord(Named("w"));
    ASSERT_EQ(sender->sent.size(), 2u);
    EXPECT_EQ(sender->Batch(1)["events"].size(), size_t(trigger + 1));
    sender->Answer(true);
  }
}

TEST_F(PavoEventsSendControllerTest, RecordsGetIdsTimesAndSessionMilliseconds) {
  auto c = Make(3);
  c->AddNewRecord(Named("a"));
  Advance(1.5);
  c->AddNewRecord(Named("b"));
  c->AddNewRecord(Named("c"));
  ASSERT_EQ(sender->sent.size(), 1u);
  auto batch = sender->Batch(0);
  EXPECT_EQ(sender->Ids(0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(batch["events"][0]["time"], "2024-01-02T03:04:05.678Z");
  EXPECT_EQ(batch["events"][1]["time"], "2024-01-02T03:04:07.178Z");
  EXPECT_EQ(batch["events"][1]["milisecs_in_session"], 1500);
  EXPECT_EQ(batch["time"], "2024-01-02T03:04:07.178Z");  // set just before the send
}

TEST_F(PavoEventsSendControllerTest, FailedRecordsGoBackBehindTheOnesAddedMeanwhile) {
  auto c = Make(3);
  for (const char* n : {"1", "2", "3"}) c->AddNewRecord(Named(n));
  ASSERT_EQ(sender->sent.size(), 1u);
  EXPECT_EQ(c->mEventsInSending.size(), 3u);
  c->AddNewRecord(Named("4"));
  c->AddNewRecord(Named("5"));
  sender->Answer(false);
  EXPECT_TRUE(c->mEventsInSending.empty());
  std::vector<std::string> pending;
  for (auto& e : c->mBatchedEventsModel.events) pending.push_back(e.event_name);
  EXPECT_EQ(pending, (std::vector<std::string>{"4", "5", "1", "2", "3"}));

  // The gate holds the next send for 15 s after the failure.
  c->SendCurrentEvents(false);
  EXPECT_EQ(sender->sent.size(), 1u);
  Advance(15);
  c->SendCurrentEvents(false);
  ASSERT_EQ(sender->sent.size(), 2u);
  EXPECT_EQ(sender->Names(1), (std::vector<std::string>{"4", "5", "1", "2", "3"}));
  EXPECT_EQ(sender->Ids(1), (std::vector<int>{4, 5, 1, 2, 3}));
}

TEST_F(PavoEventsSendControllerTest, NoNetworkKeepsTheRecordsPending) {
  auto c = Make(1);
  engine::Reachability::Force(engine::NetworkReachability::NotReachable);
  c->AddNewRecord(Named("a"));
  c->SendCurrentEvents(false);
  EXPECT_TRUE(sender->sent.empty());
  EXPECT_EQ(c->mBatchedEventsModel.events.size(), 1u);
  engine::Reachability::Force(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  c->SendCurrentEvents(false);
  EXPECT_EQ(sender->sent.size(), 1u);
}

TEST_F(PavoEventsSendControllerTest, BackgroundSaveIsSentAtTheNextStartAsSaved) {
  {
    auto c = Make(1);
    EXPECT_EQ(Stored(), "");  // creation empties the key
    engine::Reachability::Force(engine::NetworkReachability::NotReachable);
    c->AddNewRecord(Named("first_launch"));
    c->AddNewRecord(Named("launch"));
    c->HandleAppEnterBackground();
    EXPECT_TRUE(sender->sent.empty());
    auto saved = PavoEventBatchedEventsModel<PavoMonetizationEventModel>::FromJson(Stored());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->events.size(), 2u);
    EXPECT_EQ(c->SavedRecordCount(), 2u);
    // The process is killed here: the controller never hears of it. It is kept, never
    // destroyed, where the leak checker still sees it.
    static auto* killed = new std::vector<std::unique_ptr<Controller>>();
    killed->push_back(std::move(c));
  }
  std::string savedText = Stored();
  RestartEngine();
  engine::Reachability::Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  offset = std::chrono::hours(1);
  auto next = Make(1);
  ASSERT_EQ(sender->sent.size(), 1u);  // at once, on creation
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(sender->Names(0), (std::vector<std::string>{"first_launch", "launch"}));
  EXPECT_EQ(sender->Ids(0), (std::vector<int>{1, 2}));
  // As saved, but for the send time.
  auto sentBatch = sender->Batch(0);
  auto savedBatch = nlohmann::ordered_json::parse(savedText);
  EXPECT_EQ(sentBatch["events"], savedBatch["events"]);
  EXPECT_EQ(sentBatch["time"], "2024-01-02T04:04:05.678Z");
  // Ids of this process start again at 1: the batch may hold an id twice.
  sender->Answer(false);
  Advance(15);
  next->AddNewRecord(Named("launch"));
  ASSERT_EQ(sender->sent.size(), 2u);
  EXPECT_EQ(sender->Ids(1), (std::vector<int>{1, 2, 1}));
}

TEST_F(PavoEventsSendControllerTest, SuccessAfterASaveDeletesOnlyThatSave) {
  auto c = Make(1);
  c->AddNewRecord(Named("a"));
  sender->Answer(true);
  c->AddNewRecord(Named("b"));  // within 5 s: pending
  c->HandleAppEnterBackground();
  ASSERT_EQ(sender->sent.size(), 2u);
  EXPECT_NE(Stored(), "");
  sender->Answer(true);
  EXPECT_FALSE(engine().prefs().HasKey(kKey));

  // A later save replaces the one of the send still in flight: its success keeps it.
  c->AddNewRecord(Named("c"));
  c->HandleAppEnterBackground();  // saves c, sends c
  c->AddNewRecord(Named("d"));
  engine::Reachability::Force(engine::NetworkReachability::NotReachable);
  c->HandleAppEnterBackground();  // saves d, cannot send
  sender->Answer(true);           // c arrived
  auto saved = PavoEventBatchedEventsModel<PavoMonetizationEventModel>::FromJson(Stored());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->events.size(), 1u);
  EXPECT_EQ(saved->events[0].event_name, "d");
}

TEST_F(PavoEventsSendControllerTest, QuittingSavesPendingAndUnansweredRecords) {
  auto c = Make(1);
  c->AddNewRecord(Named("in-flight"));
  c->AddNewRecord(Named("pending"));
  c->SaveBeforeQuit();
  auto saved = PavoEventBatchedEventsModel<PavoMonetizationEventModel>::FromJson(Stored());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->events.size(), 2u);
  EXPECT_EQ(saved->events[0].event_name, "in-flight");
  EXPECT_EQ(saved->events[1].event_name, "pending");
  EXPECT_EQ(sender->sent.size(), 1u);  // nothing more is sent
}

TEST_F(PavoEventsSendControllerTest, UnreadableSavedBatchIsDroppedAndTheKeyEmptied) {
  engine().prefs().SetString(kKey, "{\"events\": [");
  auto c = Make(1);
  EXPECT_TRUE(sender->sent.empty());
  EXPECT_TRUE(c->mBatchedEventsModel.events.empty());
  EXPECT_EQ(Stored(), "");
}

// A sender that, like the behavior channel's, takes its records trimmed.
class TrimmingSender : public FakeSender {
 public:
  bool TrimsRecords() const override { return true; }
  void SendTrimmedEventsData(const std::string& json, Completion completion) override {
    ++trimmedSends;
    SendEventsData(json, std::move(completion));
  }
  int trimmedSends = 0;
};

TEST_F(PavoEventsSendControllerTest, ATrimmingChannelSendsTrimmedRecordsButSavesThemWhole) {
  auto trimming = std::make_shared<TrimmingSender>();
  PavoEventsSendController<PavoBehaviorEventModel> c(trimming, 1, "behavior");
  engine::Reachability::Force(engine::NetworkReachability::NotReachable);
  PavoBehaviorEventModel r;
  r.event_name = "tap";
  c.AddNewRecord(r);  // milisecs_in_session 0
  c.HandleAppEnterBackground();
  auto saved = nlohmann::ordered_json::parse(
      engine().prefs().GetString("PavoEventSystem.PavoBehaviorEventModel_Local_Saved_Events_Key_V2"));
  EXPECT_EQ(saved["events"][0]["milisecs_in_session"], 0);
  engine::Reachability::Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  c.SendCurrentEvents(false);
  ASSERT_EQ(trimming->sent.size(), 1u);
  EXPECT_EQ(trimming->trimmedSends, 1);
  auto sent = trimming->Batch(0);
  EXPECT_FALSE(sent["events"][0].contains("milisecs_in_session"));
  EXPECT_EQ(sent["events"][0]["event_name"], "tap");
  EXPECT_EQ(sent["user_id"], "");  // common fields whole
}

TEST(PavoEventsSendingFailRetryControllerTest, WaitsGrowWithConsecutiveFailuresAndResetOnSuccess) {
  double now = 1000;
  PavoEventClock::SetRealtimeForTesting([&] { return now; });
  PavoEventsSendingFailRetryController::ResetForTesting();
  auto& gate = PavoEventsSendingFailRetryController::Instance();
  EXPECT_TRUE(gate.CanSendEvents());
  // Waits after 1, 2, 3, 4, 5 and 6 consecutive failures.
  for (int wait : {15, 30, 60, 180, 180, 180}) {
    gate.EventsSendingComplete(false);
    now += wait - 0.01;
    EXPECT_FALSE(gate.CanSendEvents()) << wait;
    now += 0.01;
    EXPECT_TRUE(gate.CanSendEvents()) << wait;
  }
  gate.EventsSendingComplete(true);
  EXPECT_EQ(gate.CurrentRetryInterval(), 0);
  gate.EventsSendingComplete(false);
  EXPECT_EQ(gate.CurrentRetryInterval(), 15);
  PavoEventClock::SetRealtimeForTesting(nullptr);
  PavoEventsSendingFailRetryController::ResetForTesting();
}

}  // namespace
