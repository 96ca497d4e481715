// The home page: the catalog grid's cells, the cell click decision, opening slimes and
// the mini games, badges that follow unlocks, and the remembered scroll place.

#include "shell/HomePageController.h"

#include <gtest/gtest.h>

#include "content/DownLoadWindow.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Settings.h"
#include "play/PlayHooks.h"
#include "play/SlimeContainer.h"
#include "shell/GameViewController.h"
#include "shell/PlayVideoUnlockWindow.h"
#include "tests/shell/HomeFixture.h"

namespace {

using engine::GameObject;

// Drives the home page through its real windows: a test leaves or replaces the stored catalog,
// opens "MainUI", acts on a cell, then checks the top view of the normal and pop-up windows, the
// recorded hook calls and the logged events. Cells are addressed by their index in
// DefaultCatalog() and looked up again on each call, so the helpers need the home page to be open.
// The catalog must be written before ShowHome(). Input goes in either straight through a button's
// onClick or as touches and mouse state, followed by a frame.
class HomePageTest : public hometest::HomeTest {
 protected:
  GameObject* ShowHome() {
    GameObject* home = WindowManagerV2::ShowView("MainUI");
    EXPECT_NE(home, nullptr);
    Frame();
    return home;
  }
  PopulateGrid* Grid() {
    GameObject* home = WindowManagerV2::GetView("MainUI", WindowManagerV2::NormalWindowDistance);
    return home ? home->GetComponentInChildren<PopulateGrid>(true) : nullptr;
  }
  // The cell of entry `entry` of DefaultCatalog().
  GameObject* Cell(int entry) {
    // Gives null when the home page is not in the normal window, for example after
    // CloseAllViews().
    PopulateGrid* grid = Grid();
    if (!grid) return nullptr;
    // An entry index is not a cell index, because built-in records can stand between the stored
    // ones. The lookup goes by metaId and takes the first match, so kMix yields the built-in "star
    // slime" and not the stored "Star Box". It relies on Cells() and dataArray having the same
    // order.
    int i = PositionOf(grid->dataArray, IdOf(entry));
    std::vector<GameObject*> cells = grid->Cells();
    EXPECT_GE(i, 0) << IdOf(entry);
    return i >= 0 && i < int(cells.size()) ? cells[size_t(i)] : nullptr;
  }
  // Dereferences the cell unchecked, as Preview() and Click() do, so the record must be in an open
  // grid.
  engine::UiImage* Badge(int i) { return Cell(i)->FindChild("Cell/TagView")->GetComponent<engine::UiImage>(); }
  engine::UiImage* Preview(int i) { return Cell(i)->FindChild("Cell/Image")->GetComponent<engine::UiImage>(); }
  // Calls the button's handler directly, with no pointer or hit testing involved;
  // ARealTapOnACellOpensIt covers that route.
  void Click(int i) {
    Cell(i)->GetComponent<engine::Button>()->onClick.Invoke();
    Frame();
  }
  // Holds one touch state for one frame. A tap takes two calls at the same point, Began and then
  // Ended.
  void Touch(engine::TouchPhase phase, engine::Vector2 at) {
    engine::Touch t;
    t.phase = phase;
    t.position = at;
    engine().input().SetTouches({t});
    Frame();
  }
};

TEST_F(HomePageTest, GridShowsEveryRecordWithItsNamePreviewAndBadge) {
  ShowHome();
  EXPECT_EQ(engine().settings().GetInt("app.target_frame_rate"), 60);
  ASSERT_NE(Grid(), nullptr);
  ASSERT_EQ(Grid()->Cells().size(), Grid()->dataArray.size());
  // At least kCount (8) and not exactly, since built-in records add cells of their own.
  ASSERT_GE(Grid()->Cells().size(), size_t(kCount));
  struct Case {
    int index;
    std::string name, preview, badge;
  };
  const Case cases[] = {
      {kFree, "Cloud Cream", "preview/cloud_cream", ""},
      {kLocked, "Mint Marble", "preview/marble_mint", "UI/iconAds"},
      {kDownload, "Cotton Candy", "UI/placeholder", "UI/icondownload"},
      // Locked comes before missing resources.
      {kLockedDownload, "Lemon Fizz", "UI/placeholder", "UI/iconAds"},
      {kNoPreview, "Plain Jelly", "UI/placeholder", ""},
      // The built-in star slime of the same id comes first in the catalog.
      {kMix, "star slime", "preview/mixstar", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cell(c.index)->GetComponentInChildren<engine::Text>(true)->text, c.name);
    EXPECT_EQ(hometest::SpriteOf(Preview(c.index)), c.preview);
    EXPECT_EQ(hometest::SpriteOf(Badge(c.index)), c.badge);
    // A cell without a badge must have both no sprite and alpha 0; a cell with one is fully
    // opaque.
    EXPECT_FLOAT_EQ(Badge(c.index)->color.a, c.badge.empty() ? 0.0f : 1.0f);
  }
  // The stored record of that id keeps a cell of its own, further down.
  int stored = -1;
  // Runs on without a break, so it ends at the last record of that id, while PositionOf() returns
  // the first. The strict comparison below therefore fails if the stored record was merged into
  // the built-in one: both positions would be equal.
  for (size_t i = 0; i < Grid()->dataArray.size(); ++i)
    if (Grid()->dataArray[i].metaId == IdOf(kMix)) stored = int(i);
  ASSERT_GT(stored, PositionOf(Grid()->dataArray, IdOf(kMix)));
  EXPECT_EQ(Grid()->Cells()[size_t(stored)]->GetComponentInChildren<engine::Text>(true)->text, "Star Box");
}

TEST_F(HomePageTest, LockedCellOpensTheVideoUnlockPopUpForItsRecord) {
  ShowHome();
  Click(kLocked);
  EXPECT_EQ(TopName(WindowManagerV2::PopUpWindowDistance), "PlayVideoUnlock");
  GameObject* popUp = WindowManagerV2::GetView("PlayVideoUnlock", WindowManagerV2::PopUpWindowDistance);
  auto* dialog = popUp->GetComponentInChildren<PlayVideoUnlockWindow>(true);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->slimeData);
  EXPECT_EQ(dialog->slimeData->metaId, "marble_mint");
  EXPECT_EQ(dialog->nameLabel->text, "Mint Marble");
  // No mediation runs here: no video is ready.
  EXPECT_EQ(dialog->titleLabel->text, PlayVideoUnlockWindow::kUnavailableTitle);
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "MainUI");
  EXPECT_TRUE(Events("StartPlaySlime").empty());

  // Locked and not downloaded: the video comes first.
  WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance);
  // The first dialog had to be closed before this click, or it would satisfy the check below by
  // itself.
  Click(kLockedDownload);
  EXPECT_EQ(TopName(WindowManagerV2::PopUpWindowDistance), "PlayVideoUnlock");
}

