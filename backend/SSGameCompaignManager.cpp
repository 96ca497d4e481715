/*
 * Builds a campaign from two chained requests: the current event first, then the leaderboard for
 * that event's id. The model is filled in across both replies and handed over only after the
 * second, with rewards matched to the top entries by rank.
 */
#include "backend/SSGameCompaignManager.h"

#include "backend/Client.h"

using OrvaClient::Client;
using OrvaClient::FetchGameEventInfoAPIOutput;
using OrvaClient::FetchLeaderBoardInfoAPIOutput;

SSGameCompaignManager& SSGameCompaignManager::Instance() {
  return engine::Singleton<SSGameCompaignManager>::Instance();
}

const OrvaClient::OrvaGameEventRewardTier* SSGameCompaignManager::TierForRank(
    const std::vector<OrvaClient::OrvaGameEventRewardTier>& tiers, int rank) {
  // Both bounds are inclusive and upper_rank is the smaller number. With tiers 1-3 and 3-10, rank
  // 3 gets the first and rank 11 gets null. The result points into `tiers`, so it must not outlive
  // that vector.
  for (const auto& tier : tiers)
    if (tier.upper_rank <= rank && rank <= tier.floor_rank) return &tier;
  return nullptr;
}

void SSGameCompaignManager::ApplyRewards(const OrvaClient::OrvaGameEventRewardConfig& rewards,
                                         std::vector<OrvaClient::OrvaLeaderBoardEntry>& entries) {
  for (auto& entry : entries) {
    const auto* tier = TierForRank(rewards.reward_list, entry.rank);
    if (tier && !tier->reward.empty()) entry.reward_detail = tier->reward.front().reward_detail;
  }
}

void SSGameCompaignManager::FetchGameCompaignInfo(const std::optional<std::string>& subEventId, Success onSuccess,
                                                  Fail onFail) {
  Client::FetchGameEventInfo(
      [subEventId, onSuccess, onFail](const FetchGameEventInfoAPIOutput& feeds) {
        // No running event counts as success, and no leaderboard is requested.
        if (!feeds.current_event) {
          if (onSuccess) onSuccess(nullptr);
          return;
        }
        const OrvaClient::OrvaGameEventInfo& event = *feeds.current_event;
        auto model = std::make_shared<SSGameCompaignModel>();
        model->event_id = event.event_id;
        model->start_timestamp = event.start_timestamp;
        model->deadline_timestamp = event.deadline_timestamp;
        model->title = event.title;
        model->desc = event.desc;
        model->config = event.config;
        // Copied because `event` refers into a reply that may be gone when the leaderboard
        // arrives.
        auto rewards = event.reward_config;
        Client::FetchLeaderBoardInfo(
            event.event_id, subEventId,
            [model, rewards, onSuccess](const FetchLeaderBoardInfoAPIOutput& board) {
              model->leaderBoardOutput = board;
              // Works on the model's own copy, since `board` is const.
              if (rewards) ApplyRewards(*rewards, model->leaderBoardOutput.top_list);
              if (onSuccess) onSuccess(model);
            },
            onFail);
      },
      onFail);
}
