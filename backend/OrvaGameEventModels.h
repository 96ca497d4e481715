/*
 * Describes game events, their reward tiers and leaderboard rows as plain records. An event nests
 * its rewards as reward_config, then reward_list, then the rewards of each tier, while its rule
 * and season sit under config. VisitFields hands each JSON name and its member to a callback,
 * which decides what to do with the pair.
 */
#pragma once
// The backend's game events and their leaderboards. Member names are the JSON names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaGameEventReward {
 public:
  std::string reward_type;
  std::string reward_detail;

  // Self is deduced, so the same list accepts a const object for writing and a mutable one for
  // reading. A member left out here would never reach the callback.
  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("reward_type", self.reward_type);
    field("reward_detail", self.reward_detail);
  }
};

// The rewards of the ranks from upper_rank to floor_rank (both included; 1 is the top).
class OrvaGameEventRewardTier {
 public:
  // The numerically smaller bound: a tier with upper_rank 4 and floor_rank 10 covers seven ranks.
  // The default 0 lies outside the ranks, which start at 1.
  int upper_rank = 0;
  int floor_rank = 0;
  std::vector<OrvaGameEventReward> reward;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("upper_rank", self.upper_rank);
    field("floor_rank", self.floor_rank);
    field("reward", self.reward);
  }
};

class OrvaGameEventRewardConfig {
 public:
  std::vector<OrvaGameEventRewardTier> reward_list;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("reward_list", self.reward_list);
  }
};

class OrvaGameEventRule {
 public:
  std::string type;
  std::string message;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("type", self.type);
    field("message", self.message);
  }
};

class OrvaGameEventSeason {
 public:
  std::string id;
  std::string title1;
  std::string title2;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("id", self.id);
    field("title1", self.title1);
    field("title2", self.title2);
  }
};

class OrvaGameEventConfig {
 public:
  // Both parts start empty, so a missing rule can be told from a rule whose texts are empty.
  std::optional<OrvaGameEventRule> rule;
  std::optional<OrvaGameEventSeason> season;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("rule", self.rule);
    field("season", self.season);
  }
};

class OrvaGameEventInfo {
 public:
  std::string event_id;
  int64_t start_timestamp = 0;     // seconds since 1970 UTC
  int64_t deadline_timestamp = 0;  // seconds since 1970 UTC
  std::string title;
  std::string desc;
  std::string status;
  std::optional<OrvaGameEventRewardConfig> reward_config;
  std::optional<OrvaGameEventConfig> config;

  // The reply for a specific event is read through this list too, so a change here affects that
  // reply as well as current_event.
  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("event_id", self.event_id);
    field("start_timestamp", self.start_timestamp);
    field("deadline_timestamp", self.deadline_timestamp);
    field("title", self.title);
    field("desc", self.desc);
    field("status", self.status);
    field("reward_config", self.reward_config);
    field("config", self.config);
  }
};

class OrvaLeaderBoardEntry {
 public:
  std::string user_id;
  std::string user_name;
  std::string piture_url;
  std::string reward_detail;
  int rank = 0;
  double score_number_part = 0;
  int score_unit_part = 0;
  std::string country_code;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("user_id", self.user_id);
    field("user_name", self.user_name);
    // The string is the JSON name and must match the backend's spelling letter for letter.
    field("piture_url", self.piture_url);
    field("reward_detail", self.reward_detail);
    field("rank", self.rank);
    field("score_number_part", self.score_number_part);
    field("score_unit_part", self.score_unit_part);
    field("country_code", self.country_code);
  }
};

class OrvaGameEventUserRecord {
 public:
  std::string user_id;
  // The score travels as two members, with the same pair of types as in the update body and the
  // leaderboard row.
  double score_number_part = 0;
  int score_unit_part = 0;
  std::string event_id;
  int has_got_reward = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("user_id", self.user_id);
    field("score_number_part", self.score_number_part);
    field("score_unit_part", self.score_unit_part);
    field("event_id", self.event_id);
    field("has_got_reward", self.has_got_reward);
  }
};

}  // namespace OrvaClient
