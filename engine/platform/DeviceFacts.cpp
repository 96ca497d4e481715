/*
 * Collects facts about the machine from small system files, environment variables and libc calls.
 * Each step fills its own fields and leaves them at their defaults when its source gives nothing,
 * so one failure does not stop the rest.
 */
#include "engine/platform/DeviceFacts.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "engine/crypto/Crypto.h"

namespace engine {
namespace {

// A missing, unreadable or empty file gives an empty string, the one case callers test for.
std::string FirstLine(const char* path, size_t maxBytes = 256) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  if (line.size() > maxBytes) line.resize(maxBytes);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// Follows the POSIX precedence, and a variable set to empty text counts as unset.
std::string CurrentLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

}  // namespace

std::string CountryOfLocale(const std::string& locale) {
  size_t underscore = locale.find('_');
  if (underscore == std::string::npos) return "";
  std::string country;
  for (size_t i = underscore + 1; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
    country += char(std::toupper(static_cast<unsigned char>(locale[i])));
  // Exactly two letters count: "es_419" collects none, because the digits stop the loop, and gives
  // an empty string.
  return country.size() == 2 ? country : "";
}

std::string LanguageOfLocale(const std::string& locale) {
  std::string language;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    language += char(std::tolower(static_cast<unsigned char>(c)));
  }
  // "C" and "POSIX" name no language.
  return language.size() >= 2 && language.size() <= 3 ? language : "";
}

DeviceFacts ReadDeviceFacts(const std::string& app) {
  DeviceFacts facts;
  std::string machineId = FirstLine("/etc/machine-id");
  if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
  // Without a machine id the field stays empty; hashing the app name alone would give such
  // machines the same id.
  if (!machineId.empty()) facts.deviceId = crypto::Sha256Hex(machineId + "/" + app).substr(0, 32);

  std::string locale = CurrentLocale();
  facts.countryCode = CountryOfLocale(locale);
  facts.languageCode = LanguageOfLocale(locale);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_gmtoff is in seconds and the division drops the fraction: 19800 (+5:30) gives 5, -12600
  // gives -3.
  if (localtime_r(&now, &local)) facts.utcOffsetHours = int(local.tm_gmtoff / 3600);

  utsname u{};
  if (uname(&u) == 0) {
    facts.osVersion = std::string(u.sysname) + " " + u.release;
    facts.model = u.machine;
  }
  std::string product = FirstLine("/sys/class/dmi/id/product_name");
  // Replaces the architecture set above, so this step has to come after uname.
  if (!product.empty()) facts.model = product;
  return facts;
}

}  // namespace engine
