// The client operations against an in-process server: every route with and without a
// user id, the bodies they send, and what each reply does to the caches.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/Client.h"
#include "engine/platform/NetworkReachability.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using backendtest::BackendTest;
using backendtest::RecordingServer;
using nlohmann::json;
using OrvaClient::Client;
using OrvaClient::OrvaCardsDataCache;
using OrvaClient::OrvaConfigCache;
using OrvaClient::OrvaUser;
using OrvaClient::OrvaUserInfoCache;
using OrvaNetwork::ErrorState;
using OrvaNetwork::NetworkError;

// Exercises the client operations against a RecordingServer in the same process and checks both
// ends: what was sent, and what the reply did to the caches. A test fills the cached user, sets a
// canned reply if the default "{}" will not do, calls an operation, and runs frames through
// AwaitRequest, Await or RunUntil, since replies are handled only while frames run. After that it
// reads the recorded requests or the user, configuration and card caches. Requests are counted
// from the start of the test, so helpers that look at the last one rely on operations being sent
// one at a time.
class ClientTest : public BackendTest {
 protected:
  // `server_` is already listening, as its constructor waits for that. The base SetUp comes before
  // UseBackend, which needs the engine's settings and must set the client name after the caches
  // were reset.
  void SetUp() override {
    BackendTest::SetUp();
    UseBackend(server_.Origin());
    // Fixes the network type that the login body reports, whatever the machine is connected to.
    engine::Reachability::Force(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override {
    // The forced value is process-wide and would otherwise carry over into later tests.
    engine::Reachability::Force(std::nullopt);
    BackendTest::TearDown();
  }

  // Runs frames until the server has seen `count` requests in all; the last one.
  RecordingServer::Seen AwaitRequest(size_t count) {
    // `count` is a running total, not a number of new requests. Recorded does not mean finished:
    // the handler notes the request before it answers, so the client's callback may still be to
    // come.
    EXPECT_TRUE(RunUntil([&] { return server_.seen().size() >= count; }));
    auto seen = server_.seen();
    // After a timeout nothing may have been recorded, and back() on an empty vector is undefined;
    // an empty Seen lets the caller's checks fail normally.
    return seen.empty() ? RecordingServer::Seen{} : seen.back();
  }
  // The body the server got last, without the three common fields (checked here).
  json LastBody() {
    // Needs at least one recorded request, so call it after AwaitRequest or a finished operation.
    // seen() returns a copy that lives until the end of this statement, long enough for the parse.
    json body = json::parse(server_.seen().back().body);
    EXPECT_EQ(body["client_name"], "Android_slimetoy");
    EXPECT_EQ(body["client_version"], "1.0.0");
    // The value follows the clock, so only its type is checked.
    EXPECT_TRUE(body["timestamp"].is_number_integer());
    // With the common fields gone, callers can compare the whole object, and a field that is
    // missing or one too many fails the comparison.
    body.erase("client_name");
    body.erase("client_version");
    body.erase("timestamp");
    return body;
  }
  // Replies by route: the first prefix (below "/api") that the path starts with.
  void Replies(std::vector<std::pair<std::string, std::string>> byPrefix) {
    // The list is captured by copy because the handler runs on the server's threads after Replies
    // has returned.
    server_.SetReply([byPrefix](const httplib::Request& req, httplib::Response& res) {
      // rfind with position 0 matches only at the start, so "/user/" takes "/api/user/u1" but not
      // "/api/tbc/user/upload_user_data/u1". With overlapping prefixes the earlier entry wins.
      for (const auto& [prefix, body] : byPrefix)
        if (req.path.rfind("/api" + prefix, 0) == 0) return res.set_content(body, "application/json");
      res.set_content("{}", "application/json");
    });
  }
  // Runs until `done` is set.
  void Await(const bool& done) {
    // `done` is a reference to the caller's flag; a copy would not see the callback set it, and
    // the wait would run to its limit. A failed ASSERT leaves this helper only.
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }

  // As a fixture member it lives from before SetUp until after TearDown, so it outlasts the
  // requests that TearDown drops. Every test gets a new fixture and therefore an empty record.
  RecordingServer server_;
};

// One operation and the request expected from it. The target is put together as "/api" + prefix +
// user id + query, for example "/api/tbc/game_event/leader_board/u42?event_id=e1".
struct RouteCase {
  const char* prefix;  // below the base URL, up to the user id
  const char* method;
  bool wallet;        // ends in "" instead of "no_user_id" without a user
  const char* query;  // after the id
  std::function<void()> call;
};

// The operations look up the cached user when they run, so the same rows serve for any user id.
// The optional sub-event has three leader board rows: absent and empty both leave sub_event_id
// out, while "s2" adds it. The specific-event row expects event_id alone even though "s2" is
// passed.
std::vector<RouteCase> AllRoutes() {
  return {
      {"/user/", "POST", false, "", [] { Client::Login(nullptr, nullptr); }},
      {"/user/", "POST", false, "", [] { Client::ChangeUT("paid", nullptr, nullptr); }},
      {"/user/", "POST", false, "", [] { Client::UpdateCurrentUserInfo("mia", "mia@example.com", nullptr, nullptr); }},
      {"/user/", "POST", false, "", [] { Client::UpdateCurrentUserCustomGroup("group_2", nullptr, nullptr); }},
      {"/user/", "POST", false, "", [] { Client::UpdateCoinsChangeList({}, nullptr, nullptr); }},
      {"/coins/cost/", "POST", false, "", [] { Client::DeductCoins(5, "unlock", nullptr, nullptr); }},
      {"/bonus/video_bonus/", "POST", false, "", [] { Client::WatchVideoForBonus(20, nullptr, nullptr); }},
      {"/tbc/sync_time/", "GET", false, "", [] { Client::SyncTime(nullptr, nullptr); }},
      {"/tbc/user/upload_user_data/", "POST", false, "",
       [] { Client::UploadUserData(json::object(), nullptr, nullptr); }},
      {"/tbc/game_event/event_feeds/", "GET", false, "", [] { Client::FetchGameEventInfo(nullptr, nullptr); }},
      {"/tbc/game_event/specific_event/", "GET", false, "?event_id=e1",
       [] { Client::FetchSpecificEventInfo("e1", "s2", nullptr, nullptr); }},
      {"/tbc/game_event/update_score/", "POST", false, "",
       [] { Client::UpdateUserScoreInGameEvent("e1", 1.5, 1, std::nullopt, nullptr, nullptr); }},
      {"/tbc/game_event/leader_board/", "GET", false, "?event_id=e1",
       [] { Client::FetchLeaderBoardInfo("e1", std::nullopt, nullptr, nullptr); }},
      {"/tbc/game_event/leader_board/", "GET", false, "?event_id=e1",
       [] { Client::FetchLeaderBoardInfo("e1", "", nullptr, nullptr); }},
      {"/tbc/game_event/leader_board/", "GET", false, "?event_id=e1&sub_event_id=s2",
       [] { Client::FetchLeaderBoardInfo("e1", "s2", nullptr, nullptr); }},
      {"/wallet/refresh_status/", "POST", true, "", [] { Client::RefreshRedeemAndWalletCard(nullptr, nullptr); }},
      {"/wallet/claim_card/", "POST", true, "", [] { Client::RedeemCard("amazon", "5", "USD", nullptr, nullptr); }},
      {"/wallet/get_code/", "POST", true, "", [] { Client::FetchWalletCardCode(1700000000, nullptr, nullptr); }},
  };
}

TEST_F(ClientTest, EveryRouteEndsInTheUserIdOrItsFallback) {
  struct Who {
    std::string id;       // cached user id
    std::string shownAs;  // as it ends the route
  };
  // Runs on over all users and rows: 3 ids times 18 rows make 54 requests.
  size_t sent = 0;
  // The third id holds characters with a meaning in URLs. Unescaped, the slash would start a new
  // path segment and the question mark a query, so they have to arrive as %2F and %3F.
  for (const Who& who : {Who{"", "no_user_id"}, Who{"u42", "u42"}, Who{"a/b?c", "a%2Fb%3Fc"}}) {
    OrvaUserInfoCache::Instance().CurrentUser().user_id = who.id;
    for (const RouteCase& c : AllRoutes()) {
      c.call();
      // Waits for this request before the next call, so that the last recorded one belongs to this
      // row.
      RecordingServer::Seen seen = AwaitRequest(++sent);
      // Without a user, claim_card ends as "/api/wallet/claim_card/" and the coin cost as
      // "/api/coins/cost/no_user_id". With an id there is no difference between wallet and other
      // routes.
      const std::string id = c.wallet && who.id.empty() ? "" : who.shownAs;
      const std::string path = std::string("/api") + c.prefix + id;
      EXPECT_EQ(seen.method, c.method) << c.prefix;
      // A GET target must match to the last character, so a stray parameter fails. For a POST the
      // part from '?' on is cut off, which keeps whatever signing adds to the URL out of the
      // comparison.
      if (std::string(c.method) == "GET")
        EXPECT_EQ(seen.target, path + c.query) << c.prefix;
      else
        EXPECT_EQ(seen.target.substr(0, seen.target.find('?')), path) << c.prefix;
    }
  }
}

TEST_F(ClientTest, TheLoginBodyCarriesAttributionGroupAndDeviceFacts) {
  // Has to come before the login, which copies the attribution into its body; af_status appears
  // there as "category".
  MonetizationAppsFlyerManager::Instance().didReceiveConversionData(
      R"({"af_status":"Non-organic","media_source":"sandbox_ads","af_channel":"video","campaign_id":"c7"})");
  bool done = false;
  // Both callbacks end the wait because only the body sent matters here, not what the client makes
  // of the "{}" reply.
  Client::Login([&](const auto&) { done = true; }, [&](const NetworkError&) { done = true; });
  Await(done);
  EXPECT_EQ(device_->fetches, 1);
  // The device values come from FakeDeviceInfo and network_type from the reachability forced in
  // SetUp. "ut" is empty because no user has been loaded yet, while the group already has a value
  // before any reply.
  json expected = {
      {"action", "sign_in"},
      {"user",
       {{"category", "Non-organic"},
        {"media_source", "sandbox_ads"},
        {"af_channel", "video"},
        {"campaign_id", "c7"},
        {"ut", ""},
        {"custom_group", "group_4"},
        {"name", "Mia"},
        {"country_code", "DE"},
        {"timezone", 1}}},
      {"device_info",
       {{"message_name", ""},
        {"device_id", "device-6057"},
        {"advertise_id", "ad-0001"},
        {"localizedModel", ""},
        {"device_model", "TestPhone 3"},
        {"os_TypeVersion", "Android 13"},
        {"needWuPower", "NO"},
        {"platform", "Android"}}},
      {"login_info",
       {{"country_code", "DE"},
        {"device_id", "device-6057"},
        {"device_model", "TestPhone 3"},
        {"network_type", "ReachableViaLocalAreaNetwork"},
        {"network_config", ""},
        {"carrier", "Loopback Mobile"},
        {"os_TypeVersion", "Android 13"}}},
  };
  EXPECT_EQ(LastBody(), expected);
}

TEST_F(ClientTest, TheOtherBodiesCarryTheirFields) {
  OrvaUser& user = OrvaUserInfoCache::Instance().CurrentUser();
  user.user_id = "u42";
  user.coins = 30;
  struct Case {
    std::function<void()> call;
    json body;
  };
  // The two score rows differ in the optional sub-event: std::nullopt leaves the key out instead
  // of sending null. An empty object for the refresh means that it sends the three common fields
  // and nothing else. Spending is a negative coins_count_change, as in -5 for "unlock".
  std::vector<Case> cases = {
      {[] { Client::ChangeUT("paid", nullptr, nullptr); },
       {{"action", "modify_user_type"}, {"user", {{"ut", "paid"}}}}},
      {[] {
         Client::UpdateCoinsChangeList({{-5, "unlock", 1700000000001}, {20, "video", 1700000000002}}, nullptr, nullptr);
       },
       {{"action", "update_coins_count"},
        {"change_list",
         {{{"coins_count_change", -5}, {"reason", "unlock"}, {"timestamp", 1700000000001}},
          {{"coins_count_change", 20}, {"reason", "video"}, {"timestamp", 1700000000002}}}}}},
      {[] { Client::DeductCoins(5, "unlock", nullptr, nullptr); }, {{"cost_coins", 5}, {"reason", "unlock"}}},
      {[] { Client::WatchVideoForBonus(20, nullptr, nullptr); }, {{"game_reward", 20}}},
      {[] {
         Client::UploadUserData({{"slimes", {"ocean_jelly"}}, {"level", 3}}, nullptr, nullptr);
       },
       {{"data", {{"slimes", {"ocean_jelly"}}, {"level", 3}}}}},
      {[] { Client::UpdateUserScoreInGameEvent("e1", 1.5, 1, std::nullopt, nullptr, nullptr); },
       {{"event_id", "e1"}, {"score_number_part", 1.5}, {"score_unit_part", 1}}},
      {[] { Client::UpdateUserScoreInGameEvent("e1", 2, 0, "s2", nullptr, nullptr); },
       {{"event_id", "e1"}, {"score_number_part", 2.0}, {"score_unit_part", 0}, {"sub_event_id", "s2"}}},
      {[] { Client::RefreshRedeemAndWalletCard(nullptr, nullptr); }, json::object()},
      {[] { Client::RedeemCard("amazon", "5", "USD", nullptr, nullptr); },
       {{"card_type", "amazon"}, {"worth", "5"}, {"currency", "USD"}}},
      {[] { Client::FetchWalletCardCode(1700000000, nullptr, nullptr); }, {{"card_timestamp", 1700000000}}},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    c.call();
    // LastBody reads the most recent request, so each one must have arrived before it is checked
    // and before the next call.
    AwaitRequest(++sent);
    // Printing the expected body shows which row failed.
    EXPECT_EQ(LastBody(), c.body) << c.body.dump();
  }
}

TEST_F(ClientTest, UserUpdatesSendTheCachedRecordChangedInPlaceEvenWhenTheyFail) {
  OrvaUser& user = OrvaUserInfoCache::Instance().CurrentUser();
  user.user_id = "u42";
  user.coins = 30;
  // With a failing reply the server cannot be the source of any new value found in the cache
  // afterwards.
  server_.SetReply(500, "down");
  std::optional<NetworkError> error;
  Client::UpdateCurrentUserInfo("mia", "mia@example.com", nullptr, [&](const NetworkError& e) { error = e; });
  ASSERT_TRUE(RunUntil([&] { return error.has_value(); }));
  json body = LastBody();
  EXPECT_EQ(body["action"], "update_user");
  // The cached record goes through text and back, so both sides have been through the same
  // formatting and compare as parsed JSON.
  EXPECT_EQ(body["user"], json::parse(OrvaUserInfoCache::Instance().CurrentUser().ToJson().dump()));
  EXPECT_EQ(body["user"]["user_name"], "mia");
  // Neither argument concerns the coins; finding them in the body shows that the whole record is
  // sent, not just the changed fields.
  EXPECT_EQ(body["user"]["coins"], 30);
  // The cache was changed before sending, and the failure does not roll it back.
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().email, "mia@example.com");

  // Without the reset the next wait would end at once on the first error, and LastBody could still
  // see the first request.
  error.reset();
  Client::UpdateCurrentUserCustomGroup("group_2", nullptr, [&](const NetworkError& e) { error = e; });
  ASSERT_TRUE(RunUntil([&] { return error.has_value(); }));
  EXPECT_EQ(LastBody()["user"]["custom_group"], "group_2");
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().custom_group, "group_2");
}

