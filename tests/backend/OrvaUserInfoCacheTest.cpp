// The cached user: reload steps and observer order, the saved record, coins, the
// messages by name and forgetting the user.

#include <gtest/gtest.h>

#include "backend/OrvaMessageCenter.h"
#include "backend/OrvaUserInfoCache.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "tests/backend/BackendTestSupport.h"

namespace {

using backendtest::BackendTest;
using OrvaClient::OrvaMessageCenter;
using OrvaClient::OrvaUser;
using OrvaClient::OrvaUserInfoCache;

OrvaUser User(const std::string& id, int coins) {
  OrvaUser u;
  u.user_id = id;
  u.coins = coins;
  return u;
}

class OrvaUserInfoCacheTest : public BackendTest {
 protected:
  // Observers that write what ran into `order_`.
  void Observe() {
    // Each observer appends its name and a space, so the text in `order_` shows both which
    // observers ran and in what order.
    OrvaUserInfoCache& c = OrvaUserInfoCache::Instance();
    c.AddUserFirstLoadedObserver([this] { order_ += "first "; });
    c.AddUserReLoadedObservers([this] { order_ += "reloaded "; });
    c.AddCoinsChangedObserver([this] { order_ += "coins "; });
    c.AddUserClaimCardObservers([this] { order_ += "claimed "; });
  }
  // Returns the text and empties it in one step, so the next check sees only what ran since this
  // call.
  std::string Take() { return std::exchange(order_, ""); }

  std::string order_;
};

TEST_F(OrvaUserInfoCacheTest, ReloadsRunTheirObserversInOrder) {
  Observe();
  OrvaUserInfoCache& c = OrvaUserInfoCache::Instance();
  struct Step {
    OrvaUser user;
    int64_t serverTime;
    const char* observed;
    int64_t firstLogin;  // ServerTimeUponFirstLogin after the step
  };
  // The steps share one cache, so their order matters. The fourth row reports coins because the
  // third left 10 and it brings 11; the fifth brings 11 again, so a new id alone does not count as
  // a coin change. The first row sets the login time to 50, and the later 100, 200 and 300 do not
  // replace it.
  for (const Step& s : {
           Step{User("", 99), 50, "", 50},                          // no id: only the time is kept
           Step{User("u1", 10), 100, "first reloaded coins ", 50},  // the first user
           Step{User("u1", 10), 200, "reloaded ", 50},              // same coins
           Step{User("u1", 11), -1, "reloaded coins ", 50},         // coins changed
           Step{User("u2", 11), 300, "reloaded ", 50},              // another user is not a first load
       }) {
    c.ReloadUser(s.user, s.serverTime);
    EXPECT_EQ(Take(), s.observed) << s.user.user_id << " " << s.serverTime;
    EXPECT_EQ(c.ServerTimeUponFirstLogin(), s.firstLogin);
  }
  EXPECT_EQ(c.CurrentUser().user_id, "u2");
  EXPECT_TRUE(c.is_login());
}

TEST_F(OrvaUserInfoCacheTest, TheFirstPositiveServerTimeStaysForTheRun) {
  OrvaUserInfoCache& c = OrvaUserInfoCache::Instance();
  EXPECT_EQ(c.ServerTimeUponFirstLogin(), -1);
  EXPECT_FALSE(c.is_login());
  // Neither -1 nor 0 counts as a server time. The user is loaded here and is_login still stays
  // false, so login follows the time and not the user.
  c.ReloadUser(User("u1", 0), -1);
  c.ReloadUser(User("u1", 0), 0);
  EXPECT_FALSE(c.is_login());
  c.ReloadUser(User("u1", 0), 1700000000);
  c.ReloadUser(User("u1", 0), 1700000500);
  EXPECT_EQ(c.ServerTimeUponFirstLogin(), 1700000000);
  EXPECT_TRUE(c.is_login());
}

TEST_F(OrvaUserInfoCacheTest, ARemovedObserverNoLongerRuns) {
  OrvaUserInfoCache& c = OrvaUserInfoCache::Instance();
  int runs = 0;
  auto id = c.AddUserReLoadedObservers([&] { ++runs; });
  c.ReloadUser(User("u1", 0), -1);
  c.RemoveUserReLoadedObservers(id);
  // This reload would run the observer again if it were still registered, so the count stays at 1
  // only through the removal by id.
  c.ReloadUser(User("u1", 1), -1);
  EXPECT_EQ(runs, 1);
}

TEST_F(OrvaUserInfoCacheTest, TheRecordIsSavedAndReadBackOrStartsFreshWhenUnreadable) {
  OrvaUser u = User("u7", 42);
  u.email = "mia@example.com";
  OrvaUserInfoCache::Instance().ReloadUser(u, -1);
  const std::string saved = engine().prefs().GetString("unity_local_user_info");
  // ReloadUser writes the record itself; the stored text is exactly the dump of the user's JSON.
  EXPECT_EQ(saved, u.ToJson().dump());
  // Drops the user held in memory, so the comparison below depends on the next Instance() reading
  // the saved record.
  OrvaUserInfoCache::ResetForTesting();
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().ToJson(), u.ToJson());

