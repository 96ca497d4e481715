/*
 * Turns each client operation into one typed request: the method fills the input or the route, and
 * Send hands it to OrvaClientRequest with the callbacks. Where a reply carries user, card or
 * configuration data to keep, a lambda passes it to the singleton caches first and then calls the
 * caller's callback, which so finds them updated. Other operations pass the callback straight on.
 * SetClientName has to run first, since a request without a client name cannot be sent.
 */
#include "backend/Client.h"

#include "analytics/MonetizationAppsFlyerManager.h"
#include "backend/BackendSettings.h"
#include "backend/OrvaAPIBaseHelper.h"
#include "backend/OrvaCardsDataCache.h"
#include "backend/OrvaClientRequest.h"
#include "backend/OrvaConfigCache.h"
#include "backend/OrvaDeviceCommonInfoFetcher.h"
#include "backend/OrvaRoutes.h"
#include "backend/OrvaUserInfoCache.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/util/Log.h"

namespace OrvaClient {
namespace {

using OrvaDeviceInfo::OrvaDeviceCommonInfoFetcher;
using OrvaNetwork::ErrorState;
using OrvaNetwork::NetworkError;
using OrvaNetwork::OrvaAPIInput;
using OrvaNetwork::OrvaClientRequest;

std::string g_clientName;

// Treats a missing id and an empty one alike, so neither ends up in a request.
bool Given(const std::optional<std::string>& id) { return id && !id->empty(); }

// Sends `request`; a request that cannot be sent fails at once.
template <class Op, class In, class Out>
void Send(OrvaClientRequest<Op, In, Out>& request, std::function<void(const Out&)> onSuccess, Client::Fail onFail) {
  std::string error;
  // onFail is copied, not moved, because it is still needed below when Request returns an empty
  // tag, which means nothing was sent and the reason is in error.
  std::string tag = request.Request(std::move(onSuccess), onFail, &error);
  if (tag.empty() && onFail) onFail(NetworkError{ErrorState::Error, 0, error});
}

// A reply that carries the user: its coins go to the cache.
template <class Out>
std::function<void(const Out&)> UpdatingCoins(Client::Success<Out> onSuccess) {
  return [onSuccess](const Out& reply) {
    // A reply without a user leaves the cached coins alone. The pointer leads into the reply
    // itself, not to a copy.
    if (reply.user) OrvaUserInfoCache::Instance().UpdateCoinsInfo(&*reply.user);
    if (onSuccess) onSuccess(reply);
  };
}

// Shared by Login and ChangeUT. A reply without a user still reloads the cache, with a default
// OrvaUser, while a reply without remote_config leaves the configuration as it was.
void ReloadFromLogin(const LoginAPIOutput& reply, int64_t serverTime) {
  OrvaUserInfoCache::Instance().ReloadUser(reply.user.value_or(OrvaUser{}), serverTime);
  if (reply.remote_config) OrvaConfigCache::Instance().ReloadConfig(reply.remote_config);
}

}  // namespace

void Client::SetClientName(const std::string& name) {
  g_clientName = name;
  // The development URL goes first and the production URL second; both are strings, so a swap
  // would still compile. The settings are read at this moment, so a later change to them needs
  // another SetClientName call to be passed on.
  OrvaNetwork::OrvaAPIBaseHelper::ConfigAPIBaseInfo(BackendSettings::Get(BackendSettings::kDevelopmentUrl),
                                                    BackendSettings::Get(BackendSettings::kBaseUrl), name);
}

std::string Client::ClientName() { return g_clientName; }

// Collects the login body from attribution data, the cached user, the device fetcher and the
// network state. Values are read as they are now, which is why Login calls this from the fetch
// callback.
LoginAPIInput Client::BuildLoginInput() {
  LoginAPIInput in;
  MonetizationAppsFlyerManager& attribution = MonetizationAppsFlyerManager::Instance();
  // A category that attribution does not have yet is sent as Organic.
  in.user.category = attribution.UserCategory().value_or("Organic");
  in.user.media_source = attribution.MediaSource();
  in.user.af_channel = attribution.AFChannel();
  in.user.campaign_id = attribution.CampaignID();
  in.user.custom_group = OrvaDeviceCommonInfoFetcher::UmengChannelString();
  in.user.name = OrvaUserInfoCache::Instance().CurrentUser().name;
  in.user.country_code = OrvaDeviceCommonInfoFetcher::CountryCode();
  in.user.timezone = OrvaDeviceCommonInfoFetcher::TimeZone();

  // Read once into locals, so that device_info and login_info carry the same values within one
  // login.
  const std::string deviceId = OrvaDeviceCommonInfoFetcher::DeviceId();
  const std::string model = OrvaDeviceCommonInfoFetcher::DeviceModel();
  const std::string os = OrvaDeviceCommonInfoFetcher::OSTypeVersion();
  in.device_info.device_id = deviceId;
  in.device_info.advertise_id = OrvaDeviceCommonInfoFetcher::AdvertiseId();
  in.device_info.localizedModel = OrvaDeviceCommonInfoFetcher::LocalizedModel();
  in.device_info.device_model = model;
  in.device_info.os_TypeVersion = os;
  in.device_info.needWuPower = OrvaDeviceCommonInfoFetcher::IsDeviceOutOfControl() ? "YES" : "NO";
  in.device_info.platform = OrvaDeviceCommonInfoFetcher::Platform();

  // Copied from the user part, so that part has to be filled before this line.
  in.login_info.country_code = in.user.country_code;
  in.login_info.device_id = deviceId;
  in.login_info.device_model = model;
  in.login_info.network_type = engine::NetworkReachabilityName(engine::Reachability::Current());
  in.login_info.network_config = OrvaDeviceCommonInfoFetcher::NewtworkConfig();
  in.login_info.carrier = OrvaDeviceCommonInfoFetcher::Carrier();
  in.login_info.os_TypeVersion = os;
  return in;
}

void Client::Login(Success<LoginAPIOutput> onSuccess, Fail onFail) {
  // The bool the fetch reports is ignored: the login goes out either way. The input is built
  // inside the callback so that it sees what was fetched.
  OrvaDeviceCommonInfoFetcher::StartFetch([onSuccess, onFail](bool) {
    engine::Log::Info("OrvaClient will login");
    OrvaClientRequest<LoginAPIOperation, LoginAPIInput, LoginAPIOutput> request;
    request.API->input = BuildLoginInput();
    // The template arguments are spelled out because a lambda is not a std::function, so deduction
    // against the callback parameter would fail.
    Send<LoginAPIOperation, LoginAPIInput, LoginAPIOutput>(
        request,
        [onSuccess](const LoginAPIOutput& reply) {
          ReloadFromLogin(reply, reply.utc_time);
          if (onSuccess) onSuccess(reply);
        },
        onFail);
  });
}

void Client::ChangeUT(const std::string& userType, Success<LoginAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<ChangeUTAPIOperation, ChangeUTAPIInput, LoginAPIOutput> request;
  request.API->input.user.ut = userType;
  Send<ChangeUTAPIOperation, ChangeUTAPIInput, LoginAPIOutput>(
      request,
      [onSuccess](const LoginAPIOutput& reply) {
        // -1 stands for no server time; unlike in Login, reply.utc_time is not passed on, although
        // the reply type is the same.
        ReloadFromLogin(reply, -1);
        if (onSuccess) onSuccess(reply);
      },
      onFail);
}

void Client::UpdateCurrentUserInfo(const std::string& userName, const std::string& email,
                                   Success<UserAPIOutput> onSuccess, Fail onFail) {
  // A reference, not a copy: the two assignments change the cached record at once, and the request
  // then takes a copy of the whole record, not just these fields.
  OrvaUser& user = OrvaUserInfoCache::Instance().CurrentUser();
  user.user_name = userName;
  user.email = email;
  OrvaClientRequest<UpdateUserAPIOperation, UpdateUserAPIInput, UserAPIOutput> request;
  request.API->input.user = user;
  // The reply goes straight to the caller; the user in it is not written to the cache here.
  Send(request, std::function<void(const UserAPIOutput&)>(onSuccess), onFail);
}

void Client::UpdateCurrentUserCustomGroup(const std::string& group, Success<UserAPIOutput> onSuccess, Fail onFail) {
  OrvaUser& user = OrvaUserInfoCache::Instance().CurrentUser();
  user.custom_group = group;
  OrvaClientRequest<UpdateUserAPIOperation, UpdateUserAPIInput, UserAPIOutput> request;
  request.API->input.user = user;
  Send(request, std::function<void(const UserAPIOutput&)>(onSuccess), onFail);
}

void Client::UpdateCoinsChangeList(std::vector<OrvaUserCoinsChangeItem> changes, Success<UserAPIOutput> onSuccess,
                                   Fail onFail) {
  OrvaClientRequest<UpdateCoinsChangeListAPIOperation, UpdateCoinsChangeListAPIInput, UserAPIOutput> request;
  request.API->input.change_list = std::move(changes);
  Send(request, UpdatingCoins(std::move(onSuccess)), onFail);
}

void Client::DeductCoins(int64_t coins, const std::string& reason, Success<DeductCoinsAPIOutput> onSuccess,
                         Fail onFail) {
  OrvaClientRequest<DeductCoinsAPIOperation, DeductCoinsAPIInput, DeductCoinsAPIOutput> request;
  request.API->input.cost_coins = coins;
  request.API->input.reason = reason;
  // The new balance comes from the reply. Nothing is taken off the cached coins before the server
  // answers, so a failed deduction needs no undo.
  Send(request, UpdatingCoins(std::move(onSuccess)), onFail);
}

void Client::WatchVideoForBonus(int coins, Success<WatchVideoForBonusAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<WatchVideoForBonusAPIOperation, WatchVideoForBonusAPIInput, WatchVideoForBonusAPIOutput> request;
  request.API->input.game_reward = coins;
  Send(request, UpdatingCoins(std::move(onSuccess)), onFail);
}

void Client::SyncTime(Success<SyncTimeAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<SyncTimeAPIOperation, OrvaAPIInput, SyncTimeAPIOutput> request;
  // The time is only handed to the caller; unlike in Login, no cache is told about it here.
  Send(request, std::function<void(const SyncTimeAPIOutput&)>(onSuccess), onFail);
}

void Client::UploadUserData(nlohmann::json data, Success<EmptyAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<UploadUserDataAPIOperation, UploadUserDataAPIInput, EmptyAPIOutput> request;
  request.API->input.data = std::move(data);
  Send(request, std::function<void(const EmptyAPIOutput&)>(onSuccess), onFail);
}

void Client::FetchGameEventInfo(Success<FetchGameEventInfoAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<FetchGameEventInfoAPIOperation, OrvaAPIInput, FetchGameEventInfoAPIOutput> request;
  Send(request, std::function<void(const FetchGameEventInfoAPIOutput&)>(onSuccess), onFail);
}

void Client::FetchSpecificEventInfo(const std::string& eventId, const std::optional<std::string>&,
                                    Success<FetchSpecificEventInfoAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<FetchSpecificEventInfoAPIOperation, OrvaAPIInput, FetchSpecificEventInfoAPIOutput> request;
  // Added to this request's own route, behind the path already in it.
  request.API->operation.route += "?event_id=" + OrvaRoutes::QueryValue(eventId);
  Send(request, std::function<void(const FetchSpecificEventInfoAPIOutput&)>(onSuccess), onFail);
}

void Client::UpdateUserScoreInGameEvent(const std::string& eventId, double scoreNumberPart, int scoreUnitPart,
                                        const std::optional<std::string>& subEventId,
                                        Success<UpdateUserScoreInGameEventAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<UpdateUserScoreInGameEventAPIOperation, UpdateUserScoreInGameEventAPIInput,
                    UpdateUserScoreInGameEventAPIOutput>
      request;
  auto& in = request.API->input;
  in.event_id = eventId;
  in.score_number_part = scoreNumberPart;
  in.score_unit_part = scoreUnitPart;
  // For a missing or empty id the input keeps its default sub_event_id.
  if (Given(subEventId)) in.sub_event_id = subEventId;
  Send(request, std::function<void(const UpdateUserScoreInGameEventAPIOutput&)>(onSuccess), onFail);
}

void Client::FetchLeaderBoardInfo(const std::string& eventId, const std::optional<std::string>& subEventId,
                                  Success<FetchLeaderBoardInfoAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<FetchLeaderBoardInfoAPIOperation, OrvaAPIInput, FetchLeaderBoardInfoAPIOutput> request;
  std::string& route = request.API->operation.route;
  route += "?event_id=" + OrvaRoutes::QueryValue(eventId);
  // Must follow the event_id part, which supplies the question mark: with both ids the route ends
  // in ?event_id=E&sub_event_id=S, with an empty S just in ?event_id=E.
  if (Given(subEventId)) route += "&sub_event_id=" + OrvaRoutes::QueryValue(*subEventId);
  Send(request, std::function<void(const FetchLeaderBoardInfoAPIOutput&)>(onSuccess), onFail);
}

void Client::RefreshRedeemAndWalletCard(Success<RefreshRedeemAndWalletCardAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<RefreshRedeemAndWalletCardAPIOperation, OrvaAPIInput, RefreshRedeemAndWalletCardAPIOutput> request;
  Send<RefreshRedeemAndWalletCardAPIOperation, OrvaAPIInput, RefreshRedeemAndWalletCardAPIOutput>(
      request,
      [onSuccess](const RefreshRedeemAndWalletCardAPIOutput& reply) {
        OrvaCardsDataCache& cards = OrvaCardsDataCache::Instance();
        cards.LoadCardConfig(reply.available_currency_list, reply.available_card_type_list);
        // A reply without a wallet loads a default OrvaWallet instead of skipping the call, so the
        // card list is still taken over.
        cards.LoadCardData(reply.card_list, reply.wallet.value_or(OrvaWallet{}));
        if (onSuccess) onSuccess(reply);
      },
      onFail);
}

void Client::RedeemCard(const std::string& cardType, const std::string& worth, const std::string& currency,
                        Success<RedeemCardAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<RedeemCardAPIOperation, RedeemCardAPIInput, RedeemCardAPIOutput> request;
  request.API->input.card_type = cardType;
  request.API->input.worth = worth;
  request.API->input.currency = currency;
  Send<RedeemCardAPIOperation, RedeemCardAPIInput, RedeemCardAPIOutput>(
      request,
      [onSuccess](const RedeemCardAPIOutput& reply) {
        // Without a user in the reply the coins stay as they are, but the card data below is
        // loaded regardless.
        if (reply.user) OrvaUserInfoCache::Instance().UpdateCoinsInfo(&*reply.user);
        OrvaCardsDataCache::Instance().LoadCardData(reply.card_list, reply.wallet.value_or(OrvaWallet{}));
        if (onSuccess) onSuccess(reply);
      },
      onFail);
}

void Client::FetchWalletCardCode(int cardTimestamp, Success<FetchWalletCardCodeAPIOutput> onSuccess, Fail onFail) {
  OrvaClientRequest<FetchWalletCardCodeAPIOperation, FetchWalletCardCodeAPIInput, FetchWalletCardCodeAPIOutput> request;
  request.API->input.card_timestamp = cardTimestamp;
  Send<FetchWalletCardCodeAPIOperation, FetchWalletCardCodeAPIInput, FetchWalletCardCodeAPIOutput>(
      request,
      [onSuccess](const FetchWalletCardCodeAPIOutput& reply) {
        // Only the reply is passed, not cardTimestamp, so the cache has to find the wallet entry
        // from what the reply holds.
        OrvaCardsDataCache::Instance().UpdateWalletCardCode(reply);
        if (onSuccess) onSuccess(reply);
      },
      onFail);
}

}  // namespace OrvaClient
