// The device information over the native bridge class and the platform's advertising
// identifier.

#include <gtest/gtest.h>

#include <map>

#include "analytics/PavoEventDeviceCommonInfoFetcher.h"
#include "analytics/PavoEventPavoEventDeviceCommonInfoAndroid.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/platform/NativeBridge.h"
#include "sandbox/SandboxDeviceInfoBridge.h"

namespace {

using PavoEventSystem::PavoEventDeviceCommonInfoFetcher;
using PavoEventSystem::PavoEventPavoEventDeviceCommonInfoAndroid;
// Taken from the class under test, so the fakes are registered under the very name it looks up.
constexpr const char* kClass = PavoEventPavoEventDeviceCommonInfoAndroid::kBridgeClassName;

// Answers each method with "<method>!" except those given.
class EchoBridge : public engine::NativeBridgeObject {
 public:
  explicit EchoBridge(std::map<std::string, std::string> fixed) : fixed_(std::move(fixed)) {}
  std::optional<std::string> Call(std::string_view method) override {
    // Recorded before the answer is chosen, so methods with a fixed answer count as calls too.
    calls.push_back(std::string(method));
    if (auto it = fixed_.find(std::string(method)); it != fixed_.end()) return it->second;
    if (method == "NotThere") return std::nullopt;
    return std::string(method) + "!";
  }
  // Static because the registered factory creates the bridge objects, out of the tests' reach. It
  // outlives each test, so a test that counts calls clears it first.
  static inline std::vector<std::string> calls;