TEST_F(ClientTest, LoginsReloadUserAndConfigurationAndASecondKeepsTheFirstServerTime) {
  // Builds a login reply; a null `config` leaves the key out altogether. reply("u1", 10, 2000,
  // nullptr) gives {"user":{"user_id":"u1","coins":10},"utc_time":2000}.
  auto reply = [](const char* id, int coins, int64_t time, const char* config) {
    return std::string(R"({"user":{"user_id":")") + id + R"(","coins":)" + std::to_string(coins) + R"(},"utc_time":)" +
           std::to_string(time) + (config ? std::string(R"(,"remote_config":)") + config : "") + "}";
  };
  // Observers and caller append to one list, so the comparison checks their order as well as how
  // often they fire.
  std::vector<std::string> order;
  OrvaUserInfoCache& users = OrvaUserInfoCache::Instance();
  users.AddUserFirstLoadedObserver([&] { order.push_back("first"); });
  users.AddUserReLoadedObservers([&] { order.push_back("reloaded"); });
  users.AddCoinsChangedObserver([&] { order.push_back("coins"); });
  OrvaConfigCache::Instance().AddConfigReLoadedObserver([&] { order.push_back("config"); });

  server_.SetReply(200, reply("u1", 10, 1000, R"({"switchers_config":{"enable_slime_switcher":true}})"));
  std::optional<OrvaClient::LoginAPIOutput> got;
  Client::Login(
      [&](const OrvaClient::LoginAPIOutput& r) {
        order.push_back("caller");
        got = r;
      },
      nullptr);
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  // The caller comes last, so its callback can already read the new user and configuration from
  // the caches. User observers run before the configuration is replaced.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "reloaded", "coins", "config", "caller"}));
  EXPECT_EQ(users.CurrentUser().user_id, "u1");
  EXPECT_EQ(users.ServerTimeUponFirstLogin(), 1000);
  EXPECT_TRUE(users.is_login());
  EXPECT_TRUE(OrvaConfigCache::Instance().RemoteConfig()->switchers_config->enable_slime_switcher);
  // The loaded user is also written to the preferences, as the same JSON text that the cached
  // record gives.
  EXPECT_EQ(engine().prefs().GetString("unity_local_user_info"), users.CurrentUser().ToJson().dump());

  // Later logins go to the user's own route and keep the first time; no config, no reload.
  order.clear();
  got.reset();
  // The coins stay at 10, so this login must not raise a coin event; the new time of 2000 tells
  // whether the first one, 1000, is kept.
  server_.SetReply(200, reply("u1", 10, 2000, nullptr));
  Client::Login([&](const auto& r) { got = r; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_EQ(server_.seen().back().path, "/api/user/u1");
  EXPECT_EQ(order, (std::vector<std::string>{"reloaded"}));
  EXPECT_EQ(users.ServerTimeUponFirstLogin(), 1000);
  EXPECT_TRUE(OrvaConfigCache::Instance().RemoteConfig()->switchers_config->enable_slime_switcher);

  // A configuration of the wrong shape is left out; the user still loads.
  got.reset();
  // Must exist before the login so that it catches the message logged while the reply is handled.
  engine::LogCapture log;
  // The string "yes" stands where a boolean belongs. Coins rise from 10 to 12 to show that the
  // user part of the same reply is still applied.
  server_.SetReply(200, reply("u1", 12, 3000, R"({"switchers_config":{"enable_slime_switcher":"yes"}})"));
  Client::Login([&](const auto& r) { got = r; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_EQ(users.CurrentUser().coins, 12);
  // Still true from the first login: a section that cannot be read leaves the configuration in
  // force alone.
  EXPECT_TRUE(OrvaConfigCache::Instance().RemoteConfig()->switchers_config->enable_slime_switcher);
  EXPECT_TRUE(log.ContainsText("remote_config cannot be read"));
}

TEST_F(ClientTest, UserTypeChangeReloadsWithoutAServerTimeAndAFailedLoginChangesNothing) {
  // The reply does carry a utc_time, yet after ChangeUT the first login time is still -1 and
  // is_login() false. Only a real login sets them, although both operations load the user.
  server_.SetReply(200, R"({"user":{"user_id":"u9","ut":"paid"},"utc_time":5000})");
  bool done = false;
  Client::ChangeUT(
      "paid", [&](const auto&) { done = true; }, nullptr);
  Await(done);
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().ut, "paid");
  EXPECT_EQ(OrvaUserInfoCache::Instance().ServerTimeUponFirstLogin(), -1);
  EXPECT_FALSE(OrvaUserInfoCache::Instance().is_login());

  server_.SetReply(503, "busy");
  std::optional<NetworkError> error;
  // Held from before the failing login, for comparison with what the cache returns afterwards.
  auto config = OrvaConfigCache::Instance().RemoteConfig();
  Client::Login(nullptr, [&](const NetworkError& e) { error = e; });
  ASSERT_TRUE(RunUntil([&] { return error.has_value(); }));
  // The message joins the status text and the response body with a colon.
  EXPECT_EQ(*error, (NetworkError{ErrorState::Error, 503, "Service Unavailable:busy"}));
  // "u9" came from the ChangeUT reply; the failed login neither clears nor replaces it.
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().user_id, "u9");
  EXPECT_EQ(OrvaConfigCache::Instance().RemoteConfig(), config);
}

TEST_F(ClientTest, CoinRepliesUpdateTheCoinsAndPassTheBackendErrorsOn) {
  OrvaUserInfoCache::Instance().CurrentUser().user_id = "u1";
  // Equal to the balance in the refused cost reply, so that reply has to pass without a coin
  // event.
  OrvaUserInfoCache::Instance().CurrentUser().coins = 30;
  int coinEvents = 0;
  OrvaUserInfoCache::Instance().AddCoinsChangedObserver([&] { ++coinEvents; });
  // The cost reply has HTTP status 200 with error_code 1 inside. It must therefore reach the
  // success callback, with code and message intact for the caller to judge.
  Replies({{"/coins/cost/", R"({"user":{"user_id":"u1","coins":30},"error_code":1,"error_msg":"not enough coins"})"},
           {"/bonus/", R"({"user":{"user_id":"u1","coins":50},"reward":20,"error_code":0,"error_msg":""})"},
           {"/user/", R"({"user":{"user_id":"u1","coins":45}})"}});
  std::optional<OrvaClient::DeductCoinsAPIOutput> cost;
  Client::DeductCoins(
      100, "unlock", [&](const auto& r) { cost = r; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return cost.has_value(); }));
  EXPECT_EQ(cost->error_code, 1);
  EXPECT_EQ(cost->error_msg, "not enough coins");
  // 30 to 30 is no change. The bonus then moves the balance to 50 for the first event, and the
  // change list to 45 for the second.
  EXPECT_EQ(coinEvents, 0);

  std::optional<OrvaClient::WatchVideoForBonusAPIOutput> bonus;
  Client::WatchVideoForBonus(
      20, [&](const auto& r) { bonus = r; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return bonus.has_value(); }));
  EXPECT_EQ(bonus->reward, 20);
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().coins, 50);
  EXPECT_EQ(coinEvents, 1);

  bool done = false;
  Client::UpdateCoinsChangeList(
      {{-5, "unlock", 1}}, [&](const auto&) { done = true; }, nullptr);
  Await(done);
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().coins, 45);
  EXPECT_EQ(coinEvents, 2);
}

