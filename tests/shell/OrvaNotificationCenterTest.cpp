/*
 * Drives the notification center through its shared instance and judges it by the handler calls
 * made, the log lines captured and its two public containers. Adding an observer files a key made
 * of the observer's type and the notification name, such as "notify_test.ScoreView_coins", in
 * NotificationUniqueKeys, and files the handler in notifications under the name and then under
 * that key. Posting a name runs the handlers filed under it, and removing takes both entries away
 * again. The key holds the type and not the object, so two objects of one type compete for the
 * same place. Because the instance outlives a test, the fixture empties it around each one.
 */
#include "shell/OrvaNotificationCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/util/Log.h"

namespace notify_test {
// The namespace and type names here end up in the expected keys, with a dot between them, so
// renaming one means changing the strings in the tests as well.
struct ScoreView {};
struct ShopView {};
// The virtual destructor makes the type polymorphic, which is what lets a lookup through a
// BaseScreen pointer find the HomeScreen behind it.
struct BaseScreen {
  virtual ~BaseScreen() = default;
};
struct HomeScreen : BaseScreen {};
}  // namespace notify_test

namespace {

using notify_test::ScoreView;
using notify_test::ShopView;
using Params = OrvaNotificationCenter::Parameters;

constexpr const char* kNullError = "observer or name or notificationHandler must not be null!";

class OrvaNotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override { OrvaNotificationCenter::ResetForTesting(); }
  // Handlers from Recorder point back at the fixture, so they must be gone from the shared
  // instance before the fixture is destroyed.
  void TearDown() override { OrvaNotificationCenter::ResetForTesting(); }
  OrvaNotificationCenter& center() { return OrvaNotificationCenter::Instance(); }

  // A handler that records "<tag>:<name>" into `calls`.
  OrvaNotificationCenter::OrvaReceiveNotificationHandler Recorder(const std::string& tag) {
    // The tag is copied into the handler, while calls is reached through the fixture, so all
    // recorders write into one list and their order shows.
    return [this, tag](const std::string& name, const Params&) { calls.push_back(tag + ":" + name); };
  }
  std::vector<std::string> calls;
};

TEST_F(OrvaNotificationCenterTest, SecondObserverOfTheSameTypeIsRefused) {
  ScoreView first, second;
  engine::LogCapture cap;
  center().AddNotification(&first, "coins", Recorder("first"));
  // Both objects are ScoreView, so this call arrives at the key notify_test.ScoreView_coins a
  // second time. It is refused with an error and the first handler stays in place.
  center().AddNotification(&second, "coins", Recorder("second"));
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Error,
                           "You had added 'coins' notification for observer notify_test.ScoreView"));
  center().PostNotification("coins");
  EXPECT_EQ(calls, std::vector<std::string>{"first:coins"});
  EXPECT_EQ(center().NotificationUniqueKeys, std::vector<std::string>{"notify_test.ScoreView_coins"});
}

TEST_F(OrvaNotificationCenterTest, PostCallsEveryObserverTypeWithNameAndParameters) {
  ScoreView score;
  ShopView shop;
  int seen = 0;
  center().AddNotification(&score, "coins", [&seen](const std::string& name, const Params& p) {
    EXPECT_EQ(name, "coins");
    // The cast must name the exact stored type: the literal 5 in the post is held as an int, and
    // another type here would throw.
    seen += std::any_cast<int>(p.at("amount"));
  });
  center().AddNotification(&shop, "coins", Recorder("shop"));
  // Same observer, other name: posting "coins" must leave this handler alone, or calls would get a
  // second entry.
  center().AddNotification(&shop, "gems", Recorder("shop"));
  center().PostNotification("coins", {{"amount", 5}});
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(calls, std::vector<std::string>{"shop:coins"});
}

TEST_F(OrvaNotificationCenterTest, ObserverTypeIsItsDynamicType) {
  notify_test::HomeScreen home;
  const notify_test::BaseScreen* asBase = &home;
  center().AddNotification(asBase, "open", Recorder("home"));
  EXPECT_EQ(center().NotificationUniqueKeys, std::vector<std::string>{"notify_test.HomeScreen_open"});
}

TEST_F(OrvaNotificationCenterTest, MissingArgumentsAreRefusedWithTheNullError) {
  ScoreView score;
  const ScoreView* none = nullptr;
  struct Case {
    const char* label;
    const ScoreView* observer;
    std::string name;
    bool withHandler;
  };
  // Each row leaves out one of the three arguments. The error text is the same for all of them, so
  // the label tells a failing row apart.
  const Case cases[] = {
      {"no observer", none, "coins", true},
      {"no name", &score, "", true},
      {"no handler", &score, "coins", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::LogCapture cap;
    // A null handler converts to an empty one, which has to be refused before anything is filed in
    // either container.
    center().AddNotification(c.observer, c.name, c.withHandler ? Recorder("x") : nullptr);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, kNullError));
    EXPECT_TRUE(center().notifications.empty());
    EXPECT_TRUE(center().NotificationUniqueKeys.empty());
  }
  engine::LogCapture cap;
  center().RemoveNotification(none, "coins");
  center().RemoveNotification(&score, "");
  // One error for the null observer and one for the empty name make two.
  EXPECT_EQ(cap.Count(engine::LogLevel::Error), 2u);
}

