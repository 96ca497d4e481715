#pragma once
// The backend client: one operation per backend route, each sending one signed request
// (see OrvaClientRequest) and updating the caches before the caller's success callback:
//
//   Login                         POST /user/<id> "sign_in"; user reloaded with utc_time,
//                                 configuration reloaded with remote_config
//   ChangeUT                      POST /user/<id> "modify_user_type"; as Login, without a
//                                 server time
//   UpdateCurrentUserInfo,        POST /user/<id> "update_user" with the cached record,
//   UpdateCurrentUserCustomGroup  changed in place first (a failure does not undo it)
//   UpdateCoinsChangeList         POST /user/<id> "update_coins_count"; coins updated
//   DeductCoins                   POST /coins/cost/<id>; coins updated
//   WatchVideoForBonus            POST /bonus/video_bonus/<id>; coins updated
//   SyncTime                      GET  /tbc/sync_time/<id>
//   UploadUserData                POST /tbc/user/upload_user_data/<id>
//   FetchGameEventInfo            GET  /tbc/game_event/event_feeds/<id>
//   FetchSpecificEventInfo        GET  /tbc/game_event/specific_event/<id>?event_id=E
//   UpdateUserScoreInGameEvent    POST /tbc/game_event/update_score/<id>
//   FetchLeaderBoardInfo          GET  /tbc/game_event/leader_board/<id>?event_id=E
//                                 [&sub_event_id=S]
//   RefreshRedeemAndWalletCard    POST /wallet/refresh_status/<id>; card configuration
//                                 and card data loaded
//   RedeemCard                    POST /wallet/claim_card/<id>; coins updated, card data
//                                 loaded
//   FetchWalletCardCode           POST /wallet/get_code/<id>; that wallet entry updated
//
// <id> is the cached user id, "no_user_id" before there is one (the wallet routes end in
// "/" then). Failures reach the fail callback as a NetworkError and change no cache; a
// request that cannot be sent (no client name yet) fails with state Error, code 0 and
// the "OrvaNewwork: ..." message, before the operation returns. Main thread only;
// callbacks run on the main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/NetworkError.h"
#include "backend/OrvaGameEventAPI.h"
#include "backend/OrvaUserAPI.h"
#include "backend/OrvaWalletAPI.h"

namespace OrvaClient {

class Client {
 public:
  template <class Output>
  using Success = std::function<void(const Output& reply)>;
  using Fail = std::function<void(const OrvaNetwork::NetworkError& error)>;

  // Stores the client name and, with the base URLs of the settings "backend.base_url"
  // and "backend.development_url", hands all three to OrvaAPIBaseHelper.
  static void SetClientName(const std::string& name);
  static std::string ClientName();

  // Fetches the device information, logs "OrvaClient will login" and sends the login.
  static void Login(Success<LoginAPIOutput> onSuccess, Fail onFail);
  static void ChangeUT(const std::string& userType, Success<LoginAPIOutput> onSuccess, Fail onFail);
  static void UpdateCurrentUserInfo(const std::string& userName, const std::string& email,
                                    Success<UserAPIOutput> onSuccess, Fail onFail);
  static void UpdateCurrentUserCustomGroup(const std::string& group, Success<UserAPIOutput> onSuccess, Fail onFail);
  static void UpdateCoinsChangeList(std::vector<OrvaUserCoinsChangeItem> changes, Success<UserAPIOutput> onSuccess,
                                    Fail onFail);
  static void DeductCoins(int64_t coins, const std::string& reason, Success<DeductCoinsAPIOutput> onSuccess,
                          Fail onFail);
  static void WatchVideoForBonus(int coins, Success<WatchVideoForBonusAPIOutput> onSuccess, Fail onFail);
  static void SyncTime(Success<SyncTimeAPIOutput> onSuccess, Fail onFail);
  static void UploadUserData(nlohmann::json data, Success<EmptyAPIOutput> onSuccess, Fail onFail);
  static void FetchGameEventInfo(Success<FetchGameEventInfoAPIOutput> onSuccess, Fail onFail);
  // The sub-event id is not sent.
  static void FetchSpecificEventInfo(const std::string& eventId, const std::optional<std::string>& subEventId,
                                     Success<FetchSpecificEventInfoAPIOutput> onSuccess, Fail onFail);
  static void UpdateUserScoreInGameEvent(const std::string& eventId, double scoreNumberPart, int scoreUnitPart,
                                         const std::optional<std::string>& subEventId,
                                         Success<UpdateUserScoreInGameEventAPIOutput> onSuccess, Fail onFail);
  static void FetchLeaderBoardInfo(const std::string& eventId, const std::optional<std::string>& subEventId,
                                   Success<FetchLeaderBoardInfoAPIOutput> onSuccess, Fail onFail);
  static void RefreshRedeemAndWalletCard(Success<RefreshRedeemAndWalletCardAPIOutput> onSuccess, Fail onFail);
  static void RedeemCard(const std::string& cardType, const std::string& worth, const std::string& currency,
                         Success<RedeemCardAPIOutput> onSuccess, Fail onFail);
  static void FetchWalletCardCode(int cardTimestamp, Success<FetchWalletCardCodeAPIOutput> onSuccess, Fail onFail);

  // The login body as Login sends it (after the device information fetch).
  static LoginAPIInput BuildLoginInput();
};

}  // namespace OrvaClient
