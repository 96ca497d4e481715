/*
 * Lays out the bubble sheet and hands out its pictures. Awake loads both picture sets before Start
 * builds the cells, because CreateCell already draws from them through RandomImage. The same
 * function serves ResetBubble with intact pictures and HexBubble's Pop with popped ones. The name
 * given to a cell at creation ties this together: ResetBubble finds cells by it, and HexBubble
 * keys its held touches by it.
 */
#include "play/HexGrid.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "play/HexMetrics.h"
#include "play/PlayHooks.h"

void HexGrid::Awake() {
  // A negative width or height counts as 0; converted to size_t unclamped, it would ask for an
  // enormous array.
  cells.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), nullptr);
  bubbles = {"bubble01", "bubble02", "bubble03", "bubble04"};
  // HexCell recognises a popped bubble by "pressed" in the picture's name, so these names must
  // contain it and the intact ones must not.
  breakBubbles = {"bubble_pressed01", "bubble_pressed02", "bubble_pressed03", "bubble_pressed04"};
  engine::Resources& res = engine::Resources::Current();
  for (const std::string& name : bubbles) bubbleSp[name] = engine::UiImage::LoadSprite(res, "UI/bubble/" + name);
  for (const std::string& name : breakBubbles)
    breakBubbleSp[name] = engine::UiImage::LoadSprite(res, "UI/bubble/" + name);
}

void HexGrid::Start() {
  if (!cellPrefab) engine::Log::Error("HexGrid: no cell template, the sheet stays empty");
  for (int r = 0, i = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) CreateCell(c, r, i++);

  // The listeners hold a Ref and check it, so a click that arrives after the grid is destroyed
  // does nothing.
  engine::Ref<HexGrid> self(this);
  if (engine::Button* back = m_backButton.get())
    back->onClick.AddListener([self] {
      if (HexGrid* g = self.get()) g->OnPopBackButtonClick();
    });
  if (engine::Button* reset = m_resetButton.get())
    reset->onClick.AddListener([self] {
      if (HexGrid* g = self.get()) g->OnResetBubble();
    });
}

void HexGrid::CreateCell(int column, int row, int index) {
  if (!cellPrefab) return;
  engine::GameObject* cell = engine::InstantiateNamed(cellPrefab, gameObject());
  if (!cell) return;
  // The whole-number row / 2 cancels the slant that row * 0.5 alone would build up. Column 2 of
  // row 3 gives 2 + 1.5 - 1 = 2.5 column spacings; in row 4 the shift is 2 - 2 = 0.
  float x = (float(column) + float(row) * 0.5f - float(row / 2)) * HexMetrics::columnSpacing;
  float y = float(row) * HexMetrics::rowSpacing;
  cell->transform()->localPosition = {x, y, 0};
  cell->SetName("Cell_" + std::to_string(index));
  HexCell* hex = cell->GetComponent<HexCell>();
  if (!hex) hex = cell->AddComponent<HexCell>();
  // The array got its size in Awake; a cell beyond it is still built and shown, just not recorded.
  if (size_t(index) < cells.size()) cells[size_t(index)] = hex;
  if (engine::UiImage* img = hex->Img()) img->sprite = RandomImage(true);
  cell->SetSiblingIndex(1);
}

void HexGrid::OnResetBubble() { ResetBubble(); }

void HexGrid::ResetBubble() {
  for (int i = 0; i < width * height; ++i) {
    engine::GameObject* cell = gameObject()->FindChild("Cell_" + std::to_string(i));
    if (!cell) continue;
    engine::GameObject* img = cell->FindChild("Img");
    engine::UiImage* image = img ? img->GetComponent<engine::UiImage>() : nullptr;
    if (image) image->sprite = RandomImage(true);
  }
}

std::shared_ptr<engine::Sprite> HexGrid::RandomImage(bool intact) const {
  const std::vector<std::string>& names = intact ? bubbles : breakBubbles;
  const auto& pictures = intact ? bubbleSp : breakBubbleSp;
  if (names.empty()) return nullptr;
  // The upper bound is excluded, so four names give the indices 0 to 3.
  const std::string& name = names[size_t(engine::Random::Range(0, int(names.size())))];
  auto it = pictures.find(name);
  return it == pictures.end() ? nullptr : it->second;
}

void HexGrid::OnPopBackButtonClick() {
  PlayHooks::Instance().CloseView(kBackWindowDistance);
  PlayHooks::Instance().StartPlay(1);
}

void HexGrid::Register(engine::ComponentRegistry& registry) {
  registry.Register<HexGrid>("HexGrid")
      .Field("width", &HexGrid::width)
      .Field("height", &HexGrid::height)
      .Field("cellPrefab", &HexGrid::cellPrefab)
      .Field("m_backButton", &HexGrid::m_backButton)
      .Field("m_resetButton", &HexGrid::m_resetButton);
}
