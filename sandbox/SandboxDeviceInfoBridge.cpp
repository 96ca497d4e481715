/*
 * Answers device questions by method name from facts read when the object is created, except the
 * VPN question, which checks the network interfaces anew on each call. An unknown method gives
 * nullopt, which differs from the empty text of a known method without a value.
 */
#include "sandbox/SandboxDeviceInfoBridge.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <string_view>

std::optional<std::string> SandboxDeviceInfoBridge::Call(std::string_view method) {
  if (method == "CountryCode") return facts_.countryCode;
  if (method == "TimeZone") return std::to_string(facts_.utcOffsetHours);
  if (method == "DeviceId") return facts_.deviceId;
  if (method == "DeviceModel") return facts_.model;
  if (method == "OSTypeVersion") return facts_.osVersion;
  if (method == "Carrier" || method == "DeviceSavedUserName" || method == "CurrentNetworkMCCInfo") return std::string();
  if (method == "checkForVPNConnectivity") return std::string(VpnInterfaceUp() ? "true" : "false");
  return std::nullopt;
}

void SandboxDeviceInfoBridge::RegisterClasses() {
  auto factory = [] { return std::make_unique<SandboxDeviceInfoBridge>(engine::ReadDeviceFacts()); };
  engine::NativeBridge::RegisterClass(kBackendClassName, factory);
  engine::NativeBridge::RegisterClass(kEventClassName, factory);
}

// Compares only the start of the name, so "tun0" and "wg0" count and "wlan0" does not. A failed
// interface query reads as no VPN. The list is freed last because name points into it.
bool SandboxDeviceInfoBridge::VpnInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    if (!a->ifa_name || !(a->ifa_flags & IFF_UP)) continue;
    std::string_view name = a->ifa_name;
    for (std::string_view prefix : {"tun", "tap", "wg", "ppp"})
      if (name.substr(0, prefix.size()) == prefix) up = true;
  }
  freeifaddrs(list);
  return up;
}
