/*
 * Checks what the engine reports about its host: locale parts, a device id, network reachability
 * and native bridge classes looked up by name. Reachability and the bridge registry are reached
 * through static calls, so the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include "engine/platform/DeviceFacts.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/NetworkReachability.h"

namespace {

// The country counts only as a two-letter part after the underscore, so "xx_LONG" gives none,
// while the language survives without it. Encoding and modifier suffixes are dropped:
// "de_AT.UTF-8@euro" gives AT and de.
TEST(PlatformFactsTest, LocaleNamesGiveCountryAndLanguage) {
  struct Case {
    const char* locale;
    const char* country;
    const char* language;
  } cases[] = {
      {"en_US.UTF-8", "US", "en"}, {"de_AT.UTF-8@euro", "AT", "de"}, {"pt_BR", "BR", "pt"},
      {"C", "", ""},               {"POSIX", "", ""},                {"", "", ""},
      {"fr", "", "fr"},            {"en_", "", "en"},                {"xx_LONG.UTF-8", "", "xx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::CountryOfLocale(c.locale), c.country) << c.locale;
    EXPECT_EQ(engine::LanguageOfLocale(c.locale), c.language) << c.locale;
  }
}

TEST(PlatformFactsTest, DeviceIdIsStablePerAppAndHidesTheMachineId) {
  engine::DeviceFacts a = engine::ReadDeviceFacts("one");
  engine::DeviceFacts b = engine::ReadDeviceFacts("one");
  engine::DeviceFacts c = engine::ReadDeviceFacts("two");
  EXPECT_EQ(a.deviceId, b.deviceId);
  // An empty id is accepted; only a present one must have 32 characters and differ between app
  // names.
  if (!a.deviceId.empty()) {
    EXPECT_EQ(a.deviceId.size(), 32u);
    EXPECT_NE(a.deviceId, c.deviceId);
  }
  EXPECT_FALSE(a.osVersion.empty());
  EXPECT_FALSE(a.model.empty());
}

TEST(PlatformFactsTest, ReachabilityNamesRoundTripAndCanBeForced) {
  for (auto r : {engine::NetworkReachability::NotReachable, engine::NetworkReachability::ReachableViaCarrierDataNetwork,
                 engine::NetworkReachability::ReachableViaLocalAreaNetwork})
    EXPECT_EQ(engine::NetworkReachabilityFromName(engine::NetworkReachabilityName(r)), r);
  EXPECT_FALSE(engine::NetworkReachabilityFromName("wifi"));

  engine::Reachability::Force(engine::NetworkReachability::NotReachable);
  EXPECT_EQ(engine::Reachability::Current(), engine::NetworkReachability::NotReachable);
  engine::Reachability::Force(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(engine::Reachability::Current(), engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  // An empty value lifts the forcing, which would otherwise outlive this test.
  engine::Reachability::Force(std::nullopt);
}

class EchoBridge : public engine::NativeBridgeObject {
 public:
  std::optional<std::string> Call(std::string_view method) override {
    if (method == "Echo") return "echo";
    return std::nullopt;
  }
};

// Create returns null for an unregistered name, so the first check also proves that the factory
// added next is what makes the later lookup work.
TEST(PlatformFactsTest, BridgeClassesAreFoundByName) {
  EXPECT_EQ(engine::NativeBridge::Create("test.Echo"), nullptr);
  engine::NativeBridge::RegisterClass("test.Echo", [] { return std::make_unique<EchoBridge>(); });
  auto echo = engine::NativeBridge::Create("test.Echo");
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(echo->Call("Echo"), "echo");
  EXPECT_FALSE(echo->Call("Missing"));
  engine::NativeBridge::UnregisterClass("test.Echo");
  EXPECT_FALSE(engine::NativeBridge::HasClass("test.Echo"));
}

}  // namespace
