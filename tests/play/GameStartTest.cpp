// The play scene with the selection wheel: set-up, the remote switch, the buttons and
// the lock check before a wheel switch.

#include <gtest/gtest.h>

#include <string>

#include "backend/OrvaConfigCache.h"
#include "content/DownLoadWindow.h"
#include "engine/core/Singleton.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Settings.h"
#include "play/GameStart.h"
#include "play/IWheelCell.h"
#include "play/LoopCircleGridsCounterClockwise.h"
#include "play/PlayHooks.h"
#include "play/PlayScene.h"
#include "play/SlimeController.h"
#include "shell/PlayVideoUnlockWindow.h"
#include "shell/WindowManagerV2.h"
#include "tests/engine/UiTestFixture.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Hands the wheel's unlock dialog its slime and route, as the app does.
class DialogOpener : public IVideoUnlockOpener {
 public:
  // Keeps the dialog it finds, so a test can later call OpenUnlockedSlime on it, and passes on the
  // route that call will follow. The assertion returns early when the window holds no such dialog,
  // leaving the pointer null.
  void OpenVideoUnlock(GameObject* window, const SlimeData& record, SlimeDialogRoute route) override {
    dialog = window->GetComponentInChildren<PlayVideoUnlockWindow>(true);
    ASSERT_TRUE(dialog);
    dialog->route = std::move(route);
    dialog->SetData(record);
  }
  // Null until the first video-locked slime is refused. The scene owns the dialog.
  PlayVideoUnlockWindow* dialog = nullptr;
};

// Fixture for tests that drive the scene through taps or GameStart's own handlers, then read the
// result from the scene objects and from the calls PlayHooks recorded. A test calls Open first,
// since the helpers below need the pointers it sets.
class GameStartTest : public uitest::UiTest {
 protected:
  // The hooks and the config cache are singletons that outlive a test, so both are emptied before
  // a scene can read them.
  void SetUp() override {
    UiTest::SetUp();
    PlayHooks::Instance().Reset();
    engine::Singleton<OrvaClient::OrvaConfigCache>::ResetForTesting();
  }
  // Clears what tests leave in static state: the pop-up callback, the slimes they unlocked, the
  // recorded calls and the remote config. A leftover unlock would let a locked slime through in a
  // later test. The engine goes down last.
  void TearDown() override {
    DownLoadWindow::closePopUp = nullptr;
    SlimeData::ClearUnlockSlime();
    PlayHooks::Instance().Reset();
    engine::Singleton<OrvaClient::OrvaConfigCache>::ResetForTesting();
    UiTest::TearDown();
  }

