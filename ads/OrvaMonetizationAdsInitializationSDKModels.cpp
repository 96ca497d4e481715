/*
 * Picks the settings field that belongs to a platform and returns a pointer into this record, or
 * null when the platform has no field or the field is empty.
 */
#include "ads/OrvaMonetizationAdsInitializationSDKModels.h"

const OrvaMonetizationAdsInitializationSDK* OrvaMonetizationAdsInitializationSDKModels::GetSDKConfig(
    OrvaMonetizationAdsPlatform platform) const {
  const std::optional<OrvaMonetizationAdsInitializationSDK>* entry = nullptr;
  switch (platform) {
    case OrvaMonetizationAdsPlatform::applovin: entry = &applovin; break;
    case OrvaMonetizationAdsPlatform::adcolony: entry = &adcolony; break;
    case OrvaMonetizationAdsPlatform::ironsource: entry = &ironsource; break;
    case OrvaMonetizationAdsPlatform::unity: entry = &unity; break;
    case OrvaMonetizationAdsPlatform::admob: entry = &admob; break;
    case OrvaMonetizationAdsPlatform::fb_an: entry = &facebook; break;
    case OrvaMonetizationAdsPlatform::chartboost: entry = &chartboost; break;
    case OrvaMonetizationAdsPlatform::bytedance_union: entry = &bytedance; break;
    case OrvaMonetizationAdsPlatform::tapjoy: entry = &tapjoy; break;
    case OrvaMonetizationAdsPlatform::mira: entry = &mira; break;
    // Returning here keeps entry non-null for the dereference below. A newly added platform also
    // lands here until it gets its own case.
    default: return nullptr;
  }
  // The first star reaches the optional, the second its value; no copy is made.
  return entry->has_value() ? &**entry : nullptr;
}