TEST_F(HomePageTest, MissingDownloadOpensTheDownloadPopUpWithTheCellsCurrentPicture) {
  ShowHome();
  // Whatever the cell shows at the click goes along (say, a preview that has loaded).
  auto shown = engine::UiImage::LoadSprite("preview/neon_lime");
  // Without this the cell shows "UI/placeholder", and the test could not tell the cell's current
  // sprite from a default one.
  Preview(kDownload)->sprite = shown;
  Click(kDownload);
  EXPECT_EQ(TopName(WindowManagerV2::PopUpWindowDistance), "DownloadUI");
  auto* window = WindowManagerV2::GetView("DownloadUI", WindowManagerV2::PopUpWindowDistance)
                     ->GetComponentInChildren<DownLoadWindow>(true);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->slimeData);
  EXPECT_EQ(window->slimeData->metaId, "cotton_candy");
  // Compares the sprite handle itself, so the window must hold the very sprite taken from the
  // cell.
  EXPECT_EQ(window->succSprite, shown);
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "MainUI");
  EXPECT_TRUE(Events("StartPlaySlime").empty());
}

TEST_F(HomePageTest, FreeBuiltInSlimeOpensTheGameViewAtOnce) {
  ShowHome();
  Click(kFree);
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "GameView");
  auto* game = WindowManagerV2::GetView("GameView", WindowManagerV2::NormalWindowDistance)
                   ->GetComponent<GameViewController>();
  ASSERT_TRUE(game->m_currentModel);
  EXPECT_EQ(game->m_currentModel->metaId, "cloud_cream");
  EXPECT_EQ(engine::PlayerPrefs::Current().GetString("CurrentMetaId"), "cloud_cream");
  EXPECT_TRUE(Recorded("StartPlay", "0"));
  auto events = Events("StartPlaySlime");
  ASSERT_EQ(events.size(), 1u);
  // Compares the whole map, so an additional parameter fails the test as well as a missing one.
  EXPECT_EQ(events[0].parameters, (std::map<std::string, std::string>{{"where", "list"}, {"slimeID", "cloud_cream"}}));
  Frame();
  GameObject* container = GameObject::Find("SlimeContainer");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetComponentInChildren<SlimeContainer>(true)->m_currentModel->metaId, "cloud_cream");
}

