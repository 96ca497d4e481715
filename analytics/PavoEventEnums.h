#pragma once
// The event SDK's enumerations. Records carry them as text: the enumerator's name
// exactly as written here (numbers are not part of any record).

#include <optional>
#include <string_view>

namespace PavoEventSystem {

enum class PavoMonetizationEventEnum {
  ad_imp = 0,
  ad_click = 1,
  banner_imp = 2,
  banner_click = 3,
  video_imp = 4,
  video_click = 5,
  interstitial_imp = 6,
  interstitial_click = 7,
};

enum class PavoEventAdSDKInternalEventEnum {
  launch = 0,
  request = 1,
  fill = 2,
  fill_failed = 3,
  impression = 4,
  click = 5,
  mediation_request = 6,
  mediation_fill = 7,
  ready = 8,
  not_ready = 9,
  try_play = 10,
  will_play = 11,
  close = 12,
  scan = 13,
};

enum class PavoAdFormatNameEnum { native = 0, video = 1, interstitials = 2, banner = 3 };

enum class PavoEventAdPlatformEnum {
  fb_an = 0,
  admob = 1,
  vungle = 2,
  applovin = 3,
  adcolony = 4,
  youappi = 5,
  tapjoy = 6,
  mopub = 7,
  altamob = 8,
  duapp = 9,
  yeahmobi = 10,
  weinisi = 11,
  unity = 12,
  chartboost = 13,
  appnext = 14,
  fyber = 15,
  ironsource = 16,
  mobvista = 17,
  trialpay = 18,
  promotion = 19,
  bytedance_union = 20,
  mira = 21,
  mintegral = 22,
  count = 23,
};

// The enumerator's name ("ad_imp", "fill_failed", "interstitials", "fb_an"); "" for a
// value outside the enumeration.
const char* EnumName(PavoMonetizationEventEnum value);
const char* EnumName(PavoEventAdSDKInternalEventEnum value);
const char* EnumName(PavoAdFormatNameEnum value);
const char* EnumName(PavoEventAdPlatformEnum value);

// The enumerator of exactly that name; nothing for any other text.
std::optional<PavoMonetizationEventEnum> ParseMonetizationEvent(std::string_view name);
std::optional<PavoEventAdSDKInternalEventEnum> ParseAdSDKInternalEvent(std::string_view name);
std::optional<PavoAdFormatNameEnum> ParseAdFormatName(std::string_view name);
std::optional<PavoEventAdPlatformEnum> ParseAdPlatform(std::string_view name);

}  // namespace PavoEventSystem