TEST_F(ClientTest, WalletRepliesFillTheCardCache) {
  OrvaUserInfoCache::Instance().CurrentUser().user_id = "u1";
  // The clock is set in milliseconds, while dataTimestamp holds whole seconds: 1700000123456
  // becomes 1700000123, with the last 456 ms cut off.
  UtcClock::SetForTesting(1700000123456);
  // Two entries that differ in timestamp, 100 and 200, so that a code reply can be matched to one
  // of them and the other watched for changes.
  const std::string wallet =
      R"({"redeemed_card_count":2,"redeemed_card_list":[
           {"currency":"USD","worth":"5","card_type":"amazon","card_timestamp":100,"cool_down_remain_time":60,"status":"pending"},
           {"currency":"USD","worth":"10","card_type":"amazon","card_timestamp":200,"cool_down_remain_time":60,"status":"pending"}]})";
  Replies(
      {{"/wallet/refresh_status/",
        R"({"available_currency_list":[{"currency":"EUR","desc":"Euro"},{"currency":"USD","desc":"US dollar"}],
                "available_card_type_list":[{"card_type":"amazon","desc":"Amazon"}],
                "card_list":[{"currency":"USD","worth":"5","price":50000,"card_type":"amazon"}],
                "wallet":)" +
            wallet + "}"},
       {"/wallet/claim_card/", R"({"card_list":[{"currency":"USD","worth":"10","price":95000.5,"card_type":"amazon"}],
                "wallet":{"redeemed_card_count":0,"redeemed_card_list":[]},"user":{"user_id":"u1","coins":7}})"},
       {"/wallet/get_code/", R"({"currency":"USD","worth":"10","card_type":"amazon","card_timestamp":200,
                "cool_down_remain_time":0,"status":"claimed","claim_code":"ABCD-EFGH"})"}});
  OrvaCardsDataCache& cards = OrvaCardsDataCache::Instance();
  bool done = false;
  Client::RefreshRedeemAndWalletCard([&](const auto&) { done = true; }, nullptr);
  Await(done);
  ASSERT_EQ(cards.available_currency_list.size(), 2u);
  ASSERT_EQ(cards.redeemCards.size(), 1u);
  // The card in the reply says USD, but EUR heads the currency list, and the cached card takes
  // that one.
  EXPECT_EQ(cards.redeemCards[0].currency, "EUR") << "the first listed currency";
  EXPECT_EQ(cards.wallet.redeemed_card_list.size(), 2u);
  EXPECT_EQ(cards.dataTimestamp, 1700000123);

  // Cleared before the next operation, or Await would return at once on the flag left by the last
  // one.
  done = false;
  Client::FetchWalletCardCode(
      200, [&](const auto&) { done = true; }, nullptr);
  Await(done);
  // The reply's card_timestamp of 200 picks the second entry; the first, with 100, keeps its
  // "pending".
  EXPECT_EQ(cards.wallet.redeemed_card_list[1].claim_code, "ABCD-EFGH");
  EXPECT_EQ(cards.wallet.redeemed_card_list[1].status, "claimed");
  EXPECT_EQ(cards.wallet.redeemed_card_list[0].status, "pending");

  done = false;
  Client::RedeemCard(
      "amazon", "10", "EUR", [&](const auto&) { done = true; }, nullptr);
  Await(done);
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().coins, 7);
  // Still one card: the list from the claim reply replaces the old one and is not appended to it.
  // The wallet is replaced in the same way, so its two entries are gone.
  ASSERT_EQ(cards.redeemCards.size(), 1u);
  EXPECT_EQ(cards.redeemCards[0].price, 95000.5);
  // The claim reply has no currency list and its card says USD, yet the cached card still reads
  // EUR.
  EXPECT_EQ(cards.redeemCards[0].currency, "EUR");
  EXPECT_TRUE(cards.wallet.redeemed_card_list.empty());
}

TEST_F(ClientTest, AnUnnamedClientFailsAtOnceWithoutSending) {
  // Takes back the client name that UseBackend set in SetUp; the base URL in the settings stays.
  OrvaNetwork::OrvaAPIBaseHelper::ResetForTesting();
  std::optional<NetworkError> error;
  Client::SyncTime(nullptr, [&](const NetworkError& e) { error = e; });
  // No frame has run since the call, so the fail callback must have fired inside SyncTime itself.
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, (NetworkError{ErrorState::Error, 0, "OrvaNewwork: Client Name must be configured"}));
  // Gives a request that was queued in spite of the error a few frames to leave before the
  // server's record is checked.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(server_.seen().empty());
}

}  // namespace