TEST_F(HomePageTest, BubbleEntryOpensTheBubbleWrapWithoutStartPlaySlime) {
  ShowHome();
  // This record is "Free" with slimeType 0, just like cloud_cream; only its id and display name
  // set it apart.
  Click(kBubble);
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "BubbleHex");
  EXPECT_TRUE(Events("StartPlaySlime").empty());
  EXPECT_TRUE(Recorded("StartPlay", "0"));
  EXPECT_EQ(GameObject::Find("SlimeContainer"), nullptr);

  // Its back button closes it through the hook the home page installs.
  PlayHooks::Instance().CloseView(WindowManagerV2::NormalWindowDistance);
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "MainUI");
}

TEST_F(HomePageTest, AsmrEntryOpensAsANormalSlime) {
  ShowHome();
  Click(kAsmr);
  GameObject* view = WindowManagerV2::GetView("GameView", WindowManagerV2::NormalWindowDistance);
  ASSERT_NE(view, nullptr);
  auto* game = view->GetComponent<GameViewController>();
  ASSERT_TRUE(game->m_currentModel);
  // The record is stored with slimeType 2 and type "VIP". It must reach the view as Normal, with a
  // container and a start event, unlike the bubble entry.
  EXPECT_EQ(game->m_currentModel->slimeType, SlimeModelType::Normal);
  Frame();
  EXPECT_NE(GameObject::Find("SlimeContainer"), nullptr);
  ASSERT_EQ(Events("StartPlaySlime").size(), 1u);
  EXPECT_EQ(Events("StartPlaySlime")[0].parameters.at("slimeID"), "galaxy_glitter");
}

TEST_F(HomePageTest, UnlockedBadgeChangesOnlyWhenThePlayScreenAboveCloses) {
  ShowHome();
  // Kept to compare at the end: a rebuilt grid would also show the right badge, but on a different
  // cell object.
  engine::Ref<GameObject> lockedCell = Cell(kLocked);
  Click(kLocked);
  ASSERT_EQ(TopName(WindowManagerV2::PopUpWindowDistance), "PlayVideoUnlock");
  // The video was watched: the record is unlocked and the dialog closes.
  SlimeData record = *WindowManagerV2::GetView("PlayVideoUnlock", WindowManagerV2::PopUpWindowDistance)
                          ->GetComponentInChildren<PlayVideoUnlockWindow>(true)
                          ->slimeData;
  // The record was copied out of the dialog because it is used after the dialog closes. The unlock
  // is made on this copy, so the cell's badge can only follow if the unlocked state is kept
  // outside the record object.
  record.UnlockSlime();
  WindowManagerV2::CloseView(WindowManagerV2::PopUpWindowDistance);
  Frame();
  // Pop-ups live in their own window: the home page was never covered.
  EXPECT_EQ(hometest::SpriteOf(Badge(kLocked)), "UI/iconAds");

  // Starts the game directly, since the point here is covering the home page in the normal window.
  // Covering alone must not change the badge; closing the game view does.
  HomePageController::StartGame(record);
  Frame();
  ASSERT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "GameView");
  EXPECT_EQ(hometest::SpriteOf(Badge(kLocked)), "UI/iconAds");
  WindowManagerV2::GetView("GameView", WindowManagerV2::NormalWindowDistance)
      ->GetComponent<GameViewController>()
      ->OnBackButtonClick();
  Frame();
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "MainUI");
  EXPECT_EQ(Cell(kLocked), lockedCell.get()) << "the grid was rebuilt";
  EXPECT_EQ(hometest::SpriteOf(Badge(kLocked)), "");
  EXPECT_FLOAT_EQ(Badge(kLocked)->color.a, 0);
}

