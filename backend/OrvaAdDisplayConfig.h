#pragma once
// "ads_display_config" of the remote configuration: where in the game ads may show,
// from which day and level, and in which order. Not read by this app.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaAdDisplayEffectRequirement {
 public:
  int day = 0;
  int level = 0;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("day", self.day);
    field("level", self.level);
  }
};

class OrvaAdDisplayPlaceConfig {
 public:
  bool enable = false;
  std::optional<OrvaAdDisplayEffectRequirement> effect_requirement;
  std::string display_order;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("enable", self.enable);
    field("effect_requirement", self.effect_requirement);
    field("display_order", self.display_order);
  }
};

class OrvaAdDisplayConfig {
 public:
  std::optional<OrvaAdDisplayPlaceConfig> big_win, fill_big_win, after_reward, idle_bonus_display, after_stars,
      stage_period_1, stage_period_2, stage_period_3, stage_period_4, clear_daily_puzzle, after_upgrade,
      after_game_over;
  std::string stage_periods;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("big_win", self.big_win);
    field("fill_big_win", self.fill_big_win);
    field("after_reward", self.after_reward);
    field("idle_bonus_display", self.idle_bonus_display);
    field("after_stars", self.after_stars);
    field("stage_period_1", self.stage_period_1);
    field("stage_period_2", self.stage_period_2);
    field("stage_period_3", self.stage_period_3);
    field("stage_period_4", self.stage_period_4);
    field("clear_daily_puzzle", self.clear_daily_puzzle);
    field("after_upgrade", self.after_upgrade);
    field("after_game_over", self.after_game_over);
    field("stage_periods", self.stage_periods);
  }

  static std::optional<OrvaAdDisplayConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaAdDisplayConfig>(object, "ads_display_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
