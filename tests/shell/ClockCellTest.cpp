// A cell of the selection wheel: binding a record, its badge, and the lock check
// before a switch.

#include "shell/ClockCell.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "play/GameStart.h"
#include "play/SlimeController.h"
#include "tests/shell/HomeFixture.h"

namespace {

using engine::GameObject;
using hometest::SpriteOf;

// Each test gets a catalog parsed from the stored records, a play controller to hold the current
// index, and one cell wired by hand instead of from a prefab.
class ClockCellTest : public hometest::HomeTest {
 protected:
  // The base set-up has to come first because it writes the catalog that the play scene reads. The
  // frame after adding the components lets them start, and only then is dataArray filled.
  void SetUp() override {
    HomeTest::SetUp();
    // The play scene: its catalog and the play controller.
    GameObject* game = GameObject::Create("Game");
    controller_ = game->AddComponent<SlimeController>();
    start_ = game->AddComponent<GameStart>();
    Frame();
    // The parsed list may hold built-in entries besides the eight stored ones, so only a lower
    // bound holds.
    ASSERT_GE(start_->dataArray.size(), size_t(kCount));

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* root = engine::RectTransform::Create("Cell", canvas)->gameObject();
    cell_ = root->AddComponent<ClockCell>();
    cell_->Background = engine::RectTransform::Create("Bg", root)->gameObject()->AddComponent<engine::UiImage>();
    cell_->TagImage = engine::RectTransform::Create("Tag", root)->gameObject()->AddComponent<engine::UiImage>();
    cell_->SelectedImage = engine::RectTransform::Create("Selected", root)->gameObject();
    cell_->SelectedImage->SetActive(false);
  }
  // Catalog index and record of entry `entry` of DefaultCatalog().
  int Pos(int entry) const { return PositionOf(start_->dataArray, IdOf(entry)); }
  // The entry must be in the catalog: Pos gives -1 for an unknown id, which the cast would turn
  // into a huge index.
  const SlimeData& At(int entry) const { return start_->dataArray[size_t(Pos(entry))]; }
  bool Marked() const { return cell_->SelectedImage->activeSelf(); }

  SlimeController* controller_ = nullptr;
  GameStart* start_ = nullptr;
  ClockCell* cell_ = nullptr;
};

TEST_F(ClockCellTest, BindModelShowsPreviewBadgeAndTheMarkOfTheCurrentSlime) {
  // The current slime is a different record from the one bound next, so the mark has to stay off.
  controller_->slimeIndex = Pos(kFree);
  cell_->bindModel(At(kLocked), Pos(kLocked));
  EXPECT_EQ(cell_->cellIndex, Pos(kLocked));
  EXPECT_EQ(cell_->slimeModel.metaId, "marble_mint");
  EXPECT_EQ(SpriteOf(cell_->Background.get()), "preview/marble_mint");
  EXPECT_EQ(SpriteOf(cell_->TagImage.get()), "UI/iconAds");
  EXPECT_FALSE(Marked());

  cell_->bindModel(At(kFree), Pos(kFree));
  EXPECT_TRUE(Marked());
  EXPECT_EQ(SpriteOf(cell_->TagImage.get()), "");
  EXPECT_FLOAT_EQ(cell_->TagImage->color.a, 0);

  // Binding the same cell again must undo what the last record left: the mark goes off, and the
  // badge made transparent for the free slime is opaque again.
  cell_->bindModel(At(kDownload), Pos(kDownload));
  EXPECT_FALSE(Marked());
  EXPECT_EQ(SpriteOf(cell_->Background.get()), "UI/placeholder");
  EXPECT_EQ(SpriteOf(cell_->TagImage.get()), "UI/icondownload");
  EXPECT_EQ(cell_->TagImage->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(ClockCellTest, RefreashTagStartsFromAnOpaqueWhiteBadge) {
  // A leftover tint and a nearly invisible alpha show that the badge colour is reset, not merely
  // kept.
  cell_->TagImage->color = {0.2f, 0.3f, 0.4f, 0.1f};
  cell_->refreashTag(At(kLocked));
  EXPECT_EQ(cell_->TagImage->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(SpriteOf(cell_->TagImage.get()), "UI/iconAds");
  At(kLocked).UnlockSlime();
  cell_->refreashTag(At(kLocked));
  EXPECT_EQ(SpriteOf(cell_->TagImage.get()), "");
  EXPECT_FLOAT_EQ(cell_->TagImage->color.a, 0);
}

TEST_F(ClockCellTest, SelectingALockedSlimeChangesNothing) {
  controller_->slimeIndex = Pos(kFree);
  // One record waits for a video and the other is free but lacks its package; both must be
  // refused.
  for (int locked : {int(kLocked), int(kDownload)}) {
    SCOPED_TRACE(locked);
    cell_->bindModel(At(locked), Pos(locked));
    cell_->OnSelectChange(true);
    EXPECT_FALSE(Marked());
    EXPECT_EQ(controller_->slimeIndex, Pos(kFree));
  }
}

TEST_F(ClockCellTest, SelectingAPlayableSlimeMarksItAndTurnsTheWheel) {
  controller_->slimeIndex = Pos(kFree);
  // This entry has a null type and no resource URL, so it is neither locked nor waiting for a
  // download.
  cell_->bindModel(At(kNoPreview), Pos(kNoPreview));
  cell_->OnSelectChange(true);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(controller_->slimeIndex, Pos(kNoPreview));

  // Deselecting clears the mark alone. The index stays, so ChangeChooseState below can bring the
  // mark back without a new selection.
  cell_->OnSelectChange(false);
  EXPECT_FALSE(Marked());
  EXPECT_EQ(controller_->slimeIndex, Pos(kNoPreview));
  cell_->ChangeChooseState();
  EXPECT_TRUE(Marked());
}

}  // namespace
