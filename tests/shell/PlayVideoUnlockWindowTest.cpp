// The video unlock dialog: its two layouts by the rewarded video's readiness, watching
// the video, and the finish that unlocks the slime (with or without the reward) and
// opens its play screen, its download window or, in the play scene, its route.

#include <gtest/gtest.h>

#include "ads/OrvaAdTurkBuilder.h"
#include "ads/OrvaAdsMainThreadDispatcher.h"
#include "ads/OrvaMonetizationAdsDelegate.h"
#include "ads/OrvaMonetizationAdsManager.h"
#include "ads/OrvaVideoAdConfigConvert.h"
#include "ads/OrvaVideoAdHelper.h"
#include "content/LoadFromFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "shell/GameViewController.h"
#include "shell/PlayVideoUnlockWindow.h"
#include "tests/ads/ScriptedAdTurk.h"
#include "tests/shell/HomeFixture.h"

namespace {

using F = OrvaMonetizationAdsFormat;
using P = OrvaMonetizationAdsPlatform;
constexpr int kPop = WindowManagerV2::PopUpWindowDistance;
constexpr int kNormal = WindowManagerV2::NormalWindowDistance;

// These four keep their state in statics, outside the fixture, so it outlives a test. The fixture
// clears it in SetUp as well as in TearDown, so neither an earlier suite nor this one leaves a
// network or a pending call behind.
void ResetMediation() {
  OrvaMonetizationAdsDelegate<OrvaVideoAdHelper>::ResetForTesting();
  OrvaMonetizationAdsManager::ResetForTesting();
  OrvaAdTurkBuilder::ResetForTesting();
  OrvaAdsMainThreadDispatcher::ClearForTesting();
}

class PlayVideoUnlockWindowTest : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    ResetMediation();
    SlimeData::ClearUnlockSlime();
    // Opening the play screen goes through a static hook. Routing it to the game view lets a test
    // see the result as "GameView" on top of the normal window.
    LoadFromFile::openPlayScreen = [](const SlimeData& record) { GameViewController::ShowFor(record); };
    auto turk = std::make_unique<ScriptedAdTurk>(P::admob);
    // The raw pointer has to be taken before the move, which leaves turk empty. From then on the
    // builder owns the network and admob only borrows it.
    admob = turk.get();
    OrvaAdTurkBuilder::Instance().RegisterTurk(std::move(turk));
    OrvaMonetizationAdsInitializationModel model;
    // Both levels are optional, so the outer one must be filled before the arrow on the next line
    // may reach into it.
    model.SDKs.emplace();
    model.SDKs->admob.emplace();
    OrvaMonetizationAdsPlacementModel global;
    // The middle part, "rv-1", is the placement id that the tests later fill and find again in
    // "show video rv-1". The result is dereferenced unchecked, so the text must be one the parser
    // accepts.
    global.placementIdModels.push_back(*OrvaVideoAdConfigConvert::ParsePlacementText("admob#rv-1#5"));
    model.placementModels.push_back(global);
    OrvaVideoAdHelper::Instance().StartWithConfigure(model);
  }
  void TearDown() override {
    // The hook is static and would otherwise still open game views in the suites that run later.
    LoadFromFile::openPlayScreen = nullptr;
    ResetMediation();
    SlimeData::ClearUnlockSlime();
    HomeTest::TearDown();
  }

  // Parses the catalogue again on each call and returns a copy, so a test can ask for the same
  // entry before and after the finish. An unknown id fails the test but still returns an empty
  // record, and the caller runs on.
  SlimeData Record(int entry) {
    std::string error;
    auto catalog = JsonDump().Parse(&error);
    EXPECT_TRUE(catalog) << error;
    for (const SlimeData& s : catalog->slime)
      if (s.metaId == IdOf(entry)) return s;
    ADD_FAILURE() << IdOf(entry);
    return {};
  }
  // Shows the layout as a pop-up and then hands it the record, the order the dialog gets in all
  // these tests. The search includes inactive children. The result is null when the view or its
  // dialog component is missing.
  PlayVideoUnlockWindow* Open(const SlimeData& record) {
    engine::GameObject* view = WindowManagerV2::ShowPopUpView("PlayVideoUnlock");
    EXPECT_NE(view, nullptr);
    auto* dialog = view ? view->GetComponentInChildren<PlayVideoUnlockWindow>(true) : nullptr;
    if (dialog) dialog->SetData(record);
    return dialog;
  }
  engine::GameObject* ButtonPart(PlayVideoUnlockWindow* w, const char* child) {
    return w->WatchVideoBtn->gameObject()->FindChild(child);
  }
  // Plays the end of a video as the network reports it: the impression first, then the close, both
  // with the same reward flag. The tests look at the outcome only after the frame that follows.
  void Finish(bool reward) {
    admob->Impression(F::video, reward);
    admob->Close(F::video, reward);
    Frame();
  }

  ScriptedAdTurk* admob = nullptr;
};

