#pragma once
// The remote switch block ("switchers_config"): feature switches and interstitial
// pacing. Member names are the JSON names; a key absent from the JSON keeps the
// default written here.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"
#include "backend/OrvaSingleSwitcher.h"

namespace OrvaClient {

class OrvaSwitcherConfig {
 public:
  // Not read by this app; none unless the JSON carries them.
  std::optional<OrvaSingleSwitcher> special_home;
  std::optional<OrvaSingleSwitcher> harmless_style;
  std::optional<OrvaSingleSwitcher> redeem;
  std::optional<OrvaSingleSwitcher> rank;
  std::optional<OrvaSingleSwitcher> feedback;
  std::optional<OrvaSingleSwitcher> reward_reminder;
  std::optional<OrvaSingleSwitcher> bgm;
  std::optional<OrvaSingleSwitcher> bomb_click;
  std::optional<OrvaSingleSwitcher> bomb_click_android_fakeios;

  bool enable_first_launch_button = true;
  // Interstitial pacing: seconds between interstitials.
  int Interstitial_Play_Interval = 15;
  // Chance (0..1) of an interstitial when a play starts / ends.
  double Interstitial_StartPlay_Radio_v1 = 0;
  double Interstitial_EndPlay_Radio_v1 = double(0.4f);
  // Slime selection wheel on the play screen.
  bool enable_slime_switcher = false;
  // Built-in catalog entries: bubble wrap, glass wiping, the three star-box slimes.
  bool enable_asmr_bubble = true;
  bool enable_asmr_glass = true;
  bool enable_slime_starbox = true;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("special_home", self.special_home);
    field("harmless_style", self.harmless_style);
    field("redeem", self.redeem);
    field("rank", self.rank);
    field("feedback", self.feedback);
    field("reward_reminder", self.reward_reminder);
    field("bgm", self.bgm);
    field("bomb_click", self.bomb_click);
    field("bomb_click_android_fakeios", self.bomb_click_android_fakeios);
    field("enable_first_launch_button", self.enable_first_launch_button);
    field("Interstitial_Play_Interval", self.Interstitial_Play_Interval);
    field("Interstitial_StartPlay_Radio_v1", self.Interstitial_StartPlay_Radio_v1);
    field("Interstitial_EndPlay_Radio_v1", self.Interstitial_EndPlay_Radio_v1);
    field("enable_slime_switcher", self.enable_slime_switcher);
    field("enable_asmr_bubble", self.enable_asmr_bubble);
    field("enable_asmr_glass", self.enable_asmr_glass);
    field("enable_slime_starbox", self.enable_slime_starbox);
  }

  // Reads the block; absent keys keep their defaults, null single switchers are none.
  // None (and `error` set, naming the key) on a wrong JSON kind.
  static std::optional<OrvaSwitcherConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaSwitcherConfig>(object, "switchers_config", error);
  }
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
