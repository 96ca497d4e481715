#pragma once
// The ad network SDKs the adapters talk to. The platform layer installs them before the
// mediation starts (on this platform the sandbox networks); an adapter takes its
// network's SDK when it starts it, and without one logs an error and leaves its network
// not ready (its loads stay queued). Thread-safe.

#include <memory>

#include "ads/sdk/AdColonySdk.h"
#include "ads/sdk/AdmobSdk.h"
#include "ads/sdk/ApplovinSdk.h"
#include "ads/sdk/ChartboostSdk.h"
#include "ads/sdk/FacebookAudienceSdk.h"
#include "ads/sdk/IronSourceSdk.h"
#include "ads/sdk/UnityAdsSdk.h"

class OrvaAdNetworkSDKs {
 public:
  struct Set {
    std::shared_ptr<AdmobSdk::MobileAds> admob;
    std::shared_ptr<IronSourceSdk::Agent> ironsource;
    std::shared_ptr<UnityAdsSdk::Monetization> unity;
    std::shared_ptr<ApplovinSdk::AppLovin> applovin;
    std::shared_ptr<FacebookAudienceSdk::AudienceNetwork> facebook;
    std::shared_ptr<AdColonySdk::Ads> adcolony;
    std::shared_ptr<ChartboostSdk::Chartboost> chartboost;
  };

  // Replaces every SDK (a member left null: that network has none).
  static void Install(Set sdks);
  static void Clear() { Install({}); }
  static Set Current();
};
