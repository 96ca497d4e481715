#include "ads/OrvaAdTurkBuilder.h"

#include "engine/core/Singleton.h"

OrvaAdTurkBuilder& OrvaAdTurkBuilder::Instance() { return engine::Singleton<OrvaAdTurkBuilder>::Instance(); }

void OrvaAdTurkBuilder::ResetForTesting() { engine::Singleton<OrvaAdTurkBuilder>::ResetForTesting(); }

OrvaAdTurk* OrvaAdTurkBuilder::GetAdTurk(OrvaMonetizationAdsPlatform turkPlatform) const {
  for (const auto& turk : mTurks)
    if (turk->Platform() == turkPlatform) return turk.get();
  return nullptr;
}

void OrvaAdTurkBuilder::RegisterTurk(std::unique_ptr<OrvaAdTurk> turk) {
  if (!turk) return;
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
    std::vector<std::string> ids;
    for (const OrvaMonetizationAdsPlacementModel& placement : model->placementModels)
      for (const OrvaMonetizationAdsPlacementIdModel& idModel : placement.placementIdModels)
        if (idModel.platform == turk->Platform()) ids.push_back(idModel.placementId);
    turk->MonetizationAdsDelegate = delegate;
    turk->InitMonetizationAds(adsFormat, settings, ids);
  }
}
