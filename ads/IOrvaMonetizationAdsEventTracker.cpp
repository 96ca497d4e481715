/*
 * Holds the one installed event tracker and turns event values into text. Install and Current
 * share a static pointer that is kept non-null, so callers need no null check.
 */
#include "ads/IOrvaMonetizationAdsEventTracker.h"

namespace {

std::shared_ptr<IOrvaMonetizationAdsEventTracker>& Installed() {
  static std::shared_ptr<IOrvaMonetizationAdsEventTracker> tracker =
      std::make_shared<IOrvaMonetizationAdsEventTracker>();
  return tracker;
}

}  // namespace

namespace {

template <class E>
std::string NameOrNumber(E event) {
  // An event with an empty name is written as its number, so value 57 would give "57".
  const char* name = PavoEventSystem::EnumName(event);
  return *name ? name : std::to_string(static_cast<int>(event));
}

}  // namespace

std::string ToName(OrvaAdSDKInternalEvent event) { return NameOrNumber(event); }
std::string ToName(OrvaMonetizationAdEvent event) { return NameOrNumber(event); }

IOrvaMonetizationAdsEventTracker& IOrvaMonetizationAdsEventTracker::Current() { return *Installed(); }

void IOrvaMonetizationAdsEventTracker::Install(std::shared_ptr<IOrvaMonetizationAdsEventTracker> tracker) {
  Installed() = tracker ? std::move(tracker) : std::make_shared<IOrvaMonetizationAdsEventTracker>();
}
