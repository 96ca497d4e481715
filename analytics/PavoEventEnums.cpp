#include "analytics/PavoEventEnums.h"

#include <array>

namespace PavoEventSystem {
namespace {

constexpr std::array<const char*, 8> kMonetization = {"ad_imp",           "ad_click",          "banner_imp",
                                                      "banner_click",     "video_imp",         "video_click",
                                                      "interstitial_imp", "interstitial_click"};
constexpr std::array<const char*, 14> kInternal = {
    "launch",         "request", "fill",      "fill_failed", "impression", "click", "mediation_request",
    "mediation_fill", "ready",   "not_ready", "try_play",    "will_play",  "close", "scan"};
constexpr std::array<const char*, 4> kFormat = {"native", "video", "interstitials", "banner"};
constexpr std::array<const char*, 24> kPlatform = {
    "fb_an",      "admob",    "vungle",   "applovin",  "adcolony",        "youappi",    "tapjoy",    "mopub",
    "altamob",    "duapp",    "yeahmobi", "weinisi",   "unity",           "chartboost", "appnext",   "fyber",
    "ironsource", "mobvista", "trialpay", "promotion", "bytedance_union", "mira",       "mintegral", "count"};

template <class E, size_t N>
const char* NameOf(const std::array<const char*, N>& names, E value) {
  auto i = static_cast<size_t>(value);
  return i < N ? names[i] : "";
}

template <class E, size_t N>
std::optional<E> Find(const std::array<const char*, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

const char* EnumName(PavoMonetizationEventEnum value) { return NameOf(kMonetization, value); }
const char* EnumName(PavoEventAdSDKInternalEventEnum value) { return NameOf(kInternal, value); }
const char* EnumName(PavoAdFormatNameEnum value) { return NameOf(kFormat, value); }
const char* EnumName(PavoEventAdPlatformEnum value) { return NameOf(kPlatform, value); }

std::optional<PavoMonetizationEventEnum> ParseMonetizationEvent(std::string_view name) {
  return Find<PavoMonetizationEventEnum>(kMonetization, name);
}
std::optional<PavoEventAdSDKInternalEventEnum> ParseAdSDKInternalEvent(std::string_view name) {
  return Find<PavoEventAdSDKInternalEventEnum>(kInternal, name);
}
std::optional<PavoAdFormatNameEnum> ParseAdFormatName(std::string_view name) {
  return Find<PavoAdFormatNameEnum>(kFormat, name);
}
std::optional<PavoEventAdPlatformEnum> ParseAdPlatform(std::string_view name) {
  return Find<PavoEventAdPlatformEnum>(kPlatform, name);
}

}  // namespace PavoEventSystem