  // Opens the play scene with the remote switch as given and runs its first frame.
  void Open(bool switcher, const std::string& currentMetaId = "") {
    // With the switch on this builds {"switchers_config":{"enable_slime_switcher":true}}. It must
    // be set before the scene opens, because the wheel is already filled or left empty by the time
    // Open returns.
    std::string json = std::string(R"({"switchers_config":{"enable_slime_switcher":)") +
                       (switcher ? "true" : "false") + "}}";
    ASSERT_EQ(OrvaClient::OrvaConfigCache::Instance().setConfig(json), "complete");
    // An empty id leaves the preference as it is, so it does not clear one stored by an earlier
    // Open in the same test.
    if (!currentMetaId.empty()) engine().prefs().SetString("CurrentMetaId", currentMetaId);
    std::string error;
    ASSERT_TRUE(OpenPlayScene(engine(), error)) << error;
    // Fetched anew on each call, because some tests open the scene several times and the old
    // pointers belong to the scene before.
    game = GameStart::Instance();
    ASSERT_TRUE(game);
    wheel = game->m_LoopCircleGridsCounterClockwise.get();
    ASSERT_TRUE(wheel);
    controller = SlimeController::Instance();
    ASSERT_TRUE(controller);
    Frame();
  }
  // Records a failure and returns -1 for an unknown id. A fatal assertion cannot be used here,
  // since those need a function that returns void.
  int IndexOf(const std::string& id) const {
    for (size_t i = 0; i < game->dataArray.size(); ++i)
      if (game->dataArray[i].metaId == id) return int(i);
    ADD_FAILURE() << "no " << id << " in the catalog";
    return -1;
  }
  static Vector2 CentreOf(GameObject* o) { return RectTransform::Of(o)->worldRect().center(); }
  GameObject* Part(const char* name) const { return wheel->gameObject()->FindChild(name); }
  float BackdropAlpha() const { return Part("chooseBg")->GetComponent<engine::UiImage>()->color.a; }
  // Taps the middle of the sector of ring slot `slot` (0 is the front).
  void TapSlot(int slot) {
    // The step is in degrees, and the added half aims at the middle of the sector instead of its
    // edge. Angles count counter-clockwise from straight up, so 0 degrees gives (0, 250) and 90
    // degrees gives (-250, 0).
    float step = wheel->AngleStep.z;
    float fromUp = (wheel->StartAngle + (slot + 0.5f) * step) * 3.14159265f / 180;
    Vector3 local(-std::sin(fromUp) * 250, std::cos(fromUp) * 250, 0);
    // The viewport's matrix includes its scale, which grows while the wheel opens. Let the opening
    // animation finish before tapping, or the point falls too near the centre.
    Vector3 screen(wheel->Viewport->localToWorldMatrix() * engine::Vector4(local, 1));
    Tap(Vector2(screen));
  }
  // Returns copies in the order recorded, so a result stays valid after ClearRecorded.
  std::vector<PlayHooks::Call> Calls(const std::string& what) const {
    std::vector<PlayHooks::Call> out;
    for (const auto& c : PlayHooks::Instance().recorded())
      if (c.what == what) out.push_back(c);
    return out;
  }

  // These three are null until Open and point into the scene, which owns them.
  GameStart* game = nullptr;
  LoopCircleGridsCounterClockwise* wheel = nullptr;
  SlimeController* controller = nullptr;
};

// Either permission is enough by itself; with both off the button is hidden and the wheel gets no
// cells.
TEST_F(GameStartTest, TheWheelIsOfferedOnlyWhenTheSwitchOrTheOverrideAllowsIt) {
  struct Case {
    bool remote, override, offered;
  };
  for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    SCOPED_TRACE(std::to_string(c.remote) + " " + std::to_string(c.override));
    // Set before Open, since the scene decides on the wheel while it starts.
    engine().settings().Set(GameStart::kSwitcherOverride, c.override);
    Open(c.remote);
    // Hidden even when offered; it appears on a press of the show-more button.
    EXPECT_FALSE(wheel->gameObject()->activeSelf());
    EXPECT_EQ(game->showMoreButton->activeSelf(), c.offered);
    EXPECT_EQ(wheel->Cells.size(), c.offered ? 9u : 0u);
    EXPECT_FALSE(game->HidePanelObj->activeSelf());
    // Both buttons moved to the third place, the back button last.
    EXPECT_EQ(GameObject::Find("PopBackButton")->GetSiblingIndex(), 2);
    // Each button is moved to index 2 in turn, so the back button, moved last, pushes this one to
    // 3.
    EXPECT_EQ(game->showMoreButton->GetSiblingIndex(), 3);
  }
}

TEST_F(GameStartTest, StartsOnTheStoredSlimeOrTheFirst) {
  struct Case {
    std::string stored, expected;
  };
  for (const Case& c : {Case{"galaxy_glitter", "galaxy_glitter"}, Case{"no_such_slime", ""}}) {
    SCOPED_TRACE(c.stored);
    Open(true, c.stored);
    // An empty expectation stands for the first catalog entry, which is where an unknown stored id
    // must lead.
    int expected = c.expected.empty() ? 0 : IndexOf(c.expected);
    EXPECT_EQ(controller->startIndex, expected);
    EXPECT_EQ(controller->metaId, game->dataArray[expected].metaId);
    ASSERT_EQ(wheel->Cells.size(), 9u);
    // The start slime belongs in the third cell, index 2, which is also the slot a chosen slime is
    // turned to.
    EXPECT_EQ(LoopCircleGridsCounterClockwise::CellOf(wheel->Cells[2].get())->cellIndex, expected);
    ASSERT_TRUE(game->CurrentSlimeModel());
    EXPECT_EQ(game->CurrentSlimeModel()->metaId, game->dataArray[expected].metaId);
  }
}

