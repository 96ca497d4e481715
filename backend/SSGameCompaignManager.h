#pragma once
// The current game campaign: the backend's current game event together with its
// leaderboard, with each top entry's reward filled in from the event's reward tiers.
// Process-wide instance, created under a lock; main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/NetworkError.h"
#include "backend/OrvaGameEventAPI.h"
#include "engine/core/Singleton.h"

class SSGameCompaignModel {
 public:
  std::string event_id;
  int64_t start_timestamp = 0;
  int64_t deadline_timestamp = 0;
  std::string title;
  std::string desc;
  std::optional<OrvaClient::OrvaGameEventConfig> config;
  OrvaClient::FetchLeaderBoardInfoAPIOutput leaderBoardOutput;
};

class SSGameCompaignManager {
 public:
  // Null when no event runs.
  using Success = std::function<void(std::shared_ptr<SSGameCompaignModel> campaign)>;
  using Fail = std::function<void(const OrvaNetwork::NetworkError& error)>;

  static SSGameCompaignManager& Instance();

  // Fetches the current event, then its leaderboard for `subEventId` (when given), and
  // calls `onSuccess` with the campaign; either failure goes to `onFail`.
  void FetchGameCompaignInfo(const std::optional<std::string>& subEventId, Success onSuccess, Fail onFail);

  // The first tier with upper_rank <= rank <= floor_rank, or null.
  static const OrvaClient::OrvaGameEventRewardTier* TierForRank(
      const std::vector<OrvaClient::OrvaGameEventRewardTier>& tiers, int rank);
  // Sets every entry's reward_detail to its tier's first reward (entries whose tier has
  // no reward, or that have no tier, stay as they are).
  static void ApplyRewards(const OrvaClient::OrvaGameEventRewardConfig& rewards,
                           std::vector<OrvaClient::OrvaLeaderBoardEntry>& entries);

 private:
  friend class engine::Singleton<SSGameCompaignManager>;
  SSGameCompaignManager() = default;
};
