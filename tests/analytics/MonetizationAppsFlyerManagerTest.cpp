// The attribution manager: reading conversion data and its defaults, the hooks a report
// raises, what it keeps across a restart, and how it starts the attribution service.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analytics/AppsFlyerTrackerCallbacks.h"
#include "analytics/MonetizationAppsFlyerManager.h"
#include "analytics/PavoEventTracker.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Settings.h"
#include "tests/analytics/PavoEventTestSupport.h"
#include "tests/common/RecordingAnalytics.h"
#include "tests/common/RecordingAttribution.h"

namespace {

using testing_support::RecordingAttribution;

// Fills the result by position: category, channel, campaign id, media source, site, campaign,
// first launch. All seven are strings, so two swapped arguments still compile and show up only as
// a failed comparison.
AppsFlyerConversionInfo Info(std::string category, std::string channel, std::string campaignId, std::string media,
                             std::string site, std::string campaign, std::string firstLaunch) {
  return {category, channel, campaignId, media, site, campaign, firstLaunch};
}

class MonetizationAppsFlyerManagerTest : public pavotest::PavoEventTest {
 protected:
  // The base class goes first because its reset clears the fetcher's implementation; fixed device
  // information installed before it would be lost. Its device id, "device-0001", is the one the
  // Init test expects to see passed to the service.
  void SetUp() override {
    PavoEventTest::SetUp();
    MonetizationAppsFlyerManager::ResetForTesting();
    PavoEventSystem::PavoEventDeviceCommonInfoFetcher::SetImplementationForTesting(
        std::make_unique<pavotest::FixedDeviceInfo>());
  }
  // Reverse order of SetUp: the manager is dropped before the base class takes the engine down.
  void TearDown() override {
    MonetizationAppsFlyerManager::ResetForTesting();
    PavoEventTest::TearDown();
  }

  // A fresh process on the same data folder.
  void Restart() {
    // With the manager dropped, the next Instance() builds a new one, so whatever it knows without
    // a new report was read from the saved preferences.
    MonetizationAppsFlyerManager::ResetForTesting();
    RestartEngine();
  }

  // The flags the two hooks were raised with, in order ("category:x", "data:y").
  void Listen() {
    // Both listeners append to one vector, so a comparison checks the order between the two hooks
    // as well as their flags. They belong to the manager that is current now, so a test that
    // resets it has to listen again.
    MonetizationAppsFlyerManager& m = MonetizationAppsFlyerManager::Instance();
    m.UserCategoryChanged.AddListener([this](bool v) { hooks.push_back(std::string("category:") + (v ? "1" : "0")); });
    m.UserAppsFlyerConversationDataChanged.AddListener(
        [this](bool v) { hooks.push_back(std::string("data:") + (v ? "1" : "0")); });
  }

  std::vector<std::string> hooks;
};

// Needs no engine: buildConversionInfo is static and works on the text alone.
TEST(MonetizationAppsFlyerConversionInfo, ReadsTheFieldsAndFallsBackToTheDefaults) {
  struct Case {
    const char* name;
    std::string json;
    AppsFlyerConversionInfo expected;
  };
  // Unusable text yields first launch "true", while a readable object that lacks the field yields
  // "false". That difference lets the cases below tell a refused text from an empty one.
  const AppsFlyerConversionInfo defaults = Info("Organic", "", "", "", "", "", "true");
  // The "too large" text is kMaxConversionBytes + 1 spaces and then "{}", which is still valid
  // JSON. Parsed, it would give first launch "false" as the empty object does; the expected "true"
  // shows that it was refused for its size.
  const std::vector<Case> cases = {
      {"no text", "", defaults},
      {"not JSON", "{\"af_status\":", defaults},
      {"not an object", "[\"Non-organic\"]", defaults},
      {"too large", std::string(MonetizationAppsFlyerManager::kMaxConversionBytes + 1, ' ') + "{}", defaults},
      // Data without a category is organic, and not a first launch unless it says so.
      {"empty object", "{}", Info("Organic", "", "", "", "", "", "false")},
      {"campaign",
       R"({"af_status":"Non-organic","af_channel":"video","campaign_id":"7001","media_source":"net",
           "af_siteid":"site","campaign":"spring","is_first_launch":"true"})",
       Info("Non-organic", "video", "7001", "net", "site", "spring", "true")},
      // Values that are not texts are taken in their JSON text form; null counts as absent.
      {"other kinds", R"({"af_status":null,"campaign_id":7001,"is_first_launch":true,"af_channel":false})",
       Info("Organic", "false", "7001", "", "", "", "true")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MonetizationAppsFlyerManager::buildConversionInfo(c.json), c.expected);
  }
}

