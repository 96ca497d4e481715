#pragma once
// The game-facing callback types of the ad facades. The placement key arrives as its
// name ("global"). All of them run on the main thread.

#include <functional>
#include <string>

#include "ads/OrvaMonetizationAdsEnums.h"

// isReady: the format's status is Ready.
using OrvaMonetizationAdsStatusDidUpdateHandler = std::function<void(const std::string& placementKey, bool isReady)>;
// errorMsg empty: the ad starts. Otherwise the show failed; with nothing to show the
// platform is `count` and the placement id "dummy".
using OrvaMonetizationAdsWillPlayHandler =
    std::function<void(OrvaMonetizationAdsPlatform platform, const std::string& placementKey,
                       const std::string& placementId, const std::string& errorMsg)>;
using OrvaMonetizationAdsDidImpressionHandler = std::function<void(
    OrvaMonetizationAdsPlatform platform, const std::string& placementKey, const std::string& placementId)>;
using OrvaMonetizationAdsDidClickHandler = std::function<void(
    OrvaMonetizationAdsPlatform platform, const std::string& placementKey, const std::string& placementId)>;
// hasReward: for rewarded video, whether the user earned the reward.
using OrvaMonetizationAdsDidFinishHandler =
    std::function<void(OrvaMonetizationAdsPlatform platform, const std::string& placementKey,
                       const std::string& placementId, bool hasReward)>;
