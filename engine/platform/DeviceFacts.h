#pragma once
// Facts about the machine the app runs on, read from the system. The device id is
// derived from the machine id for this app alone, so the raw machine id never leaves
// the device.

#include <string>

namespace engine {

struct DeviceFacts {
  std::string deviceId;      // 32 hex digits, stable per machine and app; empty if unknown
  std::string countryCode;   // "US" from a locale such as en_US.UTF-8; empty if unknown
  std::string languageCode;  // "en" from the same locale; empty if unknown
  int utcOffsetHours = 0;    // local time zone's offset from UTC now, whole hours
  std::string osVersion;     // "Linux 6.1.0-18-amd64"
  std::string model;         // the machine's product name, else its architecture
};

// Reads the facts now. `app` separates the device ids of different apps.
DeviceFacts ReadDeviceFacts(const std::string& app = "slimetoy");

// The country part of a POSIX locale name ("de_AT.UTF-8@euro" gives "AT"); empty when
// the name has none.
std::string CountryOfLocale(const std::string& locale);
std::string LanguageOfLocale(const std::string& locale);

}  // namespace engine