TEST_F(GameStartTest, ShowMoreOpensTheWheelAndCloseHidesItOnlyAfterTheFade) {
  Open(true);
  GameObject* more = game->showMoreButton.get();
  Tap(CentreOf(more));
  EXPECT_TRUE(wheel->gameObject()->activeSelf());
  EXPECT_FALSE(more->activeSelf());
  // Long enough for the opening to end, so the scale and the backdrop can be compared with their
  // final values.
  engine().RunFor(0.35);
  EXPECT_EQ(Part("Viewport")->transform()->localScale, Vector3(1));
  EXPECT_FLOAT_EQ(BackdropAlpha(), 1);
  ASSERT_EQ(Calls("LogEvent").size(), 1u);
  EXPECT_EQ(Calls("LogEvent")[0].arg, "ClickMoreSlime");
  EXPECT_TRUE(Calls("LogEvent")[0].parameters.empty());

  Tap(CentreOf(game->closeButton->gameObject()));
  // The two waits bracket the end of the fade: the wheel is still active after 0.25 seconds and
  // gone after 0.35. The show-more button returns only when the wheel is hidden.
  engine().RunFor(0.25);
  EXPECT_TRUE(wheel->gameObject()->activeSelf());
  EXPECT_FALSE(more->activeSelf());
  engine().RunFor(0.1);
  EXPECT_FALSE(wheel->gameObject()->activeSelf());
  EXPECT_TRUE(more->activeSelf());
  // Closing leaves the viewport small and the backdrop clear, ready for the next opening to grow
  // from.
  EXPECT_NEAR(Part("Viewport")->transform()->localScale.x, 0.1f, 1e-5);
  EXPECT_FLOAT_EQ(BackdropAlpha(), 0);
  ASSERT_EQ(Calls("LogEvent").size(), 2u);
  EXPECT_EQ(Calls("LogEvent")[1].arg, "CloseMoreSlime");

  // Opening again while a close is still fading keeps the wheel open.
  Tap(CentreOf(more));
  engine().RunFor(0.35);
  // The handlers are called directly because the show-more button is hidden during the fade and
  // cannot be tapped.
  game->OnCloseButtonClick();
  engine().RunFor(0.1);
  game->OnShowMoreButtonClick();
  // Runs well past the moment the interrupted close would have hidden the wheel, so a hide still
  // pending would show up here.
  engine().RunFor(0.5);
  EXPECT_TRUE(wheel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(BackdropAlpha(), 1);
}

TEST_F(GameStartTest, ShareShowsAndHidesTheTextPanel) {
  Open(false);
  GameObject* share = game->shareButton->gameObject();
  EXPECT_FALSE(game->textPanel->activeSelf());
  Tap(CentreOf(share));
  EXPECT_TRUE(game->textPanel->activeSelf());
  Tap(CentreOf(share));
  EXPECT_FALSE(game->textPanel->activeSelf());
  // Left alone, the note goes away by itself, and comes back whole on the next tap.
  Tap(CentreOf(share));
  // The note is still there after two seconds and gone after four.
  engine().RunFor(2);
  EXPECT_TRUE(game->textPanel->activeSelf());
  engine().RunFor(2);
  EXPECT_FALSE(game->textPanel->activeSelf());
  Tap(CentreOf(share));
  EXPECT_TRUE(game->textPanel->activeSelf());
  // An alpha below 1 here would mean the new showing had inherited the end of the last fade.
  EXPECT_FLOAT_EQ(game->textPanel->GetComponent<engine::CanvasGroup>()->alpha, 1);
}

TEST_F(GameStartTest, LockCheckLetsOnlyUnlockedSlimesOnTheDeviceThrough) {
  Open(true);
  struct Case {
    std::string id;  // free built-in, free without its package, video-locked
    bool allowed;
    std::string window;
  };
  // One slime for each outcome: allowed, refused for want of its package, and refused by its video
  // lock. A refusal must open its own window and not the other one.
  for (const Case& c : {Case{"cloud_cream", true, ""}, Case{"cotton_candy", false, "DownloadUI"},
                        Case{"marble_mint", false, "PlayVideoUnlock"}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(game->OnSlimeWillChange(IndexOf(c.id)), c.allowed);
    for (const char* name : {"DownloadUI", "PlayVideoUnlock"}) {
      GameObject* w = GameObject::Find(name);
      // Scale 1 is the sign of an open window. A window may be missing because nothing has opened
      // it yet, or present but parked at scale 0.
      bool open = w && w->transform()->localScale == Vector3(1);
      EXPECT_EQ(open, c.window == name) << name;
      if (open) {
        EXPECT_EQ(w->parent(), GameObject::Find("Canvas"));
      }
    }
    // Put away between cases; a window left at scale 1 would count as open in the next one.
    if (GameObject* w = GameObject::Find("DownloadUI")) w->SetActive(false);
    if (GameObject* w = GameObject::Find("PlayVideoUnlock")) w->SetActive(false);
  }
  auto unlocks = Calls("OpenVideoUnlock");
  // The missing package must not reach the video hook, so the three cases together leave a single
  // call.
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0].arg, "marble_mint");
  // Both indexes just outside the catalog are refused, not looked up.
  EXPECT_FALSE(game->OnSlimeWillChange(-1));
  EXPECT_FALSE(game->OnSlimeWillChange(int(game->dataArray.size())));
}

