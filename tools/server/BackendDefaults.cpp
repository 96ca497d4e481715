/*
 * Builds the JSON documents and fixed tables the backend starts from. RemoteConfig puts together
 * three ad sections of one shape through Section and Networks and adds the switches; GameEvents
 * derives its times from `now`. These two use ordered_json, so the files written for editing keep
 * the field order given here. The card list is not written to a file: the routes read it from here
 * for listings and for purchases.
 */
#include "tools/server/BackendDefaults.h"

namespace BackendDefaults {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The networks share these limits and differ only in their app id. A braced list of pairs that
// each begin with a text becomes a JSON object.
ordered_json Network(const std::string& appId) {
  return {{"app_id", appId},
          {"api_key", ""},
          {"id_failure_retry_interval", 30},
          {"id_max_failure_count", 5},
          {"id_max_continous_failure_count", 3},
          {"max_concurrent_placement_number", 2}};
}

ordered_json Networks() {
  return {{"admob", Network("sandbox-admob-app")},
          {"unity", Network("sandbox-unity-game")},
          {"applovin", Network("sandbox-applovin-sdk")}};
}

// `unityPlacement` is one the sandbox unity network holds ads of that kind for
// ("rewardedVideo" for rewarded videos, any other for interstitials).
ordered_json Section(const std::string& format, const std::string& unityPlacement, bool withNegative) {
  // With "video" and "rewardedVideo" the list is "admob#sandbox-video-admob#3",
  // "unity#rewardedVideo#3" and "applovin#sandbox-video-applovin#2": the format goes into two of
  // the names, while unity's is passed in whole.
  ordered_json placements = {{"global",
                              {"admob#sandbox-" + format + "-admob#3", "unity#" + unityPlacement + "#3",
                               "applovin#sandbox-" + format + "-applovin#2"}}};
  // Without the flag the key is absent, not empty. json::array() gives [], where plain braces
  // would give null.
  if (withNegative) placements["negative"] = json::array();
  return {{"sdk_config", Networks()},
          {"placement_config", placements},
          {"management_config", {{"platform_cache_count", 2}, {"cap_reset_interval", 3600}}}};
}

}  // namespace

ordered_json RemoteConfig() {
  return {
      {"video_config", Section("video", "rewardedVideo", true)},
      {"interstitial_ads_config", Section("interstitial", "video", false)},
      {"banner_config", Section("banner", "sandbox-banner-unity", true)},
      {"switchers_config",
       {{"enable_first_launch_button", true},
        {"Interstitial_Play_Interval", 15},
        {"Interstitial_StartPlay_Radio_v1", 0.0},
        {"Interstitial_EndPlay_Radio_v1", 0.4},
        {"enable_slime_switcher", false},
        {"enable_asmr_bubble", true},
        {"enable_asmr_glass", true},
        {"enable_slime_starbox", true}}},
      {"misc_config",
       {{"event_open_level", 0},
        {"free_stars", 0},
        {"save_life_times", 2},
        {"feedback_email", "feedback@slimetoy.invalid"},
        {"ad_sdk_event_percentage", 100}}},
  };
}

ordered_json GameEvents(int64_t now) {
  const int64_t day = 24 * 3600;
  // Rounds down to midnight UTC: 100000 % 86400 is 13600, so a `now` of 100000 gives 86400. The
  // event is therefore already running when it is written.
  const int64_t start = now - now % day;
  // `upper` is the better rank and so the smaller number: tier(4, 10, ...) stands for ranks 4 to
  // 10. The reward is an array holding one object.
  auto tier = [](int upper, int floor, const std::string& detail) {
    return ordered_json{{"upper_rank", upper},
                        {"floor_rank", floor},
                        {"reward", {{{"reward_type", "coins"}, {"reward_detail", detail}}}}};
  };
  ordered_json event = {
      {"event_id", "squish_cup"},
      {"start_timestamp", start},
      {"deadline_timestamp", start + 365 * day},
      {"title", "Squish Cup"},
      {"desc", "Squeeze the highest score of the season"},
      {"status", "ongoing"},
      {"reward_config",
       {{"reward_list",
         {tier(1, 1, "5000 coins"), tier(2, 3, "2000 coins"), tier(4, 10, "500 coins"), tier(11, 100, "100 coins")}}}},
      {"config",
       {{"rule", {{"type", "high_score"}, {"message", "Your best score counts."}}},
        {"season", {{"id", "season_1"}, {"title1", "Season 1"}, {"title2", "Squish Cup"}}}}},
  };
  // array() is spelled out because a braced list with a single JSON value can be taken as a copy
  // of that value instead of a list around it.
  return {{"events", ordered_json::array({event})}};
}

std::vector<BackendBoardEntry> BoardPlayers() {
  static const char* kNames[] = {"Mochi",  "Gloop", "Jellybean", "Squishy", "Blob",  "Puddle",
                                 "Wobble", "Marsh", "Goo",       "Fizz",    "Taffy", "Bubbles"};
  // Paired with kNames by index; both lists need as many entries as the loop below runs.
  static const char* kCountries[] = {"US", "DE", "JP", "BR", "FR", "GB", "CA", "KR", "IT", "ES", "AU", "MX"};
  std::vector<BackendBoardEntry> players;
  for (int i = 0; i < 12; ++i) {
    BackendBoardEntry e;
    e.user_id = "player_" + std::to_string(i + 1);
    e.user_name = kNames[i];
    e.country_code = kCountries[i];
    // Scores fall by 73 a player, from 980 down to 177 for the twelfth, so none is negative. The
    // first three also get unit 1.
    e.score = {double(980 - i * 73), i < 3 ? 1 : 0};
    players.push_back(e);
  }
  return players;
}

json Currencies() {
  return json::array({{{"currency", "USD"}, {"desc", "US dollar"}}, {{"currency", "EUR"}, {"desc", "Euro"}}});
}

json CardTypes() {
  return json::array({{{"card_type", "amazon"}, {"desc", "Amazon gift card"}},
                      {{"card_type", "google_play"}, {"desc", "Google Play gift card"}}});
}

// Built once and kept until the program ends, so a pointer to one of the cards stays valid after
// the call.
const std::vector<Card>& Cards() {
  static const std::vector<Card> cards = {
      {"USD", "5", 50000, "amazon"},
      {"USD", "10", 95000, "amazon"},
      {"USD", "10", 95000, "google_play"},
      {"USD", "25", 230000, "google_play"},
  };
  return cards;
}

}  // namespace BackendDefaults
