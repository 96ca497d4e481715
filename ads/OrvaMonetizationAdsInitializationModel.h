#pragma once
// The mediation's configuration of one ad format: network settings, placement ids in
// priority order, cache settings and the share of installs that send ad-SDK-internal
// events. The manager saves a JSON copy of each, so the JSON names below (the field
// names) and the enumeration numbers are a stored format.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/OrvaMonetizationAdsInitializationSDKModels.h"
#include "ads/OrvaMonetizationAdsManagementConfigModel.h"
#include "ads/OrvaMonetizationAdsPlacementModel.h"

struct OrvaMonetizationAdsInitializationModel {
  // Texts above this size are refused unread.
  static constexpr size_t kMaxJsonBytes = size_t(4) << 20;

  std::optional<OrvaMonetizationAdsManagementConfigModel> management_config;
  std::optional<OrvaMonetizationAdsInitializationSDKModels> SDKs;
  std::vector<OrvaMonetizationAdsPlacementModel> placementModels;
  int internalEventPercentage = 0;  // 0..100

  // The first placement model of `placementKey`, or null. Valid while the list is
  // unchanged.
  const OrvaMonetizationAdsPlacementModel* GetPlacementModel(OrvaMonetizationAdsPlacementKey placementKey) const;

  // Every field under its name, records nested, enumerations as their numbers, absent
  // parts as null.
  nlohmann::ordered_json ToJson() const;
  // Text that is not valid UTF-8 is written with replacement characters.
  std::string ToJsonText() const {
    return ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }

  // Reads what ToJson writes. Absent keys keep their defaults, unknown keys are
  // ignored, null gives an absent part or an empty list; a value of the wrong kind or an
  // enumeration number outside its enumeration fails the whole read: none, with `error`
  // naming the path ("placementModels[0].placementIdModels[2]: \"platform\" ...").
  static std::optional<OrvaMonetizationAdsInitializationModel> FromJson(const nlohmann::json& json,
                                                                        std::string* error = nullptr);
  // The same from text, also refusing text above kMaxJsonBytes, text that is not JSON
  // and nesting deeper than engine::kMaxJsonDepth. Never throws.
  static std::optional<OrvaMonetizationAdsInitializationModel> FromJsonText(std::string_view text,
                                                                            std::string* error = nullptr);

  bool operator==(const OrvaMonetizationAdsInitializationModel&) const = default;
};