// The UserCategory() accessor tests false until data has arrived, although the conversionInfo
// field already holds "Organic". Callers can thus tell "not known yet" from a reported organic
// user.
TEST_F(MonetizationAppsFlyerManagerTest, WithoutDataTheCategoryIsUnknownAndTheDefaultsStand) {
  MonetizationAppsFlyerManager& m = MonetizationAppsFlyerManager::Instance();
  EXPECT_FALSE(m.UserCategory());
  EXPECT_EQ(m.conversionInfo.UserCategory, "Organic");
  EXPECT_TRUE(m.IsFirstLaunch());
  EXPECT_EQ(m.AppsflyerConversationData(), "");
}

// The steps share one manager and build on each other, so their order matters. "channel only"
// counts as a change because the two reports before it left the channel empty, and "category"
// keeps "video" so that the category alone differs.
TEST_F(MonetizationAppsFlyerManagerTest, AReportRaisesTheHooksWithWhatChanged) {
  struct Step {
    const char* name;
    std::string json;
    std::vector<std::string> hooks;
  };
  // Starting from the organic defaults (IsFirstLaunch "true").
  const std::vector<Step> steps = {
      // Same category and channel: the data hook carries the report's first-launch flag.
      {"organic, first launch", R"({"af_status":"Organic","is_first_launch":true})", {"category:0", "data:1"}},
      {"organic again", R"({"af_status":"Organic","is_first_launch":false})", {"category:0", "data:0"}},
      // Only the channel changed: no category change (so no relogin), but the data hook says so.
      {"channel only",
       R"({"af_status":"Organic","af_channel":"video","is_first_launch":false})",
       {"category:0", "data:1"}},
      {"category",
       R"({"af_status":"Non-organic","af_channel":"video","is_first_launch":false})",
       {"category:1", "data:1"}},
      {"empty text is ignored", "", {}},
  };
  Listen();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Leaves only this step's raises to compare; the listeners themselves stay attached for the
    // whole run.
    hooks.clear();
    MonetizationAppsFlyerManager::Instance().didReceiveConversionData(s.json);
    EXPECT_EQ(hooks, s.hooks);
  }
  MonetizationAppsFlyerManager& m = MonetizationAppsFlyerManager::Instance();
  // The ignored empty text changed nothing: category and channel are still those of the fourth
  // step, and the count is 4 for five calls.
  EXPECT_EQ(m.UserCategory(), "Non-organic");
  EXPECT_EQ(m.AFChannel(), "video");
  EXPECT_EQ(m.reports(), 4);
}

TEST_F(MonetizationAppsFlyerManagerTest, TheLastReportAndTheDeviceIdSurviveARestart) {
  // This pointer is used again after the restart, when another recorder is installed, to supply
  // the id expected from the preferences.
  auto attribution = RecordingAttribution::Install(engine());
  const std::string report = R"({"af_status":"Non-organic","media_source":"net","is_first_launch":true})";
  MonetizationAppsFlyerManager::Instance().didReceiveConversionData(report);
  // The report is stored as the exact text received, not rebuilt from the parsed fields, so the
  // raw strings can be compared here and after the restart.
  EXPECT_EQ(engine().prefs().GetString(MonetizationAppsFlyerManager::kConversionDataKey), report);
  // Reads the id while the first service is installed. If it were not kept, the second half would
  // get "other".
  EXPECT_EQ(MonetizationAppsFlyerManager::Instance().AppsflyerDeviceId(), attribution->id);

  Restart();
  // Another service id now: the saved one is kept.
  RecordingAttribution::Install(engine())->id = "other";
  // No report is delivered in this half, so the category, the media source and the first-launch
  // flag all come from parsing the saved text again.
  MonetizationAppsFlyerManager& m = MonetizationAppsFlyerManager::Instance();
  EXPECT_EQ(m.UserCategory(), "Non-organic");
  EXPECT_EQ(m.MediaSource(), "net");
  EXPECT_TRUE(m.IsFirstLaunch());
  EXPECT_EQ(m.AppsflyerConversationData(), report);
  EXPECT_EQ(m.AppsflyerDeviceId(), attribution->id);
}

