/*
 * Turns a list of records into clickable cells and carries the scroll place from one grid to the
 * next. Populate copies the records into dataArray and builds cell i from record i; the click
 * listeners and Refreash later rely on that shared index. Preview, badge and name are filled in as
 * each cell is built, and a click hands a copy of its record to the home page. The static
 * scrollPos outlives the grid: Start reads it, while clicks and RememberScrollPlace write it.
 */
#include "shell/PopulateGrid.h"

#include <algorithm>
#include <cctype>

#include "content/AsyncImageDownload.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"
#include "engine/util/Settings.h"
#include "shell/HomePageController.h"

engine::Vector3 PopulateGrid::scrollPos{0, 0, 0};

namespace {

std::shared_ptr<engine::Sprite> BuiltIn(const std::string& path) {
  return engine::Engine::Get().resources().Load<engine::Sprite>(path);
}

// Long names step the font down (to 60% at most) until they fit their one line.
void FitOneLine(engine::Text* text) {
  auto* rt = engine::RectTransform::Of(text->gameObject());
  const float width = rt ? rt->rect().width : 0;
  // Written as a negation so that a NaN width also leaves the font alone, as a missing or empty
  // rectangle does.
  if (!(width > 0)) return;
  // Integer arithmetic sets the floor: size 24 gives 24 * 3 / 5 = 14, and max keeps size 1 from
  // giving 0. A name still too wide at the floor stays at that size.
  const int smallest = std::max(1, text->fontSize * 3 / 5);
  while (text->fontSize > smallest && text->preferredWidth() > width) --text->fontSize;
}

}  // namespace

void PopulateGrid::Start() {
  IsIpad = IsTabletDevice();
  if (IsIpad) {
    if (auto* grid = GetComponent<engine::GridLayoutGroup>()) {
      grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
      grid->constraintCount = 3;
    }
    transform()->localScale = engine::Vector3(0.7f, 0.7f, 1);
  }
  // Placed by the layout first (a window made this frame, after a scene change, has
  // not been laid out yet), so that a move of the local position is a move of the
  // rectangle by exactly as much.
  if (engine::UiSystem* ui = engine::UiSystem::TryGet()) ui->Layout();
  if (auto* rt = GetComponent<engine::RectTransform>()) rt->SyncTransform();
  transform()->localPosition = scrollPos;
}

void PopulateGrid::RememberScrollPlace() { scrollPos = transform()->localPosition; }

void PopulateGrid::Populate(const std::vector<SlimeData>& slimes) {
  dataArray = slimes;
  // Loops over a copy of the child list, because destroying children may change the original.
  for (engine::GameObject* child : std::vector<engine::GameObject*>(gameObject()->children()))
    gameObject()->world()->Destroy(child);
  if (!cellTemplate) {
    engine::Log::Error("PopulateGrid: no cell template on " + gameObject()->path());
    return;
  }
  for (size_t i = 0; i < dataArray.size(); ++i) {
    const SlimeData& record = dataArray[i];
    engine::GameObject* cell = engine::Instantiate(cellTemplate, gameObject());
    if (!cell) {
      engine::Log::Error("PopulateGrid: the cell template cannot be created");
      return;
    }
    cell->SetName("Cell" + std::to_string(i));
    if (engine::GameObject* image = cell->FindChild("Cell/Image"))
      SetPreview(image->GetComponent<engine::UiImage>(), record);
    if (engine::GameObject* tag = cell->FindChild("Cell/TagView")) SetBadge(tag->GetComponent<engine::UiImage>(), record);
    if (auto* name = cell->GetComponentInChildren<engine::Text>(true)) {
      name->text = record.displayName;
      if (!name->wordWrap) FitOneLine(name);
    }
    if (auto* button = cell->GetComponentInChildren<engine::Button>(true)) {
      // The listener holds Refs and an index instead of raw pointers, so a click that arrives
      // after the grid or the cell is destroyed finds null and does nothing.
      engine::Ref<PopulateGrid> self(this);
      engine::Ref<engine::GameObject> cellRef(cell);
      button->onClick.AddListener([self, cellRef, i] {
        if (PopulateGrid* grid = self.get()) grid->OnCellClicked(cellRef, i);
      });
    }
  }
}

