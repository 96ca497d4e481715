#pragma once
// The backend part of the test server, below the path of "backend.base_url" (P):
//   POST P/user/<id>                      "action": "sign_in" (creates or loads the user;
//                                         reply user, remote_config, utc_time),
//                                         "modify_user_type" (as sign_in),
//                                         "update_user", "update_coins_count" (user)
//   POST P/coins/cost/<id>                user, error_code, error_msg
//   POST P/bonus/video_bonus/<id>         user, reward, error_code, error_msg
//   GET  P/tbc/sync_time/<id>             utc_time
//   POST P/tbc/user/upload_user_data/<id> {}
//   GET  P/tbc/game_event/event_feeds/<id>                   current_event
//   GET  P/tbc/game_event/specific_event/<id>?event_id=E     the event's fields
//   POST P/tbc/game_event/update_score/<id>                  is_new_high_score, user_record
//   GET  P/tbc/game_event/leader_board/<id>?event_id=E[&sub_event_id=S]
//                                         top_list, nearby_list, user_rank, total_player_count
//   POST P/wallet/refresh_status/<id>     currency and card type lists, card_list, wallet
//   POST P/wallet/claim_card/<id>         card_list, wallet, user
//   POST P/wallet/get_code/<id>           the wallet card
// Every POST must carry "accesskey=" + MD5(body + MD5(salt)) in its query (salt:
// "backend.salt"); a missing or wrong one gets 403. Errors are JSON {"error_code",
// "error_msg"}; times are seconds since 1970 UTC. Users live in SQLite in the data
// folder; "remote_config.json" (the login's remote_config) and "game_events.json" (the
// events) are written there on first start and read on every request, so that edits
// apply at once. Every answer goes through the fault injector. Thread-safe.

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "tools/server/BackendStore.h"
#include "tools/server/FaultInjector.h"

namespace engine {
class Settings;
}

struct BackendConfig {
  std::string prefix = "/api";  // path of "backend.base_url", without a trailing '/'
  std::string salt;
  std::filesystem::path dataDir;
  int64_t cardCoolDownSeconds = 60;
  int64_t startCoins = 100;

  // From "backend.base_url" and "backend.salt"; none (with `error`) when the URL is not
  // an http(s) URL.
  static std::optional<BackendConfig> FromSettings(const engine::Settings& settings, std::filesystem::path dataDir,
                                                   std::string& error);
};

class BackendRoutes {
 public:
  static constexpr const char* kRemoteConfigFile = "remote_config.json";
  static constexpr const char* kEventsFile = "game_events.json";
  static constexpr const char* kStoreFile = "backend.sqlite3";

  BackendRoutes(BackendConfig config, FaultInjector& faults) : config_(std::move(config)), faults_(faults) {}

  // Creates the data folder, the default files that are missing and the store. False
  // with `error`.
  bool Open(std::string& error);
  void Register(httplib::Server& server);

  // The "accesskey" of a body.
  static std::string Signature(std::string_view body, std::string_view salt);

 private:
  struct Reply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
  };
  struct Call {
    const httplib::Request& request;
    std::string userId;   // the last route segment
    nlohmann::json body;  // POST only: the JSON object sent
  };
  using Handler = Reply (BackendRoutes::*)(Call& call);
  struct Route {
    const char* method;
    const char* path;  // below the prefix, ending in '/'
    Handler handler;
  };

  void Serve(const httplib::Request& req, httplib::Response& res);
  Reply Dispatch(const httplib::Request& req);
  static Reply Error(int status, int code, const std::string& message);
  // The user of the call, or the 404 reply.
  std::optional<BackendUser> User(const Call& call, Reply& missing);
  std::optional<nlohmann::json> Events();
  std::optional<nlohmann::json> FindEvent(const std::string& eventId);
  nlohmann::json CardJson(const BackendWalletCard& card, int64_t now) const;
  nlohmann::json WalletJson(const std::string& userId, int64_t now);
  nlohmann::json CardListJson() const;

  Reply UserAction(Call& call);
  Reply SignIn(Call& call);
  Reply LoginReply(const BackendUser& user);
  Reply CostCoins(Call& call);
  Reply VideoBonus(Call& call);
  Reply SyncTime(Call& call);
  Reply UploadUserData(Call& call);
  Reply EventFeeds(Call& call);
  Reply SpecificEvent(Call& call);
  Reply UpdateScore(Call& call);
  Reply LeaderBoard(Call& call);
  Reply RefreshWallet(Call& call);
  Reply ClaimCard(Call& call);
  Reply GetCode(Call& call);

  static const Route kRoutes[];

  BackendConfig config_;
  FaultInjector& faults_;
  BackendStore store_;
};