 private:
  std::map<std::string, std::string> fixed_;
};

// Holds each callback so that a test decides when, and with what, a request is answered. When not
// available it returns false and drops the callback, so that request never gets an answer from
// here.
class HeldAdvertisingId : public engine::AdvertisingIdSource {
 public:
  bool Request(Callback done) override {
    if (!available) return false;
    pending.push_back(std::move(done));
    return true;
  }
  bool available = true;
  // Answered callbacks are not removed, so an index here is the number of the request: 0 for the
  // first, 1 for the second.
  std::vector<Callback> pending;
};

class PavoEventDeviceInfoTest : public ::testing::Test {
 protected:
  // The bridge class, the identifier source and the fetcher's implementation are process-wide, so
  // what one test installs would otherwise reach the next.
  void TearDown() override {
    engine::NativeBridge::UnregisterClass(kClass);
    engine::AdvertisingId::Install(nullptr);
    PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(nullptr);
  }
};

TEST_F(PavoEventDeviceInfoTest, OperationsMapToTheBridgeMethods) {
  engine::NativeBridge::RegisterClass(kClass, [] {
    return std::make_unique<EchoBridge>(std::map<std::string, std::string>{{"TimeZone", "-5"}});
  });
  EchoBridge::calls.clear();
  // Plain function pointers suffice because the fetcher's operations are static. An answer ending
  // in "!" came over the bridge and shows the method name used: IsVPN, for one, asks for
  // checkForVPNConnectivity. The other answers are constants or empty.
  struct Case {
    std::string (*op)();
    const char* answer;
  } cases[] = {
      {&PavoEventDeviceCommonInfoFetcher::CountryCode, "CountryCode!"},
      {&PavoEventDeviceCommonInfoFetcher::DeviceId, "DeviceId!"},
      {&PavoEventDeviceCommonInfoFetcher::OriginalDeviceId, "DeviceId!"},
      {&PavoEventDeviceCommonInfoFetcher::DeviceModel, "DeviceModel!"},
      {&PavoEventDeviceCommonInfoFetcher::OSTypeVersion, "OSTypeVersion!"},
      {&PavoEventDeviceCommonInfoFetcher::Carrier, "Carrier!"},
      {&PavoEventDeviceCommonInfoFetcher::DeviceSavedUserName, "DeviceSavedUserName!"},
      {&PavoEventDeviceCommonInfoFetcher::IsVPN, "checkForVPNConnectivity!"},
      {&PavoEventDeviceCommonInfoFetcher::MCCMNC, "CurrentNetworkMCCInfo!"},
      {&PavoEventDeviceCommonInfoFetcher::Platform, "Android"},
      {&PavoEventDeviceCommonInfoFetcher::LocalLanguageCode, "CN"},
      {&PavoEventDeviceCommonInfoFetcher::LocalizedModel, ""},
      {&PavoEventDeviceCommonInfoFetcher::NewtworkConfig, ""},
      {&PavoEventDeviceCommonInfoFetcher::AdvertiseId, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(), c.answer) << c.answer;
  // The text "-5" is turned into a number. This is the tenth bridge call after the table's nine
  // "!" rows; the fixed rows, IsDeviceOutOfControl and DeleteUserFromDevice add none, which gives
  // the total of 10 below.
  EXPECT_EQ(PavoEventDeviceCommonInfoFetcher::TimeZone(), -5);
  EXPECT_FALSE(PavoEventDeviceCommonInfoFetcher::IsDeviceOutOfControl());
  PavoEventDeviceCommonInfoFetcher::DeleteUserFromDevice();
  // One bridge object serves every call.
  EXPECT_EQ(EchoBridge::calls.size(), 10u);
}

TEST_F(PavoEventDeviceInfoTest, AMissingClassAnswersEmptyTextUntilItIsThere) {
  engine::NativeBridge::UnregisterClass(kClass);
  // Made while the class is missing and used again once it is registered: a failed lookup must not
  // be remembered.
  PavoEventPavoEventDeviceCommonInfoAndroid info;
  EXPECT_EQ(info.CountryCode(), "");
  EXPECT_EQ(info.TimeZone(), 0);
  engine::NativeBridge::RegisterClass(kClass, [] {
    return std::make_unique<EchoBridge>(std::map<std::string, std::string>{{"TimeZone", "two"}});
  });
  EXPECT_EQ(info.CountryCode(), "CountryCode!");
  EXPECT_EQ(info.TimeZone(), 0);  // not a number
}

TEST_F(PavoEventDeviceInfoTest, StartFetchKeepsTheIdentifierTheAnswerBrings) {
  auto source = std::make_shared<HeldAdvertisingId>();
  engine::AdvertisingId::Install(source);
  PavoEventPavoEventDeviceCommonInfoAndroid info;
  std::vector<bool> results;
  info.StartFetch([&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty());
  // Nothing is reported at the time of the request; the result waits for the source's answer.
  ASSERT_EQ(source->pending.size(), 1u);
  source->pending[0]({"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""});
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(info.OriginalAdvertiseId(), "38400000-8cf0-11bd-b23e-10b96e40000d");

  // An answer with an error still answers; its identifier (none) is kept.
  info.StartFetch([&](bool ok) { results.push_back(ok); });
  source->pending[1]({"", false, "limited"});
  // The second true means that an answer came, not that an identifier did: the empty one has
  // replaced the one stored before.
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(info.AdvertiseId(), "");

  source->available = false;
  info.StartFetch([&](bool ok) { results.push_back(ok); });
  // A refused request reports false at once, within StartFetch, so the caller is not left waiting.
  EXPECT_EQ(results, (std::vector<bool>{true, true, false}));

  // An answer that arrives after the information is gone goes nowhere.
  source->available = true;
  // On the heap so that it can be destroyed while its request is still held by the source.
  auto gone = std::make_unique<PavoEventPavoEventDeviceCommonInfoAndroid>();
  bool late = false;
  gone->StartFetch([&](bool) { late = true; });
  gone.reset();
  source->pending.back()({"late-id", true, ""});
  // The caller's callback still runs although the object is gone, so whatever it captures has to
  // outlive the request, not just the information object.
  EXPECT_TRUE(late);
}

// Compares two routes to the same facts: through the fetcher and the registered bridge class, and
// straight from ReadDeviceFacts. The UTC offset crosses the bridge as text and has to come back as
// the same number.
TEST_F(PavoEventDeviceInfoTest, OnThisPlatformTheAnswersAreTheDeviceFacts) {
  SandboxDeviceInfoBridge::RegisterClasses();
  engine::DeviceFacts facts = engine::ReadDeviceFacts();
  EXPECT_EQ(PavoEventDeviceCommonInfoFetcher::OriginalDeviceId(), facts.deviceId);
  EXPECT_EQ(PavoEventDeviceCommonInfoFetcher::DeviceModel(), facts.model);
  EXPECT_EQ(PavoEventDeviceCommonInfoFetcher::OSTypeVersion(), facts.osVersion);
  EXPECT_EQ(PavoEventDeviceCommonInfoFetcher::CountryCode(), facts.countryCode);
  EXPECT_EQ(PavoEventDeviceCommonInfoFetcher::TimeZone(), facts.utcOffsetHours);
}

}  // namespace
