#include "ads/IOrvaMonetizationAdsEventTracker.h"

#include <array>

namespace {

std::shared_ptr<IOrvaMonetizationAdsEventTracker>& Installed() {
  static std::shared_ptr<IOrvaMonetizationAdsEventTracker> tracker =
      std::make_shared<IOrvaMonetizationAdsEventTracker>();
  return tracker;
}

}  // namespace

std::string ToName(OrvaAdSDKInternalEvent event) {
  static constexpr std::array<const char*, 14> kNames = {
      "launch",         "request", "fill",      "fill_failed", "impression", "click", "mediation_request",
      "mediation_fill", "ready",   "not_ready", "try_play",    "will_play",  "close", "scan"};
  int n = static_cast<int>(event);
  return n >= 0 && n < int(kNames.size()) ? kNames[n] : std::to_string(n);
}

std::string ToName(OrvaMonetizationAdEvent event) {
  static constexpr std::array<const char*, 8> kNames = {"ad_imp",           "ad_click",          "banner_imp",
                                                        "banner_click",     "video_imp",         "video_click",
                                                        "interstitial_imp", "interstitial_click"};
  int n = static_cast<int>(event);
  return n >= 0 && n < int(kNames.size()) ? kNames[n] : std::to_string(n);
}

IOrvaMonetizationAdsEventTracker& IOrvaMonetizationAdsEventTracker::Current() { return *Installed(); }

void IOrvaMonetizationAdsEventTracker::Install(std::shared_ptr<IOrvaMonetizationAdsEventTracker> tracker) {
  Installed() = tracker ? std::move(tracker) : std::make_shared<IOrvaMonetizationAdsEventTracker>();
}