// The index was bound when the cell was built, so it is checked against the current records: a
// click from cell 7 is dropped once dataArray holds only 5.
void PopulateGrid::OnCellClicked(const engine::Ref<engine::GameObject>& cellRef, size_t index) {
  engine::GameObject* cell = cellRef.get();
  if (!cell || index >= dataArray.size()) return;
  // Copies: the click may rebuild the grid.
  SlimeData record = dataArray[index];
  std::shared_ptr<engine::Sprite> shown;
  if (engine::GameObject* image = cell->FindChild("Cell/Image"))
    if (auto* img = image->GetComponent<engine::UiImage>()) shown = img->sprite;
  // Read before the home page reacts, since its handler may move or rebuild the grid; scrollPos
  // then gets the place where the click happened.
  engine::Vector3 position = transform()->localPosition;
  if (HomePageController* home = gameObject()->GetComponentInParent<HomePageController>())
    home->onCellClick(record, shown);
  else if (HomePageController* instance = HomePageController::Instance())
    instance->onCellClick(record, shown);
  else
    engine::Log::Warning("PopulateGrid: no home page to open " + record.metaId);
  scrollPos = position;
}

void PopulateGrid::Refreash() {
  std::vector<engine::GameObject*> cells = Cells();
  for (size_t i = 0; i < cells.size() && i < dataArray.size(); ++i)
    if (engine::GameObject* tag = cells[i]->FindChild("Cell/TagView"))
      SetBadge(tag->GetComponent<engine::UiImage>(), dataArray[i]);
}

// Cells marked for destruction can still be among the children. Right after a second Populate the
// old ones would come first and shift the numbering, so they are left out to keep cell i matched
// with dataArray[i].
std::vector<engine::GameObject*> PopulateGrid::Cells() const {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* child : gameObject()->children())
    if (!child->pendingDestroy()) out.push_back(child);
  return out;
}

void PopulateGrid::SetPreview(engine::UiImage* image, const SlimeData& record) {
  if (!image) return;
  // A built-in picture wins even when the record has a previewURL, so no download is started for
  // it.
  if (auto builtIn = BuiltIn("preview/" + record.metaId)) {
    image->sprite = builtIn;
    return;
  }
  if (!record.previewURL || record.previewURL->empty()) {
    image->sprite = BuiltIn("UI/placeholder");
    return;
  }
  AsyncImageDownload::Instance()->SetAsyncImage(*record.previewURL, image);
}

// The lock is tested first: a locked record shows the ads icon even if its resources are already
// on the device.
std::shared_ptr<engine::Sprite> PopulateGrid::BadgeSprite(const SlimeData& record) {
  if (!record.IsSlimeUnlocked()) return BuiltIn("UI/iconAds");
  if (record.IsResourceExsited()) return nullptr;
  return BuiltIn("UI/icondownload");
}

void PopulateGrid::SetBadge(engine::UiImage* tag, const SlimeData& record) {
  if (!tag) return;
  tag->sprite = BadgeSprite(record);
  // Both colours are set each time because Refreash reuses the image: one made transparent earlier
  // must turn opaque again when a badge returns.
  tag->color = tag->sprite ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0};
}

bool PopulateGrid::IsTabletModel(const std::string& model) {
  // Narrows [begin, end) from both sides; a model of nothing but spaces ends with begin == end and
  // gives an empty string. The unsigned char casts matter because isspace is undefined for
  // negative values.
  size_t begin = 0, end = model.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(model[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(model[end - 1]))) --end;
  std::string lower = model.substr(begin, end - begin);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // Searching backwards from position 0 can match only at the start: " iPad8,1" passes, "my ipad"
  // does not.
  return lower.rfind("ipad", 0) == 0;
}

bool PopulateGrid::IsTabletDevice() {
  return IsTabletModel(engine::Engine::Get().settings().GetString("device.model", "desktop"));
}

void PopulateGrid::Register(engine::ComponentRegistry& registry) {
  registry.Register<PopulateGrid>("PopulateGrid").Field("cellTemplate", &PopulateGrid::cellTemplate);
}
