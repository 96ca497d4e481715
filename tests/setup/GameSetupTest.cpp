// App setup: the setup record and the settings over it, the product word of the client
// name, the steps in their order and only once, debug mode, and the optional start-up
// objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analytics/FacebookInit.h"
#include "analytics/MainThreadQueue.h"
#include "analytics/MonetizationAppsFlyerManager.h"
#include "analytics/PavoEventTracker.h"
#include "backend/Client.h"
#include "backend/OrvaDeviceCommonInfoFetcher.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "setup/GameSetupRawConfig.h"
#include "tests/common/RecordingAnalytics.h"
#include "tests/common/RecordingAttribution.h"
#include "tests/common/RecordingComponent.h"
#include "tests/setup/SetupTestSupport.h"

namespace {

using namespace setuptest;
using PavoEventSystem::PavoEventTracker;
using testing_support::RecordingAttribution;

// The name is what follows the first "_", or the whole text when there is none. "iOS_slime_toy"
// gives "slime_toy", and "Android_" gives an empty name rather than falling back to the whole.
TEST(GameSetupAppName, IsTheProductWordOfTheClientName) {
  struct Case {
    const char* clientName;
    const char* appName;
  };
  for (const Case& c : std::vector<Case>{{"Android_slimetoy", "slimetoy"},
                                         {"desktop_slimetoy", "slimetoy"},
                                         {"slimetoy", "slimetoy"},        // no "_": used whole
                                         {"iOS_slime_toy", "slime_toy"},  // only the first "_" splits
                                         {"_slimetoy", "slimetoy"},
                                         {"Android_", ""},
                                         {"", ""}}) {
    EXPECT_EQ(GameSetup::AppNameOf(c.clientName), c.appName) << c.clientName;
  }
}

TEST(GameSetupRawConfigParse, TakesTheRecordFieldsAndRefusesAnythingElse) {
  std::string error;
  auto config = GameSetupRawConfig::Parse(
      R"({"ClientName": "Android_slimetoy", "InDebugMode": true, "FacebookId": "42", "UmengEventLoggerType": true})",
      error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->record.ClientName, "Android_slimetoy");
  EXPECT_TRUE(config->record.InDebugMode);
  EXPECT_EQ(config->record.FacebookId, "42");
  EXPECT_TRUE(config->record.UmengEventLoggerType);
  EXPECT_EQ(config->record.AppsFlyerIOSAppID, "");  // absent: the empty text
  // An array instead of an object, a number for a text, a text for a flag, a misspelt field name
  // and JSON that breaks off. The misspelling is refused so that a typing error cannot pass as an
  // absent field.
  for (const char* bad : {"[]", "{\"ClientName\": 7}", "{\"InDebugMode\": \"yes\"}", "{\"ClientNmae\": \"x\"}", "{"}) {
    // Emptied for each input, so a message left by the previous one cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(GameSetupRawConfig::Parse(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

class GameSetupTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    engine().settings().Set("backend.base_url", server_.Origin() + "/api/");
    AnswerLogins(LoginReply("organic"));
    attribution = RecordingAttribution::Install(engine());
    services = testing_support::RecordingAnalytics::Install(engine(), false);
  }
  void TearDown() override {
    // Setup raises the console to Debug in a debug build, and the level would stay that way for
    // later tests.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // One test registers a factory that refers to its own local variables; it must not stay behind
    // once that test has returned.
    engine::TypeRegistry::Instance().Unregister(FacebookInit::kTypeName);
    SetupTest::TearDown();
  }

  std::shared_ptr<RecordingAttribution> attribution;
  std::shared_ptr<testing_support::RecordingAnalytics> services;
};

// Checks the order from inside: hooks in the Umeng, Facebook and attribution starts note their
// turn and look at what is already up and what is not yet. Moving a setup step breaks the
// expectations in the hook next to it.
TEST_F(GameSetupTest, RunsItsStepsInOrderAndOnlyOnce) {
  engine().settings().Set("umeng.enabled", true);
  engine().settings().Set("umeng.app_key", "umeng-key");
  // The stored A/B group turns up twice below: as the event SDK's user_group and as Umeng's
  // channel id.
  engine().prefs().SetString("Umeng_first_launch_time1", "group_2");
  std::vector<std::string> steps;

  // Step 4 starts with Umeng: the client is named and the dispatcher exists, the event
  // SDK is not up yet.
  std::weak_ptr<testing_support::RecordingAnalytics> weak = services;
  // Captures the recorder weakly, so the registered factory does not keep it alive.
  engine::TypeRegistry::Instance().Register(UmengEventLogger::kInternalTypeName, [&, weak] {
    steps.push_back("umeng");
    EXPECT_EQ(OrvaClient::Client::ClientName(), "desktop_slimetoy");
    EXPECT_EQ(GameSetup::AppName(), "slimetoy");
    EXPECT_TRUE(MainThreadQueue::HasInstance());
    EXPECT_FALSE(PavoEventTracker::Instance().initialized());
    auto services = weak.lock();
    // From here the name has to create the recorder's own type. If this lambda were still the one
    // registered, Create on the next line would call it again without end.
    services->RegisterUmeng();
    return engine::TypeRegistry::Instance().Create(UmengEventLogger::kInternalTypeName);
  });
  // Step 5 starts with Facebook: the event SDK is up with its user; no login yet.
  FacebookInit::RegisterType();
  // Replaces the factory that RegisterType has just put in, so the creation of the object can be
  // observed.
  auto facebookFactory = [&] {
    steps.push_back("facebook");
    PavoEventTracker& events = PavoEventTracker::Instance();
    EXPECT_TRUE(events.initialized());
    EXPECT_EQ(events.CommonData()->app_name, "desktop_slimetoy");
    EXPECT_EQ(events.CommonData()->user_group, "group_2");
    EXPECT_EQ(Logins(), 0);
    // HasInstance is asked first, so the control is looked at only if it already exists.
    EXPECT_FALSE(OrvaAppLaunchControl::HasInstance() && OrvaAppLaunchControl::Instance().started());
    // The return type is deduced from this line, so the pointer is converted to the base type
    // here.
    return std::unique_ptr<engine::NamedType>(std::make_unique<FacebookInit>());
  };
  engine::TypeRegistry::Instance().Register(FacebookInit::kTypeName, facebookFactory);
  // The attribution service comes last, after the launch control started.
  attribution->onInit = [&] {
    steps.push_back("attribution");
    EXPECT_TRUE(OrvaAppLaunchControl::Instance().started());
    EXPECT_EQ(OrvaAppLaunchControl::Instance().loginState(), OrvaAppLaunchControl::LoginState::Pending);
    EXPECT_FALSE(GameSetup::hasSetup());
  };

  engine::LogCapture log;
  GameSetup::StartSetup();
  // The second call must change nothing: one run is counted, each step is noted once and the start
  // line is logged once.
  GameSetup::StartSetup();
  EXPECT_TRUE(GameSetup::hasSetup());
  EXPECT_EQ(GameSetup::setupRuns(), 1);
  EXPECT_EQ(steps, (std::vector<std::string>{"umeng", "facebook", "attribution"}));
  size_t starts = 0;
  // The comparison adds 1 for each matching line and 0 for the others.
  for (const engine::LogLine& l : log.Lines()) starts += l.text == "will start set up";
  EXPECT_EQ(starts, 1u);
  EXPECT_TRUE(log.ContainsText("fbinit create : 746291830415523"));
  EXPECT_EQ(EventLogger::Instance().LoggerNames(), std::vector<std::string>{"UmengEventLogger"});
  // Umeng got its key, the A/B group as channel and the debug switch (off).
  ASSERT_FALSE(services->Of("Umeng").empty());
  EXPECT_EQ(services->Of("Umeng")[0].parameters,
            (nlohmann::json{{"appKey", "umeng-key"}, {"channelId", "group_2"}, {"logEnabled", false}}));
  // The attribution service was started with the setting's key.
  EXPECT_EQ(attribution->calls.back(), "init(sandbox-attribution-key, AppsFlyerTrackerCallbacks)");
  // The event SDK reads the attribution device id.
  EXPECT_EQ(PavoEventTracker::Instance().CommonData()->appsflyer_device_id, attribution->id);

  // The login goes out under the client name.
  ASSERT_TRUE(RunUntil([&] { return Logins() == 1; }));
  EXPECT_EQ(server_.seen()[0].headers.find("Client-Name")->second, "desktop_slimetoy");
}

// Values set for the run win over the record, as with the client name and the attribution key;
// fields without a setting, such as the Facebook id, keep the record's value.
TEST_F(GameSetupTest, TheRecordIsCopiedWithTheRunsSettingsOverIt) {
  engine().settings().Set("client.name", "Android_slimetoy");
  engine().settings().Set("attribution.app_key", "af-secret-key");
  engine::LogCapture log;
  const GameSetupConfig& config = GameSetup::appConfig();  // first use runs the setup
  EXPECT_TRUE(GameSetup::hasSetup());
  EXPECT_EQ(config.ClientName, "Android_slimetoy");
  EXPECT_EQ(config.ApplicationIdentifier, "com.tarvo.slimetoy");
  EXPECT_EQ(config.FacebookId, "746291830415523");
  EXPECT_EQ(config.AppsFlyerKey, "af-secret-key");
  // This is the record's wish as written. GameSetup::InDebugMode() also asks whether the build
  // allows it.
  EXPECT_TRUE(config.InDebugMode);
  EXPECT_EQ(GameSetup::iOSAppId(), "");
  EXPECT_EQ(GameSetup::AppName(), "slimetoy");
  EXPECT_EQ(OrvaClient::Client::ClientName(), "Android_slimetoy");
  bool shown = false;
  for (const engine::LogLine& l : log.Lines()) {
    // The configuration is logged, so the key must not appear in that line or in any other.
    EXPECT_EQ(l.text.find("af-secret-key"), std::string::npos) << l.text;
    shown = shown || l.text.rfind("app config : ", 0) == 0;
  }
  // Without this the check for the key would also pass if the configuration were never logged.
  EXPECT_TRUE(shown);
}

TEST_F(GameSetupTest, DebugModeNeedsADebugBuild) {
  for (bool debugBuild : {false, true}) {
    SCOPED_TRACE(debugBuild ? "debug build" : "release build");
    // Setup runs once, so each pass needs a full reset. The fixture's senders and the setting are
    // put in again after it and before StartSetup.
    ResetAll();
    PavoEventTracker::SetSendersForTesting(senders_[0], senders_[1], senders_[2]);
    engine().settings().Set("app.debug_build", debugBuild);
    GameSetup::StartSetup();
    // The record asks for debug mode; only a debug build grants it.
    EXPECT_EQ(GameSetup::InDebugMode(), debugBuild);
    EXPECT_EQ(OrvaDebugTools::attached(), debugBuild);
    // The debug tools are called in both builds, but attach only in the debug one.
    EXPECT_EQ(OrvaDebugTools::calls(), 1);
    EXPECT_EQ(engine::Log::ConsoleLevel() == engine::LogLevel::Debug, debugBuild);
    // Looks through all recorded calls, because the debug switch is not the last thing the tracker
    // is told.
    EXPECT_EQ(
        attribution->calls.end() != std::find(attribution->calls.begin(), attribution->calls.end(), "setIsDebug(true)"),
        debugBuild);
    // Calls and console level are put back so that one pass cannot influence the next.
    attribution->calls.clear();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  }
}

TEST_F(GameSetupTest, OptionalStartUpObjectsOnlyWhenTheirTypesExist) {
  // No Facebook type, no crash-report components, no attribution service: all skipped.
  engine().InstallService<IAppsFlyerTracker>(nullptr);
  GameSetup::StartSetup();
  EXPECT_FALSE(GameSetup::facebookInitCreated());
  EXPECT_TRUE(GameSetup::crashReporters().empty());
  EXPECT_FALSE(engine().world().Find("FabricInit"));
  EXPECT_FALSE(OrvaAppLaunchControl::Instance().hasAppTracker());
  // Without a tracker the launch still goes ahead, login included.
  EXPECT_TRUE(OrvaAppLaunchControl::Instance().started());

  ResetAll();
  PavoEventTracker::SetSendersForTesting(senders_[0], senders_[1], senders_[2]);
  FacebookInit::RegisterType();
  // Only one crash-report component gets a type, so only its object may appear: FabricInit is
  // created and CrashlyticsInit is not.
  engine().registry().Register<testing_support::RecordingComponent>("FabricInit");
  GameSetup::StartSetup();
  EXPECT_TRUE(GameSetup::facebookInitCreated());
  // The Facebook SDK was started with the record's id.
  EXPECT_EQ(services->facebookAppId, "746291830415523");
  EXPECT_EQ(GameSetup::crashReporters(), std::vector<std::string>{"FabricInit"});
  engine::GameObject* fabric = engine().world().Find("FabricInit");
  ASSERT_TRUE(fabric);
  EXPECT_TRUE(fabric->GetComponent<testing_support::RecordingComponent>());
  EXPECT_FALSE(engine().world().Find("CrashlyticsInit"));
}

// An app whose assets hold a broken setup record.
class GameSetupBrokenRecordTest : public GameSetupTest {
 protected:
  // The record has to be on disk before the engine that reads it is built, so it is written while
  // the options are put together. A number for ClientName makes the parser refuse the whole
  // record.
  engine::EngineOptions Options() override {
    engine::EngineOptions o = GameSetupTest::Options();
    o.assetsRoot = assets_.path();
    std::ofstream(assets_.path() / "GameSetupDefaultConfig.asset") << R"({"ClientName": 3})";
    return o;
  }
  testing_support::TempDir assets_;
};

// A refused record is an error in the log but does not stop setup. The client name comes from the
// settings, while fields that only the record fills stay empty or off.
TEST_F(GameSetupBrokenRecordTest, TheSettingsAloneSetTheAppUp) {
  engine::LogCapture log;
  GameSetup::StartSetup();
  EXPECT_TRUE(log.Count(engine::LogLevel::Error) >= 1);
  EXPECT_TRUE(GameSetup::hasSetup());
  EXPECT_EQ(GameSetup::appConfigBackup().ClientName, "desktop_slimetoy");
  EXPECT_EQ(GameSetup::appConfigBackup().FacebookId, "");
  EXPECT_FALSE(GameSetup::InDebugMode());
  EXPECT_EQ(OrvaClient::Client::ClientName(), "desktop_slimetoy");
}

}  // namespace
