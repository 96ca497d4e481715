// The campaign: the current event with its leaderboard, rewards filled in from the tiers.

#include <gtest/gtest.h>

#include "backend/SSGameCompaignManager.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using backendtest::BackendTest;
using backendtest::RecordingServer;
using OrvaClient::OrvaGameEventRewardConfig;
using OrvaClient::OrvaGameEventRewardTier;
using OrvaClient::OrvaLeaderBoardEntry;
using OrvaNetwork::NetworkError;

// Builds a tier covering ranks `upper` to `floor`, where `upper` is the smaller number, as in 1 to
// 3. Every detail becomes one "coins" reward, in the given order, so the first detail is the
// tier's first reward.
OrvaGameEventRewardTier Tier(int upper, int floor, std::vector<std::string> details) {
  OrvaGameEventRewardTier t;
  t.upper_rank = upper;
  t.floor_rank = floor;
  for (auto& d : details) t.reward.push_back({"coins", d});
  return t;
}

TEST(SSGameCompaignRewardTest, EachRankTakesTheFirstRewardOfTheFirstTierAroundIt) {
  OrvaGameEventRewardConfig rewards;
  // The second and third tiers overlap on ranks 8 to 10, which makes list order decide there: rank
  // 10 gets silver and rank 11 bronze. The first tier has two rewards to show that only "gold" is
  // used, and the last has none.
  rewards.reward_list = {Tier(1, 3, {"gold", "badge"}), Tier(4, 10, {"silver"}), Tier(8, 20, {"bronze"}),
                         Tier(21, 30, {})};
  struct Case {
    int rank;
    const char* before;
    const char* after;
  };
  // Rank 25 lies in the tier without rewards and rank 31 outside all tiers; both must keep the
  // text they had. Rank 0 lies before the first tier and gets nothing.
  std::vector<Case> cases = {{1, "", "gold"},      {3, "", "gold"},      {4, "", "silver"},
                             {5, "", "silver"},    {10, "", "silver"},   {11, "", "bronze"},
                             {25, "kept", "kept"}, {31, "kept", "kept"}, {0, "", ""}};
  std::vector<OrvaLeaderBoardEntry> entries;
  for (const Case& c : cases) {
    OrvaLeaderBoardEntry e;
    e.rank = c.rank;
    e.reward_detail = c.before;
    entries.push_back(e);
  }
  // Fills in the entries in place and keeps their order, so entry i can be compared with case i.
  SSGameCompaignManager::ApplyRewards(rewards, entries);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(entries[i].reward_detail, cases[i].after) << cases[i].rank;
  // The result points into the given list and is not a copy, hence the comparison of addresses. A
  // rank that no tier covers gives null.
  EXPECT_EQ(SSGameCompaignManager::TierForRank(rewards.reward_list, 5), &rewards.reward_list[1]);
  EXPECT_EQ(SSGameCompaignManager::TierForRank(rewards.reward_list, 31), nullptr);
}

class SSGameCompaignManagerTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    UseBackend(server_.Origin());
  }
  // `done` is separate because a fetch can succeed without a campaign, which leaves both `model`
  // and `error` empty.
  struct Result {
    bool done = false;
    std::shared_ptr<SSGameCompaignModel> model;
    std::optional<NetworkError> error;
  };
  // Makes the callback interface synchronous: it starts the request and runs until one of the two
  // callbacks sets `done`. The callbacks hold `r` by reference, so they have to run before this
  // method returns.
  Result Fetch(std::optional<std::string> subEventId) {
    Result r;
    SSGameCompaignManager::Instance().FetchGameCompaignInfo(
        subEventId,
        [&r](std::shared_ptr<SSGameCompaignModel> m) {
          r.model = std::move(m);
          r.done = true;
        },
        [&r](const NetworkError& e) {
          r.error = e;
          r.done = true;
        });
    EXPECT_TRUE(RunUntil([&] { return r.done; }));
    return r;
  }
  RecordingServer server_;
};