// An empty id must not be saved. If it were, the restarted manager would find the key and keep the
// empty text instead of asking the service that is there by then.
TEST_F(MonetizationAppsFlyerManagerTest, WithoutAServiceTheDeviceIdIsAskedForAgainNextTime) {
  EXPECT_EQ(MonetizationAppsFlyerManager::Instance().AppsflyerDeviceId(), "");
  EXPECT_FALSE(engine().prefs().HasKey(MonetizationAppsFlyerManager::kLocalDeviceIdKey));
  MonetizationAppsFlyerManager::Instance().Init("key", "");  // no service: nothing to start
  EXPECT_FALSE(engine().world().Find(MonetizationAppsFlyerManager::kCallbackObjectName));
  Restart();
  RecordingAttribution::Install(engine());
  // The recorder's preset id, which this test leaves unchanged.
  EXPECT_EQ(MonetizationAppsFlyerManager::Instance().AppsflyerDeviceId(), "1700000000000-1234567890123456789");
}

TEST_F(MonetizationAppsFlyerManagerTest, InitStartsTheServiceOnceAndItsReportReachesTheManager) {
  auto attribution = RecordingAttribution::Install(engine());
  // Both settings have to be in place before Init, which passes them on as setAppID and
  // setIsDebug.
  engine().settings().Set("app.bundle_id", "com.example.slime");
  engine().settings().Set("app.debug_build", true);
  PavoEventSystem::PavoEventTracker& events = PavoEventSystem::PavoEventTracker::Instance();
  const std::string customUserId = events.GetCustomUserId();
  MonetizationAppsFlyerManager& m = MonetizationAppsFlyerManager::Instance();
  // Drops whatever creating the manager asked of the service, so the list below holds Init's calls
  // alone.
  attribution->calls.clear();
  m.Init("af-key", "ios-1");
  m.Init("af-key", "ios-1");
  // One sequence for two Init calls: the second reaches the service with nothing. The order counts
  // too, as the key, the user id and the other options are set before init starts the service.
  EXPECT_EQ(attribution->calls,
            (std::vector<std::string>{"getAppsFlyerId()", "setIsDebug(true)", "setAppsFlyerKey(af-key)",
                                      "setCustomerUserID(" + customUserId + ")", "setCollectIMEI(false)",
                                      "setAppID(com.example.slime)", "setAndroidIdData(device-0001)",
                                      "init(af-key, AppsFlyerTrackerCallbacks)"}));
  // The name given to init as its last argument has to match an object in the world, since the
  // service's answers are delivered to that object's AppsFlyerTrackerCallbacks component.
  engine::GameObject* callbacks = engine().world().Find("AppsFlyerTrackerCallbacks");
  ASSERT_TRUE(callbacks && callbacks->GetComponent<AppsFlyerTrackerCallbacks>());

  Listen();
  // The report has no is_first_launch, which reads as "false", so "data:1" comes from the change
  // from Organic to Non-organic and not from the flag.
  ASSERT_TRUE(attribution->Report(R"({"af_status":"Non-organic"})"));
  EXPECT_EQ(m.UserCategory(), "Non-organic");
  EXPECT_EQ(hooks, (std::vector<std::string>{"category:1", "data:1"}));
  // A failure only records its message; the category from the earlier report stands.
  ASSERT_TRUE(attribution->Fail("timed out"));
  EXPECT_EQ(m.lastError(), "timed out");
  EXPECT_EQ(m.UserCategory(), "Non-organic");
}

// Track works without a preceding Init. The parameters arrive as one JSON object whose values stay
// texts: "1.5" is not turned into a number.
TEST_F(MonetizationAppsFlyerManagerTest, TrackGoesToTheServicesRichEvent) {
  auto services = testing_support::RecordingAnalytics::Install(engine());
  MonetizationAppsFlyerManager::Instance().Track("af_purchase", {{"af_revenue", "1.5"}});
  ASSERT_EQ(services->Of("AppsFlyer").size(), 1u);
  EXPECT_EQ(services->Of("AppsFlyer")[0].event, "af_purchase");
  EXPECT_EQ(services->Of("AppsFlyer")[0].parameters, (nlohmann::json{{"af_revenue", "1.5"}}));
}

}  // namespace