// The row without a video has to come first, because nothing in the loop takes a filled video
// back.
TEST_F(PlayVideoUnlockWindowTest, LaysItselfOutByTheVideosReadiness) {
  struct Case {
    bool ready;
    const char* title;
    const char* label;
    float labelX, iconAlpha;
    size_t notAvailableEvents;
  } cases[] = {
      {false, "Video not available now, come back later.", "OK", 0, 0, 1},
      {true, "Watch a video to unlock the picture?", "Unlock", 29, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The log is emptied per row, so the count of "RewardAdNotAvailable" below belongs to this
    // opening alone: 1 without a video, 0 with one.
    EventLogger::Instance().ClearLogged();
    if (c.ready) admob->Fill(F::video, "rv-1");
    PlayVideoUnlockWindow* dialog = Open(Record(kLocked));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel->text, c.title);
    EXPECT_EQ(dialog->nameLabel->text, "Mint Marble");
    EXPECT_EQ(ButtonPart(dialog, "Text")->GetComponent<engine::Text>()->text, c.label);
    // The label makes room for the icon: it sits at x 29 beside a visible icon and at x 0 when the
    // icon has alpha 0.
    EXPECT_EQ(engine::RectTransform::Of(ButtonPart(dialog, "Text"))->anchoredPosition(), engine::Vector2(c.labelX, 0));
    EXPECT_EQ(ButtonPart(dialog, "Icon")->GetComponent<engine::UiImage>()->color,
              (engine::Color{1, 1, 1, c.iconAlpha}));
    EXPECT_EQ(Events("RewardAdNotAvailable").size(), c.notAvailableEvents);
    WindowManagerV2::CloseView(kPop);
  }
}

TEST_F(PlayVideoUnlockWindowTest, WithoutAVideoTheButtonOnlyCloses) {
  PlayVideoUnlockWindow* dialog = Open(Record(kLocked));
  dialog->WatchVideoBtn->onClick.Invoke();
  EXPECT_EQ(TopName(kPop), "");
  // rfind with position 0 only matches at the start, so this reads "the last call is not a show".
  // An empty call list passes too, and is tested first because back() needs an element.
  EXPECT_TRUE(admob->calls.empty() || admob->calls.back().rfind("show", 0) != 0);
  EXPECT_TRUE(Events("StartWatchVideo").empty());
  EXPECT_FALSE(Record(kLocked).IsSlimeUnlocked());
}

TEST_F(PlayVideoUnlockWindowTest, TheFinishUnlocksEvenWithoutRewardAndOpensTheSlimeOrItsDownload) {
  struct Case {
    int entry;
    bool reward;
    const char* normalTop;
    const char* popTop;
  } cases[] = {
      // On the device already: straight to the game view, although no reward came.
      {kLocked, false, "GameView", ""},
      // Not downloaded yet: the download window takes the slime.
      {kLockedDownload, true, "", "DownloadUI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IdOf(c.entry));
    EventLogger::Instance().ClearLogged();
    // Each row shows a video of its own, so the placement is filled again before the dialog opens.
    admob->Fill(F::video, "rv-1");
    Frame();
    const SlimeData record = Record(c.entry);
    PlayVideoUnlockWindow* dialog = Open(record);
    dialog->WatchVideoBtn->onClick.Invoke();
    EXPECT_EQ(admob->calls.back(), "show video rv-1");
    EXPECT_EQ(TopName(kPop), "") << "closed when the video starts";
    EXPECT_EQ(Events("StartWatchVideo").size(), 1u);
    // Starting the video is not enough to unlock; the record stays locked until the finish below.
    EXPECT_FALSE(Record(c.entry).IsSlimeUnlocked());

    Finish(c.reward);
    EXPECT_TRUE(Record(c.entry).IsSlimeUnlocked());
    // The unlock must also reach the saved preferences, not just the record in memory.
    EXPECT_NE(engine().prefs().GetString("userdata.slime.unlock").find(record.metaId), std::string::npos);
    EXPECT_EQ(TopName(kPop), c.popTop);
    // An empty normalTop means the row makes no claim about the normal window, as for the slime
    // that still needs its download.
    if (*c.normalTop) {
      EXPECT_EQ(TopName(kNormal), c.normalTop);
    }
    ASSERT_EQ(Events("FinishWatchVideo").size(), 1u);
    EXPECT_EQ(Events("FinishWatchVideo")[0].parameters.at("reason"), "unlockpic");
    // Both stacks are emptied so the next row's TopName checks don't see this row's views.
    WindowManagerV2::CloseAllViews(kPop);
    WindowManagerV2::CloseAllViews(kNormal);
  }
}

TEST_F(PlayVideoUnlockWindowTest, AHostedDialogClosesAndHandsTheUnlockedSlimeToItsRoute) {
  admob->Fill(F::video, "rv-1");
  Frame();
  std::vector<std::string> route;
  PlayVideoUnlockWindow* dialog = Open(Record(kLocked));
  // Both callbacks write to a local vector by reference, so it is declared before the dialog and
  // lives to the end of the test.
  dialog->route.close = [&] { route.push_back("close"); };
  dialog->route.ready = [&](const SlimeData& r) { route.push_back("ready " + r.metaId); };
  dialog->WatchVideoBtn->onClick.Invoke();
  EXPECT_EQ(route, std::vector<std::string>{"close"});
  EXPECT_EQ(TopName(kPop), "PlayVideoUnlock") << "the route closes it, not the window manager";
  // The recording route closes nothing itself, so the test does it here. The finish therefore
  // arrives after the dialog has left the stack, and the route is still called: close a second
  // time, then ready with the unlocked slime.
  WindowManagerV2::CloseView(kPop);
  Finish(true);
  EXPECT_EQ(route, (std::vector<std::string>{"close", "close", "ready marble_mint"}));
  EXPECT_EQ(TopName(kNormal), "") << "the route opens the slime";
}

}  // namespace
