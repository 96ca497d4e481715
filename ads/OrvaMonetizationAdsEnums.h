#pragma once
// The mediation's enumerations. Their numbers are stored inside saved configurations
// and must not change; their names are the texts that reach analytics and the event
// SDK ("video", "ironsource", "global"), so every format and platform name must also
// exist there.

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class OrvaMonetizationAdsFormat { native = 0, video = 1, interstitials = 2, banner = 3 };

// `count` doubles as "no platform" in callbacks that report a failure before any
// network was chosen.
enum class OrvaMonetizationAdsPlatform {
  vungle = 0,
  applovin = 1,
  adcolony = 2,
  ironsource = 3,
  fyber = 4,
  unity = 5,
  admob = 6,
  fb_an = 7,
  chartboost = 8,
  bytedance_union = 9,
  tapjoy = 10,
  mira = 11,
  mintegral = 12,
  count = 13
};

enum class OrvaMonetizationAdsPlacementKey { global = 0 };

enum class OrvaMonetizationAdsStatus { NotInitialize = 0, Ready = 1, Loading = 2 };

enum class OrvaMonetizationBannerPosition { Bottom = 0, Top = 1 };

// Request state of one placement id (per format).
enum class PlacementIDState { Idle = 0, Requesting = 1, CalmDown = 2, Disable = 3, BlackList = 4 };

// Names and numbers of the enumerations above.
namespace OrvaMonetizationAdsNames {

inline constexpr std::array<OrvaMonetizationAdsFormat, 4> kAllFormats = {
    OrvaMonetizationAdsFormat::native, OrvaMonetizationAdsFormat::video, OrvaMonetizationAdsFormat::interstitials,
    OrvaMonetizationAdsFormat::banner};

std::string ToName(OrvaMonetizationAdsFormat format);
std::string ToName(OrvaMonetizationAdsPlatform platform);
std::string ToName(OrvaMonetizationAdsPlacementKey key);
std::string ToName(OrvaMonetizationAdsStatus status);
std::string ToName(OrvaMonetizationBannerPosition position);
std::string ToName(PlacementIDState state);

// The platform named `name` (any of the names above, `count` included); with
// `ignoreCase` the letters' case does not matter. None for any other text.
std::optional<OrvaMonetizationAdsPlatform> ParsePlatform(std::string_view name, bool ignoreCase = false);
std::optional<OrvaMonetizationAdsFormat> ParseFormat(std::string_view name);

// The enumerator with that number, none outside the enumeration.
std::optional<OrvaMonetizationAdsPlatform> PlatformFromNumber(long long number);
std::optional<OrvaMonetizationAdsPlacementKey> PlacementKeyFromNumber(long long number);

}  // namespace OrvaMonetizationAdsNames