TEST_F(HomePageTest, BadgesFollowDownloadsAndAClickFollowsTheFilesNotTheBadge) {
  ShowHome();
  WritePackage("cotton_candy");
  GameObject* home = WindowManagerV2::GetView("MainUI", WindowManagerV2::NormalWindowDistance);
  // Calls the uncover handler by hand to refresh the badges without opening and closing a view.
  // The file named after the metaId now exists, so the download badge goes away.
  home->GetComponent<HomePageController>()->ViewIsUncovered(nullptr);
  EXPECT_EQ(hometest::SpriteOf(Badge(kDownload)), "");
  // The package went missing after the badge was set: the click still checks the files.
  std::filesystem::remove(dataDir() / "cotton_candy");
  Click(kDownload);
  EXPECT_EQ(TopName(WindowManagerV2::PopUpWindowDistance), "DownloadUI");
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "MainUI");
}

TEST_F(HomePageTest, ARealTapOnACellOpensIt) {
  // Leaves touches as the only pointer input.
  engine().input().mousePresent = false;
  ShowHome();
  Frame();
  // The tap point comes from the cell's laid-out rectangle, so the tap has to find its way to the
  // button by position.
  engine::UiRect r = Cell(kFree)->GetComponent<engine::RectTransform>()->worldRect();
  engine::Vector2 center(r.x + r.width / 2, r.y + r.height / 2);
  Touch(engine::TouchPhase::Began, center);
  Touch(engine::TouchPhase::Ended, center);
  EXPECT_EQ(TopName(WindowManagerV2::NormalWindowDistance), "GameView");
}

TEST_F(HomePageTest, HomePageReopensAtTheScrollPlaceOfTheLastClick) {
  // Enough rows to scroll.
  nlohmann::json many = nlohmann::json::array();
  // All 15 records share one id, so Cell(kFree) is the first of them, "Cloud 0".
  for (int i = 0; i < 15; ++i) many.push_back(hometest::Entry("cloud_cream", "Cloud " + std::to_string(i), "Free"));
  WriteCatalog(many);
  ShowHome();
  Frame();
  GameObject* content = Grid()->gameObject();
  content->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 180});
  Frame();
  // Read after a frame, because the scroll view may adjust the position set above, and because the
  // anchored value of 180 need not equal the local position.
  const engine::Vector3 scrolled = content->transform()->localPosition;
  Click(kFree);
  // scrollPos is static, so it outlives the page closed below; the fixture sets it back to zero
  // around each test.
  EXPECT_EQ(PopulateGrid::scrollPos, scrolled);

  WindowManagerV2::CloseAllViews(WindowManagerV2::NormalWindowDistance);
  Frame();
  ShowHome();
  Frame();
  EXPECT_NEAR(Grid()->transform()->localPosition.y, scrolled.y, 0.5f);
  EXPECT_NEAR(Grid()->transform()->localPosition.x, scrolled.x, 0.5f);
}

