/*
 * Models the section as nested records: a network entry holds its switch, priority, credentials
 * and placement ids. FromJson and ToJson on the outermost class pass the whole tree through
 * OrvaConfigJson, with the VisitFields of each record supplying the pairs of JSON name and member.
 */
#pragma once
// "native_ads_config" of the remote configuration: native ad networks with their
// priority, credentials and placement ids per place. Not read by this app.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/OrvaConfigJson.h"

namespace OrvaClient {

class OrvaNativeAdSDKConfig {
 public:
  std::string app_id;
  std::string token;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("app_id", self.app_id);
    field("token", self.token);
  }
};

// Placement ids by place in the game.
class OrvaNativeAdPlacementConfig {
 public:
  std::string launch, big_win, get_coins, negative, home_top_banner, main_game_banner, game_pause;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("launch", self.launch);
    field("big_win", self.big_win);
    field("get_coins", self.get_coins);
    field("negative", self.negative);
    field("home_top_banner", self.home_top_banner);
    field("main_game_banner", self.main_game_banner);
    field("game_pause", self.game_pause);
  }
};

class OrvaNativeAdPlatformConfig {
 public:
  // Off until the JSON says otherwise, so an entry that is present without this key stays
  // disabled.
  bool enable = false;
  int priority = 0;
  std::optional<OrvaNativeAdSDKConfig> config;
  std::optional<OrvaNativeAdPlacementConfig> placement;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("enable", self.enable);
    field("priority", self.priority);
    field("config", self.config);
    field("placement", self.placement);
  }
};

class OrvaNativeAdConfig {
 public:
  // Each network is optional, so an absent one stays empty and differs from a present entry with
  // enable false.
  std::optional<OrvaNativeAdPlatformConfig> fb, mv, weinis, mopub, admob, yeahmobi, lightmobi, baidu;

  template <class Self, class F>
  static void VisitFields(Self& self, F&& field) {
    field("fb", self.fb);
    field("mv", self.mv);
    field("weinis", self.weinis);
    field("mopub", self.mopub);
    field("admob", self.admob);
    field("yeahmobi", self.yeahmobi);
    field("lightmobi", self.lightmobi);
    field("baidu", self.baidu);
  }

  // The section name is passed along for error texts; the result is empty when reading fails.
  static std::optional<OrvaNativeAdConfig> FromJson(const nlohmann::json& object, std::string* error = nullptr) {
    return OrvaConfigJson::FromJson<OrvaNativeAdConfig>(object, "native_ads_config", error);
  }
  // ordered_json keeps keys in insertion order, where plain nlohmann::json would sort them by
  // name.
  nlohmann::ordered_json ToJson() const { return OrvaConfigJson::ToJson(*this); }
};

}  // namespace OrvaClient
