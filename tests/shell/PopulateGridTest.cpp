// The catalog grid on its own: cells from the template, the preview and badge rules,
// re-badging without rebuilding, and what a click hands on.

#include "shell/PopulateGrid.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/shell/HomeFixture.h"

namespace {

using engine::GameObject;
using hometest::SpriteOf;

// Puts a bare grid on a canvas, with no home page around it, so a test sees what the grid does
// alone.
class PopulateGridTest : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* rt = engine::RectTransform::Create("Grid", canvas);
    grid_ = rt->gameObject()->AddComponent<PopulateGrid>();
    grid_->cellTemplate = engine::Engine::Get().resources().Load<engine::Template>("Prefabs/View/Cells/SlimeCell");
    // A fatal failure during set-up keeps the test body from running, so the tests can use the
    // template without checking it.
    ASSERT_NE(grid_->cellTemplate, nullptr);
  }
  // The type, the download address and the preview address are independent of each other, so a
  // test can vary one rule at a time. No type at all is a case of its own, different from an
  // unknown type.
  static SlimeData Record(const std::string& id, std::optional<std::string> type, bool download = false,
                          std::optional<std::string> previewUrl = std::nullopt) {
    SlimeData r;
    r.metaId = id;
    r.displayName = "Name " + id;
    r.type = std::move(type);
    if (download) r.resourceURL = "http://127.0.0.1:9/content/packages/" + id + ".zip";
    r.previewURL = std::move(previewUrl);
    return r;
  }
  // The path must name a child that carries a UiImage, since both results are used directly.
  engine::UiImage* Image(GameObject* cell, const char* path) {
    return cell->FindChild(path)->GetComponent<engine::UiImage>();
  }

  PopulateGrid* grid_ = nullptr;
};

TEST_F(PopulateGridTest, PreviewRule) {
  struct Case {
    SlimeData record;
    std::string shown;
  };
  // The built-in preview for the id wins even when the record has a preview address, as the first
  // row shows. An empty address counts the same as none.
  const Case cases[] = {
      {Record("cloud_cream", "Free", false, "http://127.0.0.1:9/x.png"), "preview/cloud_cream"},
      {Record("nothing_built_in", "Free"), "UI/placeholder"},
      {Record("nothing_built_in", "Free", false, ""), "UI/placeholder"},
      // Until the picture is there the placeholder shows.
      {Record("nothing_built_in", "Free", true, "http://127.0.0.1:9/content/previews/x.png"), "UI/placeholder"},
      // An id that would leave the preview folder has no built-in preview.
      {Record("../UI/iconAds", "Free"), "UI/placeholder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.metaId);
    auto* rt = engine::RectTransform::Create("Preview", nullptr);
    // A fresh image for each row keeps a placeholder left by one row from passing the check of the
    // next.
    auto* image = rt->gameObject()->AddComponent<engine::UiImage>();
    PopulateGrid::SetPreview(image, c.record);
    EXPECT_EQ(SpriteOf(image), c.shown);
  }
  PopulateGrid::SetPreview(nullptr, Record("cloud_cream", "Free"));  // ignored
}

TEST_F(PopulateGridTest, BadgeRule) {
  // The records "have_it" and "missing" are both free with a download, so this package alone
  // decides which of them gets the download badge.
  WritePackage("have_it");
  SlimeData unlocked = Record("watched", "Video");
  unlocked.UnlockSlime();
  struct Case {
    SlimeData record;
    std::string badge;
  };
  // The ad badge comes before the download badge: "video_download" qualifies for both and shows
  // the ad. The download badge is left for free records whose package is not there yet.
  const Case cases[] = {
      {Record("free", "Free"), ""},
      {Record("vip", "VIP"), ""},
      {Record("untyped", std::nullopt), ""},
      {Record("video", "Video"), "UI/iconAds"},
      {Record("lowercase", "free"), "UI/iconAds"},  // the free types are case-sensitive
      {Record("video_download", "Video", true), "UI/iconAds"},
      {Record("missing", "Free", true), "UI/icondownload"},
      {Record("have_it", "Free", true), ""},
      {unlocked, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.metaId);
    auto* image = engine::RectTransform::Create("Tag", nullptr)->gameObject()->AddComponent<engine::UiImage>();
    // Starts at an alpha that is neither 0 nor 1, so either result proves that SetBadge wrote it.
    image->color = {1, 1, 1, 0.4f};
    PopulateGrid::SetBadge(image, c.record);
    EXPECT_EQ(SpriteOf(image), c.badge);
    EXPECT_FLOAT_EQ(image->color.a, c.badge.empty() ? 0.0f : 1.0f);
  }
}

TEST_F(PopulateGridTest, RefreashChangesOnlyTheBadgesOfTheSameCells) {
  // One cell of each kind: no badge, an ad badge and a download badge.
  std::vector<SlimeData> records = {Record("cloud_cream", "Free"), Record("marble_mint", "Video"),
                                    Record("cotton_candy", "Free", true)};
  grid_->Populate(records);
  Frame();
  std::vector<GameObject*> cells = grid_->Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[1]->GetComponentInChildren<engine::Text>(true)->text, "Name marble_mint");
  auto otherPicture = engine::UiImage::LoadSprite("preview/galaxy_glitter");
  // A picture that does not belong to this record serves as a marker: if Refreash set the preview
  // again, the marker would be lost.
  Image(cells[1], "Cell/Image")->sprite = otherPicture;

  // Unlocking removes the reason for the ad badge on the second cell, and the written package the
  // reason for the download badge on the third.
  records[1].UnlockSlime();
  WritePackage("cotton_candy");
  grid_->Refreash();
  // Comparing the pointers shows that the cells are the same objects and were not rebuilt.
  EXPECT_EQ(grid_->Cells(), cells);
  EXPECT_EQ(SpriteOf(Image(cells[1], "Cell/TagView")), "");
  EXPECT_EQ(SpriteOf(Image(cells[2], "Cell/TagView")), "");
  EXPECT_EQ(Image(cells[1], "Cell/Image")->sprite, otherPicture);
}

