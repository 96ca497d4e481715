// The client against the real backend stand-in (slimetoy-server) over 127.0.0.1: a
// login, then every other operation once with its reply in its cache; signatures the
// server refuses; users kept across a server restart; faults; the editable remote
// configuration.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "backend/Client.h"
#include "backend/NetworkExtensions.h"
#include "backend/SSGameCompaignManager.h"
#include "tests/app/ContentServerProcess.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/common/TempDir.h"

namespace {

using backendtest::BackendTest;
using nlohmann::json;
using OrvaClient::Client;
using OrvaClient::OrvaCardsDataCache;
using OrvaClient::OrvaConfigCache;
using OrvaClient::OrvaUserInfoCache;
using OrvaNetwork::ErrorState;
using OrvaNetwork::NetworkError;
using ::testing::HasSubstr;

// Checks the client and a server process together over loopback HTTP, so an assertion covers the
// request, the server's handling, the reply and the cache it ends in. A test starts an operation
// through Call or Failing, which run frames until a callback fires, and then reads the caches or
// the server's request counts. SetUp brings up the fixture's engine and reset caches first, then
// the server, and then points the client at its origin. The data directory belongs to the fixture
// and not to the process, which is why users survive RestartServer and a test can edit the
// server's files.
class BackendIntegrationTest : public BackendTest {
 protected:
  // The base goes first: it resets the backend caches and installs the HTTP client, and
  // StartServer then writes the base URL into this engine's settings.
  void SetUp() override {
    BackendTest::SetUp();
    StartServer();
  }
  void StartServer() {
    server_ = std::make_unique<contentserver::ServerProcess>();
    // Port 0 leaves the choice of port open, so the origin is known only after Start and
    // UseBackend has to follow it. A failed ASSERT here leaves only this helper, not its caller.
    ASSERT_TRUE(server_->Start({"--port", "0", "--data", (data_.path() / "backend").string()})) << server_->firstLine;
    UseBackend(server_->Origin());
  }
  // Stops the old process before another one opens the same data directory. StartServer also
  // points the client at the new origin, since the port may differ from the last one.
  void RestartServer() {
    server_->Stop();
    StartServer();
  }

  // Runs one operation: `start` gets the success and fail callbacks; returns the reply
  // (none on failure, with the error in `error_`).
  template <class Output, class Start>
  std::optional<Output> Call(Start start) {
    std::optional<Output> reply;
    error_.reset();
    bool done = false;
    // Either callback ends the wait, so a failure is reported at once by the check on `error_`
    // instead of running into the time limit.
    start([&](const Output& r) { reply = r, done = true; }, [&](const NetworkError& e) { error_ = e, done = true; });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    // The message is evaluated only when the check fails, that is when `error_` holds a value, so
    // the dereference has something to read.
    EXPECT_FALSE(error_) << error_->ToString();
    return reply;
  }
  std::optional<OrvaClient::LoginAPIOutput> Login() {
    return Call<OrvaClient::LoginAPIOutput>([](auto ok, auto fail) { Client::Login(ok, fail); });
  }
  // An operation that must fail; its error.
  template <class Start>
  NetworkError Failing(Start start) {
    std::optional<NetworkError> error;
    // Callers pass nullptr as the success callback, so an operation that succeeds by mistake shows
    // up as a RunUntil timeout after 20 s and a default NetworkError.
    start([&](const NetworkError& e) { error = e; });
    EXPECT_TRUE(RunUntil([&] { return error.has_value(); }));
    return error.value_or(NetworkError{});
  }
  OrvaClient::OrvaUser& User() { return OrvaUserInfoCache::Instance().CurrentUser(); }

