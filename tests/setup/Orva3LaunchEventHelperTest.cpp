// The one-time launch events: sent through the hook only, each once per install.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "setup/Orva3LaunchEventHelper.h"
#include "tests/common/EngineTest.h"

namespace {

// The helper is a singleton, so its hook and state are reset on both sides of a test. The hook
// refers to local variables of the test and must not be called after it.
class Orva3LaunchEventHelperTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Orva3LaunchEventHelper::ResetForTesting();
  }
  void TearDown() override {
    Orva3LaunchEventHelper::ResetForTesting();
    EngineTest::TearDown();
  }
};

// Each case goes through three calls: one without a hook, which must leave the event unspent, one
// that sends, and one that the stored flag stops.
TEST_F(Orva3LaunchEventHelperTest, EachEventGoesOutOnceAndOnlyThroughTheHook) {
  struct Case {
    const char* flag;
    std::function<void(Orva3LaunchEventHelper&)> log;
    std::vector<std::string> events;
  };
  // The category case sends two events under a single flag, so the flag guards the call and not
  // each event.
  const std::vector<Case> cases = {
      {"LogAppsflyerCategory",
       [](Orva3LaunchEventHelper& h) { h.LogAppsflyerCategoryAndMediaSource("Non-organic", "net"); },
       {"appsflyer/category/Non-organic", "appsflyer/media_source/net"}},
      {"LogUserModeChange",
       [](Orva3LaunchEventHelper& h) { h.LogUserModeChange("organic", "non_organic"); },
       {"appsflyer/user_mode_change/organic->non_organic"}},
      {"LogLoadingSceneShow",
       [](Orva3LaunchEventHelper& h) { h.LogLoadingSceneShow(); },
       {"user_path/path/loading_scene"}},
      {"LogMainSceneShow", [](Orva3LaunchEventHelper& h) { h.LogMainSceneShow(); }, {"user_path/path/main_scene"}},
  };
  Orva3LaunchEventHelper& helper = Orva3LaunchEventHelper::Instance();
  std::vector<std::string> sent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    // Without a hook nothing goes out and nothing is stored.
    helper.EventLogger = nullptr;
    c.log(helper);
    // A flag stored here would lose the event for good, since the later call with a hook would
    // find it already set.
    EXPECT_FALSE(engine().prefs().HasKey(c.flag));

    helper.EventLogger = [&](const std::string& event, const std::string& key, const std::string& value) {
      sent.push_back(event + "/" + key + "/" + value);
    };
    // The list is shared by all cases, so each one starts from empty.
    sent.clear();
    c.log(helper);
    c.log(helper);
    EXPECT_EQ(sent, c.events);
    EXPECT_EQ(engine().prefs().GetInt(c.flag), 1);
    // Unsaved, the flag would be lost if the app were killed, and the event would go out again at
    // the next start.
    EXPECT_FALSE(engine().prefs().dirty()) << "the flag is written to disk";
  }
}

}  // namespace
