/*
 * Owns the network adapters and hands each format's configuration to them. The constructor fills
 * mTurks, and lookups, replacement and preparation all walk that vector, comparing Platform().
 * PrepareTurks joins the two sides: it picks a network's settings and ids out of the model,
 * attaches the delegate and starts the format on the adapter.
 */
#include "ads/OrvaAdTurkBuilder.h"

#include "ads/OrvaAdAdColonyTurk.h"
#include "ads/OrvaAdAdmobTurk.h"
#include "ads/OrvaAdApplovinTurk.h"
#include "ads/OrvaAdBytedanceUnionTurk.h"
#include "ads/OrvaAdChartBoostTurk.h"
#include "ads/OrvaAdFacebookTurk.h"
#include "ads/OrvaAdIronSourceTurk.h"
#include "ads/OrvaAdMiraTurk.h"
#include "ads/OrvaAdTapjoyTurk.h"
#include "ads/OrvaAdUnityTurk.h"
#include "engine/core/Singleton.h"

OrvaAdTurkBuilder::OrvaAdTurkBuilder() {
  mTurks.push_back(std::make_unique<OrvaAdIronSourceTurk>());
  mTurks.push_back(std::make_unique<OrvaAdAdmobTurk>());
  mTurks.push_back(std::make_unique<OrvaAdFacebookTurk>());
  mTurks.push_back(std::make_unique<OrvaAdApplovinTurk>());
  mTurks.push_back(std::make_unique<OrvaAdChartBoostTurk>());
  mTurks.push_back(std::make_unique<OrvaAdUnityTurk>());
  mTurks.push_back(std::make_unique<OrvaAdBytedanceUnionTurk>());
  mTurks.push_back(std::make_unique<OrvaAdTapjoyTurk>());
  mTurks.push_back(std::make_unique<OrvaAdAdColonyTurk>());
  mTurks.push_back(std::make_unique<OrvaAdMiraTurk>());
}

OrvaAdTurkBuilder& OrvaAdTurkBuilder::Instance() { return engine::Singleton<OrvaAdTurkBuilder>::Instance(); }

void OrvaAdTurkBuilder::ResetForTesting() { engine::Singleton<OrvaAdTurkBuilder>::ResetForTesting(); }

OrvaAdTurk* OrvaAdTurkBuilder::GetAdTurk(OrvaMonetizationAdsPlatform turkPlatform) const {
  for (const auto& turk : mTurks)
    if (turk->Platform() == turkPlatform) return turk.get();
  return nullptr;
}

void OrvaAdTurkBuilder::RegisterTurk(std::unique_ptr<OrvaAdTurk> turk) {
  if (!turk) return;
  // Replacing in place keeps the order that Turks and PrepareTurks follow. The old adapter is
  // destroyed here, so pointers to it obtained earlier from GetAdTurk or Turks become invalid.
  for (auto& existing : mTurks) {
    if (existing->Platform() == turk->Platform()) {
      existing = std::move(turk);
      return;
    }
  }
  mTurks.push_back(std::move(turk));
}

std::vector<OrvaAdTurk*> OrvaAdTurkBuilder::Turks() const {
  std::vector<OrvaAdTurk*> out;
  for (const auto& turk : mTurks) out.push_back(turk.get());
  return out;
}

void OrvaAdTurkBuilder::PrepareTurks(OrvaMonetizationAdsFormat adsFormat,
                                     const std::optional<OrvaMonetizationAdsInitializationModel>& model,
                                     IOrvaMonetizationAdsManager* delegate) {
  if (!model || !model->SDKs) return;
  for (const auto& turk : mTurks) {
    const OrvaMonetizationAdsInitializationSDK* settings = model->SDKs->GetSDKConfig(turk->Platform());
    if (!settings) continue;
    // Placements listing admob a, unity b and then unity c give the unity adapter b, c. Duplicates
    // are kept, and an adapter with settings but no ids is still initialized with an empty list.
    std::vector<std::string> ids;
    for (const OrvaMonetizationAdsPlacementModel& placement : model->placementModels)
      for (const OrvaMonetizationAdsPlacementIdModel& idModel : placement.placementIdModels)
        if (idModel.platform == turk->Platform()) ids.push_back(idModel.placementId);
    // Attached before the initialization, because an adapter may reach its delegate while the
    // format is being initialized.
    turk->MonetizationAdsDelegate = delegate;
    turk->InitMonetizationAds(adsFormat, settings, ids);
  }
}