TEST_F(GameStartTest, DialogsOpenedForTheWheelGetTheirSlimeAndTheirCloseButtonHidesThem) {
  // As in the app: the download window closes through the window manager, whose
  // stacks do not hold the play scene's dialogs.
  DownLoadWindow::closePopUp = [] { WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance); };
  DialogOpener opener;
  PlayHooks::Instance().SetVideoUnlockOpener(&opener);
  Open(true);
  struct Case {
    std::string id, window, close;
  };
  for (const Case& c : {Case{"cotton_candy", "DownloadUI", "bgImage/close"},
                        Case{"marble_mint", "PlayVideoUnlock", "Panel/CloseButton"}}) {
    SCOPED_TRACE(c.window);
    // The second round shows that a closed window can be opened again and is once more given its
    // slime.
    for (int round = 0; round < 2; ++round) {
      EXPECT_FALSE(game->OnSlimeWillChange(IndexOf(c.id)));
      GameObject* w = GameObject::Find(c.window);
      ASSERT_TRUE(w);
      EXPECT_EQ(w->transform()->localScale, Vector3(1));
      // The download window gets its slime without the opener; the video dialog's slime is checked
      // after the loop, through the opener.
      if (c.window == "DownloadUI") {
        auto* download = w->GetComponentInChildren<DownLoadWindow>(true);
        ASSERT_TRUE(download && download->slimeData);
        EXPECT_EQ(download->slimeData->metaId, c.id);
      }
      Frame();
      Tap(CentreOf(w->FindChild(c.close)));
      // Closing parks the window far outside the canvas at scale 0 and keeps the object.
      EXPECT_EQ(w->transform()->localPosition, Vector3(9999, 9999, 0));
      EXPECT_EQ(w->transform()->localScale, Vector3(0));
      EXPECT_FALSE(w->pendingDestroy());
    }
  }
  ASSERT_TRUE(opener.dialog);
  ASSERT_TRUE(opener.dialog->slimeData);
  EXPECT_EQ(opener.dialog->slimeData->metaId, "marble_mint");
  EXPECT_FALSE(WindowManagerV2::GetTopView(WindowManagerV2::PopUpWindowDistance));
  DownLoadWindow::closePopUp = nullptr;
}