  // The three texts fail in different ways: one is not JSON, one has text where a number belongs,
  // and one is an array instead of an object. Each must give the same fresh user.
  for (const char* broken : {"{broken", R"({"coins":"many"})", "[]"}) {
    engine().prefs().SetString("unity_local_user_info", broken);
    OrvaUserInfoCache::ResetForTesting();
    // The capture has to exist before Instance() is called, because the record is read, and the
    // failure logged, during that call.
    engine::LogCapture log;
    const OrvaUser& fresh = OrvaUserInfoCache::Instance().CurrentUser();
    EXPECT_TRUE(fresh.user_id.empty()) << broken;
    EXPECT_EQ(fresh.country_code, "DE") << broken;
    EXPECT_EQ(fresh.name, "Mia") << broken;
    EXPECT_TRUE(log.ContainsText("deserilize local user info exception ")) << broken;
  }
}

TEST_F(OrvaUserInfoCacheTest, CoinUpdatesCopyOnlyTheCoinsAndSaveNothing) {
  Observe();
  OrvaUserInfoCache& c = OrvaUserInfoCache::Instance();
  c.ReloadUser(User("u1", 10), -1);
  // Throws away what the first load reported, so the checks below see coin updates alone.
  Take();
  const std::string saved = engine().prefs().GetString("unity_local_user_info");
  // A null user is ignored, and so is one with the same 10 coins, even though its id differs. The
  // single check after both calls covers both cases.
  c.UpdateCoinsInfo(nullptr);
  OrvaUser same = User("other", 10);
  c.UpdateCoinsInfo(&same);
  EXPECT_EQ(Take(), "");
  // This user differs in id, email and coins, which shows that only the 25 coins are taken over.
  OrvaUser richer = User("other", 25);
  richer.email = "x@example.com";
  c.UpdateCoinsInfo(&richer);
  EXPECT_EQ(Take(), "coins ");
  EXPECT_EQ(c.CurrentUser().coins, 25);
  EXPECT_EQ(c.CurrentUser().user_id, "u1");
  EXPECT_EQ(c.CurrentUser().email, "");
  // The record still holds 10 coins while the user in memory has 25.
  EXPECT_EQ(engine().prefs().GetString("unity_local_user_info"), saved);
}

TEST_F(OrvaUserInfoCacheTest, TheUserMessagesReloadWithoutAServerTime) {
  Observe();
  engine::LogCapture log;
  const std::string json = R"({"user_id":"u3","coins":5})";
  EXPECT_EQ(OrvaMessageCenter::Send("set_user", json), "complete");
  EXPECT_EQ(Take(), "first reloaded coins ");
  EXPECT_TRUE(log.ContainsText("Did Set User " + json));
  // Coins go from 5 to 1, so the coins observer runs too. The claim observer comes last, when the
  // reload has already been reported.
  EXPECT_EQ(OrvaMessageCenter::Send("user_card_claimed", R"({"user_id":"u3","coins":1})"), "complete");
  EXPECT_EQ(Take(), "reloaded coins claimed ");
  EXPECT_TRUE(log.ContainsText("Did Claim card, User "));
  // The messages carry no server time, so a user set by message leaves the first login time at -1.
  EXPECT_EQ(OrvaUserInfoCache::Instance().ServerTimeUponFirstLogin(), -1);

  // An unreadable payload still gets an answer, just not "complete". No observer runs, and the
  // user keeps the 1 coin from the claim message.
  auto answer = OrvaMessageCenter::Send("set_user", "{not json");
  ASSERT_TRUE(answer);
  EXPECT_NE(*answer, "complete");
  EXPECT_EQ(Take(), "");
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().coins, 1);
}

TEST_F(OrvaUserInfoCacheTest, ForgettingTheUserRemovesTheSavedRecord) {
  OrvaUserInfoCache::Instance().ReloadUser(User("u1", 3), -1);
  OrvaUserInfoCache::Instance().DeleteUserFromDevice();
  EXPECT_FALSE(engine().prefs().HasKey("unity_local_user_info"));
  // HasKey alone would also pass with the removal pending in memory; a store that is not dirty
  // shows that it was written out.
  EXPECT_FALSE(engine().prefs().dirty()) << "written to disk";
  // The cached user is replaced along with the record: the id is empty and the name is back to the
  // default of a fresh user.
  EXPECT_TRUE(OrvaUserInfoCache::Instance().CurrentUser().user_id.empty());
  EXPECT_EQ(OrvaUserInfoCache::Instance().CurrentUser().name, "Mia");
}

}  // namespace