// Ranks 1 to 3 earn "500" and ranks 4 to 10 earn "100".
constexpr const char* kEvent = R"({"current_event":{"event_id":"cup","start_timestamp":10,"deadline_timestamp":20,
  "title":"Cup","desc":"Squeeze","status":"ongoing",
  "reward_config":{"reward_list":[{"upper_rank":1,"floor_rank":3,"reward":[{"reward_type":"coins","reward_detail":"500"}]},
                                  {"upper_rank":4,"floor_rank":10,"reward":[{"reward_type":"coins","reward_detail":"100"}]}]},
  "config":{"rule":{"type":"high_score","message":"best counts"},"season":{"id":"s1","title1":"One","title2":"Cup"}}}})";

// Ranks 1, 5 and 40 fall in the first tier, the second tier and no tier. User b is in both lists,
// so the same rank can be checked with and without a reward.
constexpr const char* kBoard =
    R"({"top_list":[{"user_id":"a","rank":1},{"user_id":"b","rank":5},{"user_id":"c","rank":40}],
  "nearby_list":[{"user_id":"b","rank":5}],"user_rank":5,"total_player_count":40})";

TEST_F(SSGameCompaignManagerTest, TheCampaignIsTheCurrentEventWithItsRewardedLeaderboard) {
  // One server answers both requests: a path containing "event_feeds" gets the event, any other
  // the leaderboard.
  server_.SetReply([](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.path.find("event_feeds") != std::string::npos ? kEvent : kBoard, "application/json");
  });
  Result r = Fetch("week2");
  ASSERT_TRUE(r.model);
  EXPECT_EQ(r.model->event_id, "cup");
  EXPECT_EQ(r.model->start_timestamp, 10);
  EXPECT_EQ(r.model->deadline_timestamp, 20);
  EXPECT_EQ(r.model->title, "Cup");
  EXPECT_EQ(r.model->desc, "Squeeze");
  // Checks both levels before the next line goes through them, so a missing season ends the test
  // instead of crashing it.
  ASSERT_TRUE(r.model->config && r.model->config->season);
  EXPECT_EQ(r.model->config->season->title2, "Cup");
  const auto& top = r.model->leaderBoardOutput.top_list;
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].reward_detail, "500");
  EXPECT_EQ(top[1].reward_detail, "100");
  EXPECT_EQ(top[2].reward_detail, "");
  EXPECT_EQ(r.model->leaderBoardOutput.nearby_list[0].reward_detail, "") << "only the top list is rewarded";
  EXPECT_EQ(r.model->leaderBoardOutput.user_rank, 5);
  ASSERT_EQ(server_.seen().size(), 2u);
  // The leaderboard request comes second because it needs the first answer: "cup" is the event id
  // from the feed, while "week2" is the caller's argument.
  EXPECT_EQ(server_.seen()[1].query, "event_id=cup&sub_event_id=week2");
}

TEST_F(SSGameCompaignManagerTest, NoCurrentEventIsNoCampaignAndEitherFailureIsReported) {
  server_.SetReply(200, R"({"current_event":null})");
  Result none = Fetch(std::nullopt);
  EXPECT_TRUE(none.done);
  EXPECT_FALSE(none.model);
  EXPECT_FALSE(none.error);
  // Without an event there is no leaderboard to ask for, so the feed request is the only one.
  EXPECT_EQ(server_.seen().size(), 1u);

  server_.SetReply(502, "gateway");
  Result feedsDown = Fetch(std::nullopt);
  ASSERT_TRUE(feedsDown.error);
  EXPECT_EQ(feedsDown.error->code, 502);

  // The feed succeeds here and only the leaderboard fails. The whole fetch must then fail, with no
  // model handed over although the event was read.
  server_.SetReply([](const httplib::Request& req, httplib::Response& res) {
    bool feeds = req.path.find("event_feeds") != std::string::npos;
    res.status = feeds ? 200 : 500;
    res.set_content(feeds ? kEvent : "board down", "application/json");
  });
  Result boardDown = Fetch(std::nullopt);
  ASSERT_TRUE(boardDown.error);
  // The message joins the status text and the response body with a colon.
  EXPECT_EQ(boardDown.error->message, "Internal Server Error:board down");
  EXPECT_FALSE(boardDown.model);
}

}  // namespace
