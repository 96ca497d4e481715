#pragma once
// "bonus_config" of the remote configuration: the like bonus and task rewards. Not read
// by this app.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaBonusEffectRequirement {
 public:
  int level = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("level", self.level);
  }
};

class OrvaLikeBonusConfig {
 public:
  bool enable = false;
  int reward = 0;
  std::optional<OrvaBonusEffectRequirement> effect_requirement;
  std::string title;
  std::string message;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("enable", self.enable);
    field("reward", self.reward);
    field("effect_requirement", self.effect_requirement);
    field("title", self.title);
    field("message", self.message);
  }
};

class OrvaTaskRewardConfig {
 public:
  std::string task_name;
  std::string coins_reward;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("task_name", self.task_name);
    field("coins_reward", self.coins_reward);
  }
};

class OrvaBonusConfig {
 public:
  std::optional<OrvaLikeBonusConfig> like_bonus;
  std::vector<OrvaTaskRewardConfig> task_reward_list;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("like_bonus", self.like_bonus);
    field("task_reward_list", self.task_reward_list);
  }

  static std::optional<OrvaBonusConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaBonusConfig>(object, "bonus_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
