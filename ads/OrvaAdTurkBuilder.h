#pragma once
// The registry of network adapters, one per platform, created once and living for the
// process. It is filled at construction, in this order, with the adapters of
// ironsource, admob, fb_an, applovin, chartboost, unity, bytedance_union, tapjoy,
// adcolony and mira (vungle, fyber and mintegral have none). The mediation reaches
// adapters only through it. Main thread only (the instance itself is created under a
// lock).

#include <memory>
#include <optional>
#include <vector>

#include "ads/IOrvaMonetizationAdsManager.h"
#include "ads/OrvaAdTurk.h"
#include "ads/OrvaMonetizationAdsInitializationModel.h"

class OrvaAdTurkBuilder {
 public:
  OrvaAdTurkBuilder();

  static OrvaAdTurkBuilder& Instance();
  // Drops the instance and its adapters. Tests only.
  static void ResetForTesting();

  // The adapter of `turkPlatform`, or null when none is registered. Owned by the
  // registry.
  OrvaAdTurk* GetAdTurk(OrvaMonetizationAdsPlatform turkPlatform) const;

  // Adds `turk`, replacing an adapter of the same platform in its place (tests put
  // scripted networks in this way).
  void RegisterTurk(std::unique_ptr<OrvaAdTurk> turk);
  // Registered adapters in registration order.
  std::vector<OrvaAdTurk*> Turks() const;

  // For every adapter whose network has settings in `model`: collects that network's
  // placement ids from all placement models (configuration order), sets `delegate` as its
  // MonetizationAdsDelegate and initializes the format on it. Nothing without a model.
  void PrepareTurks(OrvaMonetizationAdsFormat adsFormat,
                    const std::optional<OrvaMonetizationAdsInitializationModel>& model,
                    IOrvaMonetizationAdsManager* delegate);

 private:
  std::vector<std::unique_ptr<OrvaAdTurk>> mTurks;
};