TEST_F(OrvaNotificationCenterTest, RemovingUnknownNotificationsAndPostingToNobodyAreSilent) {
  ScoreView score;
  engine::LogCapture cap;
  center().RemoveNotification(&score, "coins");
  center().PostNotification("coins", {{"amount", 1}});
  EXPECT_TRUE(cap.Lines().empty());
  // Posting a name nobody listens to must not leave an empty entry behind for it.
  EXPECT_TRUE(center().notifications.empty());
}

TEST_F(OrvaNotificationCenterTest, RemoveStopsDeliveryAndAllowsAddingAgain) {
  ScoreView score;
  ShopView shop;
  center().AddNotification(&score, "coins", Recorder("score"));
  center().AddNotification(&shop, "coins", Recorder("shop"));
  center().RemoveNotification(&score, "coins");
  center().PostNotification("coins");
  EXPECT_EQ(calls, std::vector<std::string>{"shop:coins"});

  center().RemoveNotification(&shop, "coins");
  EXPECT_EQ(center().notifications.count("coins"), 0u);  // the empty name goes too
  EXPECT_TRUE(center().NotificationUniqueKeys.empty());

  engine::LogCapture cap;
  center().AddNotification(&score, "coins", Recorder("again"));
  // Had the removal left the key behind, this second registration would be refused as a duplicate
  // and log an error.
  EXPECT_EQ(cap.Count(engine::LogLevel::Error), 0u);
  calls.clear();
  center().PostNotification("coins");
  EXPECT_EQ(calls, std::vector<std::string>{"again:coins"});
}

TEST_F(OrvaNotificationCenterTest, RemovingARegisteredKeyWithoutAHandlerWarns) {
  ScoreView score;
  ShopView shop;
  center().AddNotification(&score, "coins", Recorder("score"));
  center().AddNotification(&shop, "coins", Recorder("shop"));
  // Takes the handler away behind the center's back while its key stays listed. The ShopView
  // handler keeps the "coins" entry from being empty.
  center().notifications["coins"].erase("notify_test.ScoreView_coins");
  engine::LogCapture cap;
  center().RemoveNotification(&score, "coins");
  EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "You should add a notification, before remove notification"));
  // The warning does not stop the clean-up: the ScoreView key is dropped all the same and the
  // other observer's key is untouched.
  EXPECT_EQ(center().NotificationUniqueKeys, std::vector<std::string>{"notify_test.ShopView_coins"});
}

TEST_F(OrvaNotificationCenterTest, EmptyHandlerSlotIsRemovedInsteadOfCalled) {
  ShopView shop;
  center().AddNotification(&shop, "coins", Recorder("shop"));
  // Plants a slot without a handler. The post has to drop it and still reach the shop's handler in
  // the same pass.
  center().notifications["coins"]["Stale_coins"] = nullptr;
  center().PostNotification("coins");
  EXPECT_EQ(calls, std::vector<std::string>{"shop:coins"});
  EXPECT_EQ(center().notifications["coins"].count("Stale_coins"), 0u);
  EXPECT_EQ(center().notifications["coins"].size(), 1u);
}

TEST_F(OrvaNotificationCenterTest, HandlerMayRemoveObserversDuringAPost) {
  ScoreView score;  // "notify_test.ScoreView_coins" is visited before "notify_test.ShopView_coins"
  ShopView shop;
  center().AddNotification(&score, "coins", [this, &shop](const std::string& name, const Params&) {
    calls.push_back("score:" + name);
    // Changes the handlers of the very name being posted. A post working from a plain copy taken
    // at its start would still call the shop and add "shop:coins".
    center().RemoveNotification(&shop, "coins");
  });
  center().AddNotification(&shop, "coins", Recorder("shop"));
  center().PostNotification("coins");
  EXPECT_EQ(calls, std::vector<std::string>{"score:coins"});
}

TEST_F(OrvaNotificationCenterTest, InstanceIsSharedAcrossThreads) {
  OrvaNotificationCenter* seen[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes to its own slot, so the array needs no lock, and joining them all before
  // the comparison makes the writes visible here.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &OrvaNotificationCenter::Instance(); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, &center());
}

}  // namespace
