#pragma once
// Shared pieces of the event SDK tests: a fresh engine with every SDK singleton reset,
// the UTC clock following the engine's simulated real time, a sender that keeps the
// batches for the test to answer, and device information with fixed answers.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/IPavoEventDeviceCommonInfo.h"
#include "analytics/IPavoEventsSender.h"
#include "analytics/PavoEventClock.h"
#include "analytics/PavoEventDeviceCommonInfoFetcher.h"
#include "analytics/PavoEventNetworkManager.h"
#include "analytics/PavoEventTracker.h"
#include "analytics/PavoEventsSendHistory.h"
#include "analytics/PavoEventsSendingFailRetryController.h"
#include "analytics/SimpleEncryption.h"
#include "engine/platform/NetworkReachability.h"
#include "tests/common/EngineTest.h"

namespace pavotest {

using PavoEventSystem::PavoEventClock;

// Keeps every batch; the test answers them.
class FakeSender : public PavoEventSystem::IPavoEventsSender {
 public:
  struct Sent {
    std::string json;
    Completion completion;
    bool answered = false;
    double realtime = 0;  // when it was handed over
  };
  void SendEventsData(const std::string& json, Completion completion) override {
    sent.push_back({json, std::move(completion), false, PavoEventClock::RealtimeSinceStartup()});
  }
  // Answers the oldest unanswered batch.
  void Answer(bool success) {
    for (Sent& s : sent)
      if (!s.answered) {
        s.answered = true;
        s.completion(success);
        return;
      }
    ADD_FAILURE() << "no batch waits for an answer";
  }
  bool autoSuccess = true;  // AnsweringSender's answer

  nlohmann::ordered_json Batch(size_t i) const { return nlohmann::ordered_json::parse(sent.at(i).json); }
  // The event names of batch i, in order.
  std::vector<std::string> Names(size_t i) const {
    std::vector<std::string> names;
    nlohmann::ordered_json batch = Batch(i);
    for (const auto& e : batch["events"]) names.push_back(e["event_name"].get<std::string>());
    return names;
  }
  std::vector<int> Ids(size_t i) const {
    std::vector<int> ids;
    nlohmann::ordered_json batch = Batch(i);
    for (const auto& e : batch["events"]) ids.push_back(e["custom_local_event_id"].get<int>());
    return ids;
  }
  std::vector<Sent> sent;
};

// Answers a sender's batches right away (on the next frame, like the real transport).
class AnsweringSender : public FakeSender {
 public:
  void SendEventsData(const std::string& json, Completion completion) override;
};

class FixedDeviceInfo : public PavoEventSystem::IPavoEventDeviceCommonInfo {
 public:
  void StartFetch(std::function<void(bool)> result) override {
    ++fetches;
    if (!canFetch) {
      result(false);
      return;
    }
    pending = std::move(result);
  }
  // Delivers the pending fetch's answer.
  void AnswerFetch(const std::string& id) {
    advertiseId = id;
    auto r = std::move(pending);
    pending = nullptr;
    if (r) r(true);
  }
  std::string CountryCode() override { return "DE"; }
  int TimeZone() override { return 1; }
  std::string DeviceId() override { return "device-0001"; }
  std::string AdvertiseId() override { return advertiseId; }
  std::string OriginalDeviceId() override { return DeviceId(); }
  std::string OriginalAdvertiseId() override { return advertiseId; }
  std::string LocalizedModel() override { return ""; }
  std::string DeviceModel() override { return "TestBox 3000"; }
  std::string OSTypeVersion() override { return "Linux 6.1.0"; }
  bool IsDeviceOutOfControl() override { return false; }
  std::string Platform() override { return "Android"; }
  std::string NewtworkConfig() override { return ""; }
  std::string Carrier() override { return ""; }
  std::string DeviceSavedUserName() override { return ""; }
  std::string LocalLanguageCode() override { return "CN"; }
  void DeleteUserFromDevice() override {}
  std::string IsVPN() override { return "false"; }
  std::string MCCMNC() override { return ""; }

  bool canFetch = true;
  int fetches = 0;
  std::string advertiseId;
  std::function<void(bool)> pending;
};

// Resets every SDK singleton around each test and runs the UTC clock on the engine's
// simulated real time (starting at kStart).
class PavoEventTest : public testing_support::EngineTest {
 protected:
  static inline const PavoEventClock::UtcTime kStart =
      PavoEventClock::UtcTime(std::chrono::milliseconds(1704164645678));  // 2024-01-02T03:04:05.678Z

  void SetUp() override {
    EngineTest::SetUp();
    ResetSdk();
    PavoEventClock::SetUtcNowForTesting([this] { return kStart + offset + Since(engine().time().realtime); });
    engine::Reachability::Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override {
    ResetSdk();
    PavoEventClock::SetUtcNowForTesting(nullptr);
    PavoEventClock::SetRealtimeForTesting(nullptr);
    engine::Reachability::Force(std::nullopt);
    EngineTest::TearDown();
  }
  static void ResetSdk() {
    PavoEventSystem::PavoEventTracker::ResetForTesting();
    PavoEventSystem::PavoEventTracker::SetSendersForTesting(nullptr, nullptr, nullptr);
    PavoEventSystem::PavoEventTracker::SetAttributionDeviceIdSource(nullptr);
    PavoEventSystem::PavoEventNetworkManager::ResetForTesting();
    PavoEventSystem::PavoEventsSendingFailRetryController::ResetForTesting();
    PavoEventSystem::PavoEventsSendHistory::ResetForTesting();
    PavoEventSystem::SimpleEncryption::ResetForTesting();
    PavoEventSystem::PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(nullptr);
  }
  static PavoEventClock::UtcTime::duration Since(double seconds) {
    return std::chrono::duration_cast<PavoEventClock::UtcTime::duration>(std::chrono::duration<double>(seconds));
  }
  // Simulated real time passes in frames of 1/64 s, which add up without rounding.
  void Advance(double seconds) { engine().RunFor(seconds, 64); }

  // Added to the UTC clock (a restart continues the wall clock past the new engine's 0).
  PavoEventClock::UtcTime::duration offset{};
};

}  // namespace pavotest