TEST_F(GameStartTest, AnUnlockFinishedInsideTheSceneSwitchesTheLabAsAWheelTapWould) {
  DialogOpener opener;
  PlayHooks::Instance().SetVideoUnlockOpener(&opener);
  // marble_mint (built in) and cookie_crunch (downloadable) are both locked behind a video.
  Open(true, "mixstar");
  const int builtIn = IndexOf("marble_mint");
  game->OnShowMoreButtonClick();
  engine().RunFor(0.35);
  // SelectIndex returns true although the lock check refuses the slime, so its result does not
  // tell whether the lab switched. The next line checks that it did not.
  ASSERT_TRUE(wheel->SelectIndex(builtIn));
  EXPECT_EQ(controller->metaId, "mixstar");
  ASSERT_TRUE(opener.dialog);
  GameObject* dialog = opener.dialog->gameObject();
  EXPECT_EQ(dialog->transform()->localScale, Vector3(1));

  // Unlocks the record without telling the scene. The lab changes only when the dialog's
  // OpenUnlockedSlime follows its route.
  game->dataArray[size_t(builtIn)].UnlockSlime();
  PlayHooks::Instance().ClearRecorded();
  opener.dialog->OpenUnlockedSlime();
  EXPECT_EQ(dialog->transform()->localScale, Vector3(0)) << "the dialog is parked";
  EXPECT_EQ(controller->slimeIndex, builtIn);
  EXPECT_EQ(controller->metaId, "marble_mint");
  // The cell of the slime is the marked one, and it gets centred.
  RectTransform* cell = nullptr;
  // The mark must be on exactly those cells that carry the slime's index. The first of them is
  // kept for the angle check.
  for (auto& c : wheel->Cells) {
    bool mine = LoopCircleGridsCounterClockwise::CellOf(c.get())->cellIndex == builtIn;
    if (mine && !cell) cell = c.get();
    EXPECT_EQ(c->gameObject()->FindChild("Content/Selected")->activeSelf(), mine);
  }
  ASSERT_TRUE(cell);
  engine().RunFor(0.6);
  // The target is the third slot, two steps on from the start angle. Both sides are clamped, so
  // angles a full turn apart compare as equal.
  EXPECT_NEAR(wheel->ClampAngle(LoopCircleGridsCounterClockwise::CellAngle(cell)),
              wheel->ClampAngle(wheel->StartAngle + 2 * wheel->AngleStep.z), 1e-3);
  auto started = Calls("LogEvent");
  ASSERT_FALSE(started.empty());
  // The last event is the one that matters; others may be logged before it.
  EXPECT_EQ(started.back().arg, "StartPlaySlime");
  EXPECT_EQ(started.back().parameters.at("where"), "turntable");
  // Nothing went through the window manager: no game view, no pop-up.
  EXPECT_EQ(WindowManagerV2::GetViewIndex("GameView", WindowManagerV2::NormalWindowDistance), -1);
  EXPECT_FALSE(WindowManagerV2::GetTopView(WindowManagerV2::PopUpWindowDistance));

  // Unlocked but without its package: the download window opens inside the scene.
  const int downloadable = IndexOf("cookie_crunch");
  // The refusal also hands the dialog this second slime and a new route, which the call to
  // OpenUnlockedSlime below depends on.
  EXPECT_FALSE(game->OnSlimeWillChange(downloadable));
  game->dataArray[size_t(downloadable)].UnlockSlime();
  opener.dialog->OpenUnlockedSlime();
  // The unlock alone does not switch the lab, since the package is not on the device.
  EXPECT_EQ(controller->metaId, "marble_mint");
  GameObject* download = GameObject::Find("DownloadUI");
  ASSERT_TRUE(download);
  EXPECT_EQ(download->parent(), GameObject::Find("Canvas"));
  EXPECT_EQ(download->transform()->localScale, Vector3(1));
  auto* window = download->GetComponent<DownLoadWindow>();
  ASSERT_TRUE(window && window->slimeData);
  EXPECT_EQ(window->slimeData->metaId, "cookie_crunch");
  // The download window must have been given a route too, not just its slime.
  EXPECT_FALSE(window->route.empty());
}