  // Declared before `server_` so that it is destroyed after it: the process object goes first,
  // then the directory it works in.
  testing_support::TempDir data_;
  std::unique_ptr<contentserver::ServerProcess> server_;
  std::optional<NetworkError> error_;
};

TEST_F(BackendIntegrationTest, ALoginThenEveryOperationOnceEachReplyInItsCache) {
  int coinEvents = 0;
  // Registered before the login so that the step to the first 100 coins is counted too.
  OrvaUserInfoCache::Instance().AddCoinsChangedObserver([&] { ++coinEvents; });

  ASSERT_TRUE(Login());
  const std::string id = User().user_id;
  EXPECT_EQ(id.size(), 24u);
  EXPECT_EQ(User().coins, 100);
  EXPECT_EQ(User().first_signup_user, 1);
  EXPECT_EQ(User().ut, "organic");
  EXPECT_EQ(User().custom_group, "group_4");
  EXPECT_EQ(User().country_code, "DE");
  EXPECT_TRUE(OrvaUserInfoCache::Instance().is_login());
  auto config = OrvaConfigCache::Instance().RemoteConfig();
  // The ASSERT guards the dereference in the next check; an EXPECT would carry on into an empty
  // section.
  ASSERT_TRUE(config->video_config.placement_config);
  EXPECT_THAT(config->video_config.placement_config->global, ::testing::Contains("admob#sandbox-video-admob#3"));
  ASSERT_TRUE(config->interstitial_ads_config.sdk_config && config->interstitial_ads_config.sdk_config->applovin);
  EXPECT_EQ(config->misc_config.ad_sdk_event_percentage, 100);

  auto time = Call<OrvaClient::SyncTimeAPIOutput>([](auto ok, auto fail) { Client::SyncTime(ok, fail); });
  ASSERT_TRUE(time);
  // Both clocks belong to the same machine; the 60 s margin absorbs rounding and a slow run.
  EXPECT_NEAR(double(time->utc_time), double(UtcClock::NowSeconds()), 60);

  auto bonus = Call<OrvaClient::WatchVideoForBonusAPIOutput>(
      [](auto ok, auto fail) { Client::WatchVideoForBonus(50, ok, fail); });
  ASSERT_TRUE(bonus);
  EXPECT_EQ(bonus->reward, 50);
  EXPECT_EQ(User().coins, 150);

  auto cost =
      Call<OrvaClient::DeductCoinsAPIOutput>([](auto ok, auto fail) { Client::DeductCoins(30, "unlock", ok, fail); });
  ASSERT_TRUE(cost);
  EXPECT_EQ(cost->error_code, 0);
  EXPECT_EQ(User().coins, 120);
  // A cost above the balance is still an answered request: it arrives through the success callback
  // with error_code 1, and the 120 coins stay.
  cost =
      Call<OrvaClient::DeductCoinsAPIOutput>([](auto ok, auto fail) { Client::DeductCoins(1000000, "x", ok, fail); });
  ASSERT_TRUE(cost);
  EXPECT_EQ(cost->error_code, 1);
  EXPECT_EQ(User().coins, 120);

  // Both rounds send the same items with the same timestamps, 1 and 2. Counted once they give 120
  // + 60005 - 2 = 60123; counted twice they would give 120126. The large gift also pays for the
  // card redeemed further down.
  const std::vector<OrvaClient::OrvaUserCoinsChangeItem> changes = {{60005, "gift", 1}, {-2, "spent", 2}};
  for (int twice = 0; twice < 2; ++twice)
    ASSERT_TRUE(
        Call<OrvaClient::UserAPIOutput>([&](auto ok, auto fail) { Client::UpdateCoinsChangeList(changes, ok, fail); }));
  EXPECT_EQ(User().coins, 60123) << "a change list sent again counts once";
  // The four changes are the login (100), the bonus (150), the deduction (120) and the first
  // change list (60123). The refused deduction and the repeated list leave the balance alone and
  // raise no event.
  EXPECT_EQ(coinEvents, 4);

  auto updated = Call<OrvaClient::UserAPIOutput>(
      [](auto ok, auto fail) { Client::UpdateCurrentUserInfo("mia", "mia@example.com", ok, fail); });
  ASSERT_TRUE(updated && updated->user);
  EXPECT_EQ(updated->user->user_name, "mia");
  EXPECT_EQ(updated->user->email, "mia@example.com");
  updated = Call<OrvaClient::UserAPIOutput>(
      [](auto ok, auto fail) { Client::UpdateCurrentUserCustomGroup("group_2", ok, fail); });
  ASSERT_TRUE(updated && updated->user);
  EXPECT_EQ(updated->user->custom_group, "group_2");

  // Taken before ChangeUT, whose reply has the same type as a login's but must not move the time
  // of the first login.
  const int64_t firstLogin = OrvaUserInfoCache::Instance().ServerTimeUponFirstLogin();
  ASSERT_TRUE(Call<OrvaClient::LoginAPIOutput>([](auto ok, auto fail) { Client::ChangeUT("paid", ok, fail); }));
  EXPECT_EQ(User().ut, "paid");
  EXPECT_EQ(User().user_name, "mia");
  EXPECT_EQ(OrvaUserInfoCache::Instance().ServerTimeUponFirstLogin(), firstLogin);

  ASSERT_TRUE(Call<OrvaClient::EmptyAPIOutput>([](auto ok, auto fail) {
    Client::UploadUserData({{"unlocked", {"ocean_jelly", "neon_lime"}}, {"squeezes", 314}}, ok, fail);
  }));

  auto feeds =
      Call<OrvaClient::FetchGameEventInfoAPIOutput>([](auto ok, auto fail) { Client::FetchGameEventInfo(ok, fail); });
  ASSERT_TRUE(feeds && feeds->current_event);
  const std::string eventId = feeds->current_event->event_id;
  EXPECT_EQ(eventId, "squish_cup");
  auto specific = Call<OrvaClient::FetchSpecificEventInfoAPIOutput>(
      [&](auto ok, auto fail) { Client::FetchSpecificEventInfo(eventId, std::nullopt, ok, fail); });
  ASSERT_TRUE(specific);
  EXPECT_EQ(specific->title, "Squish Cup");

  // The second score has the larger number, 900 against 2.5, but the smaller unit part, 1 against
  // 2. It is no new high score, and the reply still holds the record of 2.5 with unit 2.
  auto score = Call<OrvaClient::UpdateUserScoreInGameEventAPIOutput>(
      [&](auto ok, auto fail) { Client::UpdateUserScoreInGameEvent(eventId, 2.5, 2, std::nullopt, ok, fail); });
  ASSERT_TRUE(score && score->user_record);
  EXPECT_TRUE(score->is_new_high_score);
  score = Call<OrvaClient::UpdateUserScoreInGameEventAPIOutput>(
      [&](auto ok, auto fail) { Client::UpdateUserScoreInGameEvent(eventId, 900, 1, std::nullopt, ok, fail); });
  ASSERT_TRUE(score && score->user_record);
  EXPECT_FALSE(score->is_new_high_score);
  EXPECT_EQ(score->user_record->score_number_part, 2.5);
  EXPECT_EQ(score->user_record->score_unit_part, 2);

  auto board = Call<OrvaClient::FetchLeaderBoardInfoAPIOutput>(
      [&](auto ok, auto fail) { Client::FetchLeaderBoardInfo(eventId, std::nullopt, ok, fail); });
  ASSERT_TRUE(board);
  EXPECT_EQ(board->user_rank, 1);
  // Only one user has signed in to this fresh data directory, so the other 12 players come from
  // the server itself.
  EXPECT_EQ(board->total_player_count, 13);
  ASSERT_FALSE(board->top_list.empty());
  EXPECT_EQ(board->top_list[0].user_id, id);
  EXPECT_EQ(board->top_list[0].user_name, "mia");
  EXPECT_EQ(board->nearby_list.size(), 3u);

  std::shared_ptr<SSGameCompaignModel> campaign;
  bool done = false;
  // The manager hands over a shared model instead of an API output, so Call does not fit. Both
  // callbacks set `done`, and a failure then shows as an empty `campaign`.
  SSGameCompaignManager::Instance().FetchGameCompaignInfo(
      std::nullopt, [&](auto m) { campaign = m, done = true; }, [&](const NetworkError&) { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  ASSERT_TRUE(campaign);
  EXPECT_EQ(campaign->leaderBoardOutput.top_list[0].reward_detail, "5000 coins");
  EXPECT_EQ(campaign->leaderBoardOutput.top_list[3].reward_detail, "500 coins");

  OrvaCardsDataCache& cards = OrvaCardsDataCache::Instance();
  ASSERT_TRUE(Call<OrvaClient::RefreshRedeemAndWalletCardAPIOutput>(
      [](auto ok, auto fail) { Client::RefreshRedeemAndWalletCard(ok, fail); }));
  EXPECT_EQ(cards.available_currency_list.size(), 2u);
  EXPECT_EQ(cards.available_card_type_list.size(), 2u);
  ASSERT_EQ(cards.redeemCards.size(), 4u);
  EXPECT_EQ(cards.redeemCards[0].price, 50000);
  EXPECT_TRUE(cards.wallet.redeemed_card_list.empty());
  EXPECT_GT(cards.dataTimestamp, 0);

  ASSERT_TRUE(Call<OrvaClient::RedeemCardAPIOutput>(
      [](auto ok, auto fail) { Client::RedeemCard("amazon", "5", "USD", ok, fail); }));
  // 60123 - 50000 = 10123: the price comes off the balance through the user in the reply.
  EXPECT_EQ(User().coins, 10123);
  ASSERT_EQ(cards.wallet.redeemed_card_list.size(), 1u);
  OrvaClient::OrvaWalletCardItem& card = cards.wallet.redeemed_card_list[0];
  EXPECT_EQ(card.status, "pending");
  // Spoils the cached status through the reference, so that a later "pending" can only have been
  // written by the reply.
  card.status = "seen";
  // Copied out, and the list is indexed afresh after the call, because handling the reply may
  // replace the entry that `card` refers to.
  const int stamp = card.card_timestamp;
  auto code = Call<OrvaClient::FetchWalletCardCodeAPIOutput>(
      [&](auto ok, auto fail) { Client::FetchWalletCardCode(stamp, ok, fail); });
  ASSERT_TRUE(code);
  EXPECT_EQ(cards.wallet.redeemed_card_list[0].status, "pending") << "the entry came from the reply";
  EXPECT_GT(cards.wallet.redeemed_card_list[0].cool_down_remain_time, 0);

  // The log starts empty because the base SetUp resets the manager. The refused deduction counts
  // as a success here as well, its error being in the body and not in the transport.
  for (const auto& r : OrvaNetwork::NetworkManager::Instance().requests())
    EXPECT_EQ(r.outcome, "success") << r.tag << " " << r.route;
  EXPECT_EQ(server_->Requests("/api/wallet/get_code/" + id), 1);
}

TEST_F(BackendIntegrationTest, ASignatureTheServerDoesNotAcceptIsRefusedWith403) {
  // Set before the login, because the client signs with the salt from its settings; the server
  // goes on checking with its own.
  engine().settings().Set("backend.salt", "not-the-servers-salt");
  NetworkError error = Failing([](auto fail) { Client::Login(nullptr, fail); });
  EXPECT_EQ(error.state, ErrorState::Error);
  EXPECT_EQ(error.code, 403);
  EXPECT_THAT(error.message, HasSubstr("Forbidden:"));
  EXPECT_THAT(error.message, HasSubstr("signature"));
  EXPECT_TRUE(User().user_id.empty());
  EXPECT_FALSE(OrvaUserInfoCache::Instance().is_login());

  // No signature at all, and a body changed after signing.
  std::optional<NetworkError> unsigned_, changed;
  auto& manager = OrvaNetwork::NetworkManager::Instance();
  // Posts straight through the manager, with a URL that has not been through Encrpt and so carries
  // no signature.
  manager.Post(server_->Url("/api/user/no_user_id"), R"({"action":"sign_in"})", nullptr,
               [&](ErrorState s, int32_t c, const std::string& m) {
                 unsigned_ = NetworkError{s, c, m};
               });
  const std::string signedUri = OrvaNetwork::NetworkExtensions::Encrpt(server_->Url("/api/user/no_user_id"), "{}");
  manager.Post(signedUri, R"({"action":"sign_in"})", nullptr, [&](ErrorState s, int32_t c, const std::string& m) {
    changed = NetworkError{s, c, m};
  });
  ASSERT_TRUE(RunUntil([&] { return unsigned_ && changed; }));
  EXPECT_EQ(unsigned_->code, 403);
  EXPECT_EQ(changed->code, 403);
  // The refused login used the fallback route too, as no user was cached; with the two direct
  // posts that makes three. The server counts requests it refuses.
  EXPECT_EQ(server_->Requests("/api/user/no_user_id"), 3);
}

TEST_F(BackendIntegrationTest, UsersOutliveTheServerAndFaultsShapeTheAnswers) {
  ASSERT_TRUE(Login());
  const std::string id = User().user_id;
  ASSERT_TRUE(Call<OrvaClient::WatchVideoForBonusAPIOutput>(
      [](auto ok, auto fail) { Client::WatchVideoForBonus(7, ok, fail); }));
  RestartServer();
  ASSERT_TRUE(Login());
  EXPECT_EQ(User().user_id, id);
  // 100 at signup plus the bonus of 7, read back by a process that did not handle either request.
  EXPECT_EQ(User().coins, 107);
  EXPECT_EQ(User().first_signup_user, 0);

  // A user whose saved record is gone signs in again from the same device.
  OrvaUserInfoCache::Instance().DeleteUserFromDevice();
  // FakeDeviceInfo still reports the same device id, which lets the server find the user again.
  ASSERT_TRUE(Login());
  EXPECT_EQ(User().user_id, id);

  server_->SetFault({{"path", "/api/user/"}, {"mode", "status"}, {"status", 503}});
  NetworkError down = Failing([](auto fail) { Client::Login(nullptr, fail); });
  EXPECT_EQ(down.code, 503);
  // The stall of 10 s is far longer than the 0.5 s limit set next, so the client gives up first.
  // Code 0 in the expected error means that no HTTP status arrived.
  server_->SetFault({{"path", "/api/tbc/sync_time/"}, {"mode", "stall"}, {"seconds", 10}});
  OrvaNetwork::NetworkManager::Instance().SetTimeoutsForTesting(5, 0.5);
  NetworkError stalled = Failing([](auto fail) { Client::SyncTime(nullptr, fail); });
  EXPECT_EQ(stalled, (NetworkError{ErrorState::TimedOut, 0, "Processing the request Timed Out!"}));
  // The fault and the short limit both have to go before the last call, which shows that the
  // client still works after a timeout.
  server_->ClearFaults();
  OrvaNetwork::NetworkManager::Instance().SetTimeoutsForTesting(10, 10);
  EXPECT_TRUE(Call<OrvaClient::SyncTimeAPIOutput>([](auto ok, auto fail) { Client::SyncTime(ok, fail); }));
}

TEST_F(BackendIntegrationTest, EditsOfTheRemoteConfigurationFileReachTheNextLogin) {
  const auto file = data_.path() / "backend" / "remote_config.json";
  // The server has put its defaults in this file by the time SetUp ends. Editing the parsed
  // document keeps the other sections as they were.
  json edited = json::parse(std::ifstream(file));
  ASSERT_TRUE(edited.contains("video_config"));
  edited["switchers_config"]["enable_slime_switcher"] = true;
  edited["switchers_config"]["Interstitial_Play_Interval"] = 40;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // login. No restart follows: the server picks up the edit while running.
  std::ofstream(file) << edited.dump(2);
  ASSERT_TRUE(Login());
  auto config = OrvaConfigCache::Instance().RemoteConfig();
  EXPECT_TRUE(config->switchers_config->enable_slime_switcher);
  EXPECT_EQ(config->switchers_config->Interstitial_Play_Interval, 40);

  // A broken file leaves remote_config out; the configuration in force stays.
  std::ofstream(file) << "{\"switchers_config\": ";
  ASSERT_TRUE(Login());
  EXPECT_EQ(OrvaConfigCache::Instance().RemoteConfig(), config);
}

}  // namespace