TEST_F(PopulateGridTest, PopulateReplacesEveryCell) {
  grid_->Populate({Record("a", "Free"), Record("b", "Free"), Record("c", "Free")});
  Frame();
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  engine::Ref<GameObject> old = grid_->Cells()[0];
  grid_->Populate({Record("d", "Video")});
  // The list of cells is already the new one here, before a frame has run. The old objects are
  // checked after the next frame.
  ASSERT_EQ(grid_->Cells().size(), 1u);
  EXPECT_EQ(grid_->dataArray.size(), 1u);
  EXPECT_EQ(grid_->Cells()[0]->GetComponentInChildren<engine::Text>(true)->text, "Name d");
  Frame();
  EXPECT_FALSE(old);
  EXPECT_EQ(grid_->gameObject()->childCount(), 1);
}

TEST_F(PopulateGridTest, ClickWithoutAHomePageOnlyRemembersTheScrollPlace) {
  grid_->Populate({Record("cloud_cream", "Free")});
  Frame();
  // An offset away from the origin, so the remembered place cannot be mistaken for a position
  // never set.
  grid_->transform()->localPosition = {0, 240, 0};
  engine::LogCapture cap;
  grid_->Cells()[0]->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(hometest::Logged(cap, engine::LogLevel::Warning, "no home page to open cloud_cream"));
  // The scroll place is a static member, so it outlives the grid that stored it.
  EXPECT_EQ(PopulateGrid::scrollPos, engine::Vector3(0, 240, 0));
  EXPECT_EQ(WindowManagerV2::GetTopView(WindowManagerV2::NormalWindowDistance), nullptr);
}

TEST_F(PopulateGridTest, LongNamesGetASmallerFontToFitTheirLine) {
  SlimeData shortName = Record("a", "Free"), longName = Record("b", "Free"), endless = Record("c", "Free");
  shortName.displayName = "Jelly";
  longName.displayName = "Blue Raspberry Jelly";
  // Eighty wide letters cannot fit the line even at the smallest size allowed, which forces the
  // lower limit.
  endless.displayName = std::string(80, 'W');
  grid_->Populate({shortName, longName, endless});
  std::vector<engine::Text*> names;
  // No frame runs between Populate and this lookup, so the font sizes must already be fitted when
  // Populate returns.
  for (GameObject* cell : grid_->Cells()) names.push_back(cell->GetComponentInChildren<engine::Text>(true));
  ASSERT_EQ(names.size(), 3u);
  // The size the cell layout gives its name.
  GameObject* plain = engine::Instantiate(grid_->cellTemplate, nullptr);
  ASSERT_NE(plain, nullptr);
  // Read from an untouched copy of the cell, so the checks hold when the layout's font size is
  // changed.
  const int layoutSize = plain->GetComponentInChildren<engine::Text>(true)->fontSize;
  EXPECT_EQ(names[0]->fontSize, layoutSize);
  EXPECT_LT(names[1]->fontSize, layoutSize);
  EXPECT_LE(names[1]->preferredWidth(), engine::RectTransform::Of(names[1]->gameObject())->rect().width);
  // A name that never fits stops at 60% of the layout's size.
  EXPECT_EQ(names[2]->fontSize, layoutSize * 3 / 5);
}

TEST_F(PopulateGridTest, GridWithoutCellTemplateSaysSo) {
  // Takes away the template that set-up loaded. Populate then has to log an error and make no
  // cells.
  grid_->cellTemplate = nullptr;
  engine::LogCapture cap;
  grid_->Populate({Record("a", "Free")});
  EXPECT_TRUE(grid_->Cells().empty());
  EXPECT_TRUE(hometest::Logged(cap, engine::LogLevel::Error, "no cell template"));
}

}  // namespace
