#pragma once
// The native device-information classes of the SDK family, answered from this machine's
// own facts. Both class names the SDK family uses are registered with the same answers.

#include <string>

#include "engine/platform/DeviceFacts.h"
#include "engine/platform/NativeBridge.h"

class SandboxDeviceInfoBridge : public engine::NativeBridgeObject {
 public:
  static constexpr const char* kBackendClassName = "com.bridge.tarvo.nativebridge.DeviceInfoBridge";
  static constexpr const char* kEventClassName = "com.tarvo.bridge.androidfoundationhelper.DeviceInfoBridge";

  explicit SandboxDeviceInfoBridge(engine::DeviceFacts facts) : facts_(std::move(facts)) {}

  // "CountryCode", "TimeZone", "DeviceId", "DeviceModel", "OSTypeVersion", "Carrier",
  // "DeviceSavedUserName", "checkForVPNConnectivity" ("true"/"false"),
  // "CurrentNetworkMCCInfo". This machine has no carrier and no saved user name, so
  // those answer empty text.
  std::optional<std::string> Call(std::string_view method) override;

  // Registers both class names; every object reads the facts once when created.
  static void RegisterClasses();

  // True when a tunnel interface (tun, tap, wg, ppp) is up.
  static bool VpnInterfaceUp();

 private:
  engine::DeviceFacts facts_;
};
