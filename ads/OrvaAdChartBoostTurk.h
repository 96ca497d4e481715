#pragma once
// The Chartboost adapter (platform chartboost): rewarded video only, loaded on
// request; the placement ids are the SDK's location names. The SDK needs `app_id` and
// `api_key` (the app signature); without either it is not started. Data use consent is
// behavioural. Failures carry the SDK's impression error name; a failure for the
// location being shown is its show failure. Main thread only.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/OrvaAdTurk.h"
#include "ads/sdk/ChartboostSdk.h"

class OrvaAdChartBoostTurk : public OrvaAdTurk {
 public:
  OrvaAdChartBoostTurk();
  ~OrvaAdChartBoostTurk() override;

  OrvaMonetizationAdsPlatform Platform() const override { return OrvaMonetizationAdsPlatform::chartboost; }

  void InitVideo(const OrvaMonetizationAdsInitializationSDK& sdkConfig,
                 const std::vector<std::string>& placementIds) override;
  bool CanExplicitLoadVideo(const std::string& placementId) override;
  void LoadVideo(const std::string& placementId) override;
  bool CanPlayVideo(const std::string& placementId) override;
  void PlayVideo(const std::string& placementId) override;

  enum class Event { Cached, Failed, Displayed, Clicked, Completed, Dismissed };
  // Main thread.
  void OnEvent(Event event, const std::string& location, ChartboostSdk::CBImpressionError error);

 private:
  class Listener;

  std::shared_ptr<ChartboostSdk::Chartboost> sdk_;
  std::set<std::string> loading_;
};