TEST_F(GameStartTest, AVideoLockedSlimeOnTheWheelKeepsTheCurrentSlime) {
  // Start one before the locked slime, so it stands in the fourth slot.
  Open(true, "mixstar");
  int locked = IndexOf("marble_mint");
  // Guards the set-up: the test needs the two slimes side by side in the catalog, or the tapped
  // slot would hold another one.
  ASSERT_EQ(locked, IndexOf("mixstar") + 1);
  game->OnShowMoreButtonClick();
  engine().RunFor(0.35);
  // Kept from before the tap, to look at the mark of the slime that was current.
  RectTransform* third = wheel->Cells[2].get();
  ASSERT_EQ(LoopCircleGridsCounterClockwise::CellOf(wheel->Cells[3].get())->cellIndex, locked);
  PlayHooks::Instance().ClearRecorded();

  TapSlot(3);
  // Still -1, because no switch has gone through since the scene opened; the start slime is in
  // startIndex.
  EXPECT_EQ(controller->slimeIndex, -1);
  EXPECT_EQ(controller->metaId, "mixstar");
  auto unlocks = Calls("OpenVideoUnlock");
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0].arg, "marble_mint");
  GameObject* dialog = GameObject::Find("PlayVideoUnlock");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->parent(), GameObject::Find("Canvas"));
  // A refused slime must not be counted as a play.
  EXPECT_TRUE(Calls("StartPlay").empty());
  // The same tap has already cleared the mark of the slime shown before.
  EXPECT_FALSE(third->gameObject()->FindChild("Content/Selected")->activeSelf());
}

TEST_F(GameStartTest, AnUnlockedSlimeOnTheWheelIsSwitchedTo) {
  Open(true, "cloud_cream");
  game->OnShowMoreButtonClick();
  engine().RunFor(0.35);
  RectTransform* fourth = wheel->Cells[3].get();
  // Read before the tap, because the wheel turns afterwards; the pointer to the cell itself stays
  // good for the checks that follow.
  int next = LoopCircleGridsCounterClockwise::CellOf(fourth)->cellIndex;
  ASSERT_EQ(next, IndexOf("galaxy_glitter"));
  TapSlot(3);
  EXPECT_EQ(controller->slimeIndex, next);
  EXPECT_EQ(controller->metaId, "galaxy_glitter");
  EXPECT_TRUE(fourth->gameObject()->FindChild("Content/Selected")->activeSelf());
  engine().RunFor(0.5);
  // Centred: the chosen slime now stands in the third slot.
  float a = wheel->ClampAngle(LoopCircleGridsCounterClockwise::CellAngle(fourth));
  EXPECT_NEAR(a, wheel->ClampAngle(wheel->StartAngle + 2 * wheel->AngleStep.z), 1e-3);
}

TEST_F(GameStartTest, BackLoadsTheMainSceneAndReportsThePlay) {
  Open(false, "galaxy_glitter");
  // Drops what was recorded while the scene opened, so the counts below cover the back tap alone.
  PlayHooks::Instance().ClearRecorded();
  Tap(CentreOf(GameObject::Find("PopBackButton")));
  auto events = Calls("LogEvent");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].arg, "ClickQuit");
  EXPECT_EQ(events[0].parameters, (std::map<std::string, std::string>{{"slimeID", "galaxy_glitter"}}));
  EXPECT_EQ(events[1].arg, "EndPlaySlime");
  EXPECT_EQ(events[1].parameters.at("slimeID"), "galaxy_glitter");
  // The time is sent as text. It depends on how long the test ran, so only its bounds are checked.
  double seconds = std::stod(events[1].parameters.at("time"));
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 3600);
  auto starts = Calls("StartPlay");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].arg, "1");
  // The play scene is gone after the tap, so the checks from here on ask the world and avoid the
  // fixture's pointers.
  EXPECT_EQ(engine().world().activeSceneName(), "Main");
  EXPECT_FALSE(GameStart::Instance());
  EXPECT_FALSE(GameObject::Find("PopBackButton"));
}

}  // namespace
