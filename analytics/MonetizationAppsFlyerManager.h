#pragma once
// The install attribution: whether the user came organically or from a campaign. The
// attribution service reports a conversion record once it knows; until then the
// category is unknown. This build has no attribution service, so no report arrives
// on its own and the launch flow's first-launch wait runs out. Process-wide instance,
// main thread only.

#include <optional>
#include <string>

#include "engine/ui/UiEvent.h"

class MonetizationAppsFlyerManager {
 public:
  static constexpr size_t kMaxConversionBytes = 64 * 1024;

  static MonetizationAppsFlyerManager& Instance();

  // Raised on the main thread after a conversion report was taken; the argument says
  // whether the category differs from the one before.
  engine::UiEvent<bool> UserCategoryChanged;

  // The category ("Organic" for an organic install); none until a report arrived.
  const std::optional<std::string>& UserCategory() const { return userCategory_; }
  // The campaign of the last report ("media_source", "af_channel", "campaign_id"); empty
  // texts before any report or when the report has none.
  const std::string& MediaSource() const { return mediaSource_; }
  const std::string& AFChannel() const { return afChannel_; }
  const std::string& CampaignID() const { return campaignId_; }
  // The report says this is the app's first launch after the install ("true" without
  // any report, as the service's defaults have it).
  bool IsFirstLaunch() const { return isFirstLaunch_ == "true"; }

  // The service's conversion report (a JSON object: "af_status" is the category,
  // default "Organic"; "is_first_launch" default "false"). Text that is not such an
  // object (or is longer than kMaxConversionBytes) counts as the defaults: "Organic"
  // and a first launch. Empty text is ignored.
  void didReceiveConversionData(const std::string& json);

  // Drops the instance (and its subscribers). Tests only.
  static void ResetForTesting();

 private:
  std::optional<std::string> userCategory_;
  std::string isFirstLaunch_ = "true";
  std::string mediaSource_;
  std::string afChannel_;
  std::string campaignId_;
};
