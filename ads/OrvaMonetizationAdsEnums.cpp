/*
 * Converts the mediation's enumerations to text and back, and checks raw numbers before they
 * become enumerators. Platforms go through one name table, used for writing, parsing and the range
 * check alike. The other enumerations use switches or a comparison, and format parsing compares
 * against the output of the format writer, so those two cannot disagree. A value without a name is
 * written as its decimal number, while failed parsing gives an empty optional.
 */
#include "ads/OrvaMonetizationAdsEnums.h"

#include <cctype>

namespace OrvaMonetizationAdsNames {
namespace {

// The index is the platform's number, so the order must match the enumerators: index 3 is
// "ironsource", as in ironsource = 3. A new platform needs its name at the same position and a
// larger array size.
constexpr std::array<const char*, 14> kPlatformNames = {
    "vungle", "applovin",   "adcolony",        "ironsource", "fyber", "unity",     "admob",
    "fb_an",  "chartboost", "bytedance_union", "tapjoy",     "mira",  "mintegral", "count"};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string ToName(OrvaMonetizationAdsFormat format) {
  switch (format) {
    case OrvaMonetizationAdsFormat::native: return "native";
    case OrvaMonetizationAdsFormat::video: return "video";
    case OrvaMonetizationAdsFormat::interstitials: return "interstitials";
    case OrvaMonetizationAdsFormat::banner: return "banner";
  }
  // Reached only by a number cast from outside the enumeration; there is no default label above,
  // so compilers can warn about an enumerator left out.
  return std::to_string(static_cast<int>(format));
}

std::string ToName(OrvaMonetizationAdsPlatform platform) {
  int n = static_cast<int>(platform);
  if (n >= 0 && n < int(kPlatformNames.size())) return kPlatformNames[n];
  return std::to_string(n);
}

std::string ToName(OrvaMonetizationAdsPlacementKey key) {
  if (key == OrvaMonetizationAdsPlacementKey::global) return "global";
  return std::to_string(static_cast<int>(key));
}

std::string ToName(OrvaMonetizationAdsStatus status) {
  switch (status) {
    case OrvaMonetizationAdsStatus::NotInitialize: return "NotInitialize";
    case OrvaMonetizationAdsStatus::Ready: return "Ready";
    case OrvaMonetizationAdsStatus::Loading: return "Loading";
  }
  return std::to_string(static_cast<int>(status));
}

std::string ToName(OrvaMonetizationBannerPosition position) {
  switch (position) {
    case OrvaMonetizationBannerPosition::Bottom: return "Bottom";
    case OrvaMonetizationBannerPosition::Top: return "Top";
  }
  return std::to_string(static_cast<int>(position));
}

std::string ToName(PlacementIDState state) {
  switch (state) {
    case PlacementIDState::Idle: return "Idle";
    case PlacementIDState::Requesting: return "Requesting";
    case PlacementIDState::CalmDown: return "CalmDown";
    case PlacementIDState::Disable: return "Disable";
    case PlacementIDState::BlackList: return "BlackList";
  }
  return std::to_string(static_cast<int>(state));
}

std::optional<OrvaMonetizationAdsPlatform> ParsePlatform(std::string_view name, bool ignoreCase) {
  for (size_t i = 0; i < kPlatformNames.size(); ++i) {
    bool match = ignoreCase ? EqualIgnoringCase(name, kPlatformNames[i]) : name == kPlatformNames[i];
    // The table index becomes the enumerator: "AdMob" with ignoreCase matches index 6, which is
    // admob.
    if (match) return static_cast<OrvaMonetizationAdsPlatform>(i);
  }
  return std::nullopt;
}

std::optional<OrvaMonetizationAdsFormat> ParseFormat(std::string_view name) {
  for (OrvaMonetizationAdsFormat f : kAllFormats)
    if (name == ToName(f)) return f;
  return std::nullopt;
}

std::optional<OrvaMonetizationAdsPlatform> PlatformFromNumber(long long number) {
  // Compared as long long before the cast, so a huge number cannot wrap into range. 13 passes as
  // count; 14 and -1 give none.
  if (number < 0 || number >= static_cast<long long>(kPlatformNames.size())) return std::nullopt;
  return static_cast<OrvaMonetizationAdsPlatform>(number);
}

std::optional<OrvaMonetizationAdsPlacementKey> PlacementKeyFromNumber(long long number) {
  if (number != 0) return std::nullopt;
  return OrvaMonetizationAdsPlacementKey::global;
}

}  // namespace OrvaMonetizationAdsNames