TEST_F(HomePageTest, TheMouseWheelScrollsTheGridByAComfortableStep) {
  nlohmann::json many = nlohmann::json::array();
  for (int i = 0; i < 30; ++i) many.push_back(hometest::Entry("cloud_cream", "Cloud " + std::to_string(i), "Free"));
  WriteCatalog(many);
  ShowHome();
  engine().RunFor(1);  // at rest
  GameObject* content = Grid()->gameObject();
  const float before = content->transform()->localPosition.y;
  // The pointer is placed over the grid's parent, the area the content scrolls in, so that the
  // wheel acts on this list.
  engine::Vector2 middle = engine::RectTransform::Of(content->parent())->worldRect().center();
  // One notch toward the user scrolls down by a good part of a cell row.
  engine().input().SetMouse(middle, false);
  engine().input().SetScroll({0, -1});
  Frame();
  // Cleared so that the notch counts for one frame only and does not add to later movement.
  engine().input().SetScroll({0, 0});
  const float oneNotch = content->transform()->localPosition.y - before;
  EXPECT_GE(oneNotch, 60);
  EXPECT_LE(oneNotch, 140);
  for (int i = 0; i < 4; ++i) {
    engine().input().SetScroll({0, -1});
    Frame();
  }
  engine().input().SetScroll({0, 0});
  Frame();
  // Five notches in total must move five times as far as one: at 100 units per notch, 500 give or
  // take 1. This needs a list long enough not to hit its end, hence the 30 records.
  EXPECT_NEAR(content->transform()->localPosition.y - before, 5 * oneNotch, 1);
}

TEST_F(HomePageTest, TabletsGetThreeSmallerColumns) {
  struct Case {
    const char* model;
    bool tablet;
  };
  // The cases fix the rule: surrounding spaces and letter case are ignored, and the model must
  // begin with "ipad". "  IPAD Pro " matches, while "my ipad" and an empty model do not.
  for (const Case c : {Case{"iPad13,4", true}, Case{"  IPAD Pro ", true}, Case{"ipad", true}, Case{"iPhone14,2", false},
                       Case{"desktop", false}, Case{"", false}, Case{"my ipad", false}})
    EXPECT_EQ(PopulateGrid::IsTabletModel(c.model), c.tablet) << c.model;

  EXPECT_FALSE(PopulateGrid::IsTabletDevice()) << "the default model is a desktop";
  // Set before the page opens, so the grid finds the tablet model when it chooses its columns and
  // scale.
  engine().settings().Set("device.model", "iPad8,1");
  ShowHome();
  PopulateGrid* grid = Grid();
  EXPECT_TRUE(grid->IsIpad);
  EXPECT_EQ(grid->GetComponent<engine::GridLayoutGroup>()->constraintCount, 3);
  EXPECT_EQ(grid->transform()->localScale, engine::Vector3(0.7f, 0.7f, 1));
}

TEST_F(HomePageTest, FirstHomePageIsTheLockFlowOfThePlayScreensWhileItLives) {
  GameObject* home = ShowHome();
  EXPECT_EQ(HomePageController::Instance(), home->GetComponent<HomePageController>());
  // Built by hand and not taken from the grid: type "Video" with no unlock made is enough to count
  // as locked.
  SlimeData missing;
  missing.metaId = "marble_mint";
  missing.type = "Video";
  PlayHooks::Instance().onCellClick(missing);
  EXPECT_EQ(TopName(WindowManagerV2::PopUpWindowDistance), "PlayVideoUnlock");
  // While a home page lives it handles the hook itself, so the call is not recorded.
  EXPECT_FALSE(Recorded("onCellClick", "marble_mint"));

  WindowManagerV2::CloseAllViews(WindowManagerV2::PopUpWindowDistance);
  WindowManagerV2::CloseAllViews(WindowManagerV2::NormalWindowDistance);
  // Lets the closed page be destroyed, which clears Instance() and withdraws its click handler.
  Frame();
  EXPECT_EQ(HomePageController::Instance(), nullptr);
  // The same call with no home page left is only recorded, which shows that the handler did not
  // outlive the page.
  PlayHooks::Instance().onCellClick(missing);
  EXPECT_TRUE(Recorded("onCellClick", "marble_mint"));
}

TEST_F(HomePageTest, UnreadableCatalogLeavesTheGridEmptyAndSaysWhy) {
  // Replaces the fixture's catalog with JSON cut off inside the array, so parsing fails.
  std::ofstream(dataDir() / "resource_v2.json") << "{\"slime\": [";
  // Must exist before ShowHome(), because the error is logged while the page opens.
  engine::LogCapture cap;
  ShowHome();
  // The page and its grid still exist; not even the built-in records get cells.
  EXPECT_TRUE(Grid()->Cells().empty());
  EXPECT_TRUE(hometest::Logged(cap, engine::LogLevel::Error, "HomePageController: the catalog cannot be read"));
}

}  // namespace
