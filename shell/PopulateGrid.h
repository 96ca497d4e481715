#pragma once
// The home page's grid of catalog cells, on the scroll view's content object (next to
// its GridLayoutGroup). Each cell is an instance of `cellTemplate` with:
//   "Cell/Image"   the slime's preview picture,
//   "Cell/TagView" the lock badge,
//   the first Text found in the cell: the slime's name (a one-line name that is too
//     long for its rectangle is set in a smaller font, down to 60% of the layout's),
//   a Button covering the cell.
// A click on a cell calls onCellClick of the HomePageController above the grid with
// the record and the picture the preview shows at that moment, then remembers the
// grid's local position in `scrollPos`, which a grid created later (the home page
// opened again) starts at; so does RememberScrollPlace (the home page left for the play
// scene). Main thread only.

#include <memory>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/resources/Template.h"

namespace engine {
class Sprite;
class UiImage;
}  // namespace engine

class PopulateGrid : public engine::Component {
 public:
  // Set in the layout.
  std::shared_ptr<engine::Template> cellTemplate;
  // The records shown, in grid order.
  std::vector<SlimeData> dataArray;
  // The device is a tablet (see IsTabletModel); set when the grid starts.
  bool IsIpad = false;

  // The grid's local position at the last cell click, for the whole process.
  static engine::Vector3 scrollPos;

  void Start() override;

  // Replaces the cells with one per record of `slimes`, in order.
  void Populate(const std::vector<SlimeData>& slimes);
  // Keeps the grid's current local position in scrollPos.
  void RememberScrollPlace();
  // Sets the badge of cell i from dataArray[i] again (nothing else changes), so that
  // badges follow unlocks and downloads.
  void Refreash();

  // The cells currently under the grid, in order.
  std::vector<engine::GameObject*> Cells() const;

  // Preview of a record: the built-in sprite "preview/<metaId>"; else "UI/placeholder"
  // when previewURL is none or empty; else the picture of previewURL, loaded
  // asynchronously (the placeholder shows until it is there). A null image is ignored.
  static void SetPreview(engine::UiImage* image, const SlimeData& record);
  // Badge of a record: "UI/iconAds" while locked behind a video; no picture and fully
  // transparent when its resources are on the device; else "UI/icondownload".
  static void SetBadge(engine::UiImage* tag, const SlimeData& record);
  // The sprite of a badge or preview rule, or null for "no badge".
  static std::shared_ptr<engine::Sprite> BadgeSprite(const SlimeData& record);
  // The device model (setting "device.model", default "desktop") lower-cased and
  // trimmed begins with "ipad".
  static bool IsTabletModel(const std::string& model);
  static bool IsTabletDevice();

  static void Register(engine::ComponentRegistry& registry);

 private:
  void OnCellClicked(const engine::Ref<engine::GameObject>& cell, size_t index);
};
