/*
 * Checks the desktop answers for device facts and for the advertising id. The bridge is created by
 * class name through NativeBridge and compared with the facts the engine reads itself. The
 * advertising id source is driven by hand: a request is made, then Pump is given chosen times, so
 * no test has to sleep.
 */
#include <gtest/gtest.h>

#include "engine/platform/NativeBridge.h"
#include "sandbox/SandboxAdvertisingId.h"
#include "sandbox/SandboxDeviceInfoBridge.h"

namespace {

TEST(SandboxDeviceInfoTest, BothClassNamesAnswerEveryMethodFromTheDevice) {
  SandboxDeviceInfoBridge::RegisterClasses();
  engine::DeviceFacts facts = engine::ReadDeviceFacts();
  for (const char* className : {SandboxDeviceInfoBridge::kBackendClassName, SandboxDeviceInfoBridge::kEventClassName}) {
    auto bridge = engine::NativeBridge::Create(className);
    ASSERT_NE(bridge, nullptr) << className;
    EXPECT_EQ(bridge->Call("DeviceId"), facts.deviceId);
    EXPECT_EQ(bridge->Call("DeviceModel"), facts.model);
    EXPECT_EQ(bridge->Call("OSTypeVersion"), facts.osVersion);
    EXPECT_EQ(bridge->Call("CountryCode"), facts.countryCode);
    // The bridge answers in text, so the offset in hours is compared as its decimal string.
    EXPECT_EQ(bridge->Call("TimeZone"), std::to_string(facts.utcOffsetHours));
    // Known methods without a desktop value answer with empty text, unlike an unknown method,
    // whose result is empty as an optional.
    for (const char* method : {"Carrier", "DeviceSavedUserName", "CurrentNetworkMCCInfo"})
      EXPECT_EQ(bridge->Call(method), "") << method;
    auto vpn = bridge->Call("checkForVPNConnectivity");
    ASSERT_TRUE(vpn);
    EXPECT_TRUE(*vpn == "true" || *vpn == "false");
    EXPECT_FALSE(bridge->Call("NoSuchMethod"));
  }
}

TEST(SandboxDeviceInfoTest, AdvertisingIdAnswersOnceAfterItsDelay) {
  using Clock = SandboxAdvertisingId::Clock;
  SandboxAdvertisingId source("id-1", 0.5, true);
  int answers = 0;
  std::string id;
  ASSERT_TRUE(source.Request([&](const engine::AdvertisingIdSource::Answer& a) {
    ++answers;
    id = a.id;
  }));
  // Far less than the half second of delay has passed, so nothing may arrive yet.
  source.Pump(Clock::now());
  EXPECT_EQ(answers, 0);
  source.Pump(Clock::now() + std::chrono::seconds(1));
  // A later pump must not deliver the same answer again.
  source.Pump(Clock::now() + std::chrono::seconds(2));
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(id, "id-1");

  // The last argument makes the source refuse: Request returns false and the callback is never
  // kept, so the count stays at 1.
  SandboxAdvertisingId unavailable("id-2", 0, false);
  EXPECT_FALSE(unavailable.Request([&](const engine::AdvertisingIdSource::Answer&) { ++answers; }));
  unavailable.Pump(Clock::now() + std::chrono::seconds(1));
  EXPECT_EQ(answers, 1);
}

TEST(SandboxDeviceInfoTest, DerivedIdsLookLikeVersionFourUuids) {
  std::string id = SandboxAdvertisingId::IdFromSeed("seed");
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(id[8], '-');
  EXPECT_EQ(id[14], '4');
  // In a version 4 UUID this digit carries the variant bits 10, which leaves 8, 9, a or b.
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
  EXPECT_EQ(id, SandboxAdvertisingId::IdFromSeed("seed"));
  EXPECT_NE(id, SandboxAdvertisingId::IdFromSeed("other"));
}

}  // namespace
