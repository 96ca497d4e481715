// The device information source: the A/B group, the native device-information class by
// its method names, and the advertising id fetch.

#include <gtest/gtest.h>

#include "backend/NativeDeviceCommonInfo.h"
#include "backend/OrvaDeviceCommonInfoFetcher.h"
#include "engine/crypto/Crypto.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/platform/NativeBridge.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "sandbox/SandboxDeviceInfoBridge.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using backendtest::BackendTest;
using OrvaDeviceInfo::NativeDeviceCommonInfo;
using OrvaDeviceInfo::OrvaDeviceCommonInfoFetcher;

// The name under which NativeDeviceCommonInfo looks up its bridge. A bridge registered under
// another name would leave its getters with empty answers.
constexpr const char* kClass = "com.bridge.tarvo.nativebridge.DeviceInfoBridge";

// Answers every method it knows from a table and records what was asked.
class TableBridge : public engine::NativeBridgeObject {
 public:
  // Static because the bridge object is built by the registered factory, out of the test's reach.
  // The table and the record therefore outlive a test, and TearDown has to clear them.
  static inline std::vector<std::string> asked;
  static inline std::map<std::string, std::string> answers;
  std::optional<std::string> Call(std::string_view method) override {
    asked.emplace_back(method);
    auto it = answers.find(std::string(method));
    // No value stands for an unknown method, which differs from a known method that answers with
    // an empty string; the caller warns about the former.
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
};

// Accepts the request at once but delivers its fixed answer through the engine's queue, so a test
// can look at the state in between and then run a frame.
class AnsweringAdvertisingId : public engine::AdvertisingIdSource {
 public:
  explicit AnsweringAdvertisingId(Answer answer) : answer_(std::move(answer)) {}
  bool Request(Callback done) override {
    // The posted closure gets its own copy. Capturing the member would capture this object, which
    // a later Install may have released by the time the closure runs.
    Answer a = answer_;
    engine::Engine::Get().Post([done, a] { done(a); });
    return true;
  }

 private:
  Answer answer_;
};

class OrvaDeviceCommonInfoFetcherTest : public BackendTest {
 protected:
  // The registered classes, the installed source and the table are global, so they are undone here
  // whether or not the test set them. This happens before the base closes down.
  void TearDown() override {
    engine::NativeBridge::UnregisterClass(kClass);
    engine::NativeBridge::UnregisterClass(SandboxDeviceInfoBridge::kEventClassName);
    engine::AdvertisingId::Install(nullptr);
    TableBridge::asked.clear();
    TableBridge::answers.clear();
    BackendTest::TearDown();
  }
};

// The digits are read as a hexadecimal number, and its remainder by 4 plus one is the group. For
// "abc" the digest ends in f72, which is 15*256 + 7*16 + 2 = 3954; 3954 % 4 = 2, hence group_3.
TEST_F(OrvaDeviceCommonInfoFetcherTest, TheGroupComesFromTheLastThreeHexDigitsOfTheDeviceIdDigest) {
  struct Case {
    const char* deviceId;
    const char* digestEnd;  // printf %s ID | md5sum
    const char* group;
  };
  for (const Case& c : {Case{"device-6057", "00f", "group_4"},  // 15 % 4 = 3
                        Case{"device-4016", "000", "group_1"},  // 0 % 4 = 0
                        Case{"abc", "f72", "group_3"}}) {       // 3954 % 4 = 2
    // An MD5 digest has 32 hex digits, so position 29 leaves the last three. Checking them
    // separately tells a wrong digest from a wrong group calculation.
    EXPECT_EQ(engine::crypto::Md5Hex(c.deviceId).substr(29), c.digestEnd);
    EXPECT_EQ(OrvaDeviceCommonInfoFetcher::GroupOfDeviceId(c.deviceId), c.group) << c.deviceId;
  }
}

TEST_F(OrvaDeviceCommonInfoFetcherTest, TheGroupIsStoredOnceAndKeptWhateverTheDeviceIdDoesLater) {
  device_->deviceId = "device-4016";
  // The first request works the group out from the device id and stores it. Later requests return
  // the stored value, which is why the new id below, which would give group_4, changes nothing.
  EXPECT_EQ(OrvaDeviceCommonInfoFetcher::UmengChannelString(), "group_1");
  EXPECT_EQ(engine().prefs().GetString("Umeng_first_launch_time1"), "group_1");
  // Preferences with no unsaved changes show that the group was saved at once and would survive a
  // sudden end of the program.
  EXPECT_FALSE(engine().prefs().dirty()) << "written to disk";
  device_->deviceId = "device-6057";
  EXPECT_EQ(OrvaDeviceCommonInfoFetcher::UmengChannelString(), "group_1");
  OrvaDeviceCommonInfoFetcher::SetUmengChannelString("group_3");
  EXPECT_EQ(OrvaDeviceCommonInfoFetcher::UmengChannelString(), "group_3");
}

TEST_F(OrvaDeviceCommonInfoFetcherTest, TheNativeSourceCallsTheBridgeClassByItsMethodNames) {
  engine::NativeBridge::RegisterClass(kClass, [] { return std::make_unique<TableBridge>(); });
  // The answers all differ, so a getter that asked for another getter's method would be caught.
  // Answers are text throughout: "+2" has to become the number 2 and "true" a boolean.
  TableBridge::answers = {{"CountryCode", "AT"},
                          {"TimeZone", "+2"},
                          {"DeviceId", "d-1"},
                          {"DeviceModel", "Slab 9"},
                          {"OSTypeVersion", "Linux 6"},
                          {"Carrier", "Tele"},
                          {"DeviceSavedUserName", "Jo"},
                          {"checkForVPNConnectivity", "true"},
                          {"CurrentNetworkMCCInfo", "232-01"}};
  NativeDeviceCommonInfo info;
  EXPECT_EQ(info.CountryCode(), "AT");
  EXPECT_EQ(info.TimeZone(), 2);
  EXPECT_EQ(info.DeviceId(), "d-1");
  EXPECT_EQ(info.DeviceModel(), "Slab 9");
  EXPECT_EQ(info.OSTypeVersion(), "Linux 6");
  EXPECT_EQ(info.Carrier(), "Tele");
  EXPECT_EQ(info.DeviceSavedUserName(), "Jo");
  EXPECT_TRUE(info.IsVPN());
  EXPECT_EQ(info.MCCMNC(), "232-01");
  // Compares the whole record, so each getter above must make exactly one bridge call, under its
  // own method name. Several names differ from the getter's, such as checkForVPNConnectivity for
  // IsVPN and CurrentNetworkMCCInfo for MCCMNC.
  EXPECT_EQ(TableBridge::asked,
            (std::vector<std::string>{"CountryCode", "TimeZone", "DeviceId", "DeviceModel", "OSTypeVersion", "Carrier",
                                      "DeviceSavedUserName", "checkForVPNConnectivity", "CurrentNetworkMCCInfo"}));
  // The table has no entries for these four, so the values asserted here do not come from its
  // answers.
  EXPECT_EQ(info.Platform(), "Android");
  EXPECT_EQ(info.LocalLanguageCode(), "CN");
  EXPECT_EQ(info.LocalizedModel(), "");
  EXPECT_FALSE(info.IsDeviceOutOfControl());

  // A sign is honoured, while text that is no number, or no text at all, counts as zero. The same
  // info object sees each new answer, so the time zone is not remembered between calls.
  for (const char* zone : {"-5", "x", ""}) {
    TableBridge::answers["TimeZone"] = zone;
    EXPECT_EQ(info.TimeZone(), std::string(zone) == "-5" ? -5 : 0) << zone;
  }
  // With the entry gone the bridge returns no value. The getter turns that into an empty string
  // and leaves a warning that names the method.
  TableBridge::answers.erase("Carrier");
  engine::LogCapture log;
  EXPECT_EQ(info.Carrier(), "");
  EXPECT_TRUE(log.ContainsText("has no method Carrier"));
}

TEST_F(OrvaDeviceCommonInfoFetcherTest, OnThisPlatformTheBridgeAnswersWithTheMachinesOwnFacts) {
  SandboxDeviceInfoBridge::RegisterClasses();
  NativeDeviceCommonInfo info;
  // Read separately from the bridge, so the expected values follow the machine the test runs on
  // and nothing is hard-coded.
  engine::DeviceFacts facts = engine::ReadDeviceFacts();
  EXPECT_EQ(info.DeviceId(), facts.deviceId);
  EXPECT_EQ(info.DeviceModel(), facts.model);
  EXPECT_EQ(info.OSTypeVersion(), facts.osVersion);
  EXPECT_EQ(info.TimeZone(), facts.utcOffsetHours);
  // The event SDK's class name reaches the same facts.
  auto other = engine::NativeBridge::Create(SandboxDeviceInfoBridge::kEventClassName);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Call("DeviceId"), facts.deviceId);
}

TEST_F(OrvaDeviceCommonInfoFetcherTest, WithoutTheClassEveryFactIsEmptyWithOneWarning) {
  // Capturing starts before the object is built, so a warning from its constructor would be
  // counted as well. Three getters are called and a single warning is allowed.
  engine::LogCapture log;
  NativeDeviceCommonInfo info;
  EXPECT_EQ(info.DeviceId(), "");
  EXPECT_EQ(info.CountryCode(), "");
  EXPECT_FALSE(info.IsVPN());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST_F(OrvaDeviceCommonInfoFetcherTest, TheFetchStoresTheAdvertisingIdOrFailsAtOnceWithoutAPlatformSource) {
  NativeDeviceCommonInfo info;
  // Optional so that "not called back yet" can be told from "called back with false".
  std::optional<bool> result;
  info.StartFetch([&](bool ok) { result = ok; });
  ASSERT_TRUE(result) << "no source: called back at once";
  EXPECT_FALSE(*result);

  engine::AdvertisingId::Install(std::make_shared<AnsweringAdvertisingId>(
      engine::AdvertisingIdSource::Answer{"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""}));
  engine::LogCapture log;
  result.reset();
  info.StartFetch([&](bool ok) { result = ok; });
  // The source has accepted the request, but its answer waits in the engine's queue until Frame()
  // runs it. The id can be relied on from the callback onwards, not from the return of StartFetch.
  EXPECT_FALSE(result);
  Frame();
  ASSERT_TRUE(result);
  EXPECT_TRUE(*result);
  EXPECT_EQ(info.AdvertiseId(), "38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_TRUE(log.ContainsText("OrvaDeviceInfo will start fetch device id"));
  EXPECT_TRUE(log.ContainsText("OrvaDeviceInfo did fetch device id 38400000-8cf0-11bd-b23e-10b96e40000d"));

  // Here the request is accepted and the failure arrives with the answer: an empty id and a false
  // second field lead to false, again one frame later.
  engine::AdvertisingId::Install(
      std::make_shared<AnsweringAdvertisingId>(engine::AdvertisingIdSource::Answer{"", false, "limited"}));
  result.reset();
  info.StartFetch([&](bool ok) { result = ok; });
  Frame();
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
}

}  // namespace
