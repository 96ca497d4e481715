#pragma once
// The bubble-wrap sheet: builds `width` x `height` bubble cells from the cell template
// in hexagonal rows and owns the bubble pictures.
//
// Cell (column c, row r) has index r * width + c, is named "Cell_<index>" and sits at
// local x = (c + 0.5 r - r / 2) * HexMetrics::columnSpacing (r / 2 in whole numbers),
// y = r * HexMetrics::rowSpacing, so odd rows are half a column to the right; every new
// cell is moved to sibling place 1, so later cells draw below earlier ones.
//
// The back button closes the window (distance 10 of the window manager) and tells
// the interstitial pacing that play ended (StartPlay 1); the restart button gives
// every bubble a fresh intact picture. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Template.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Button.h"
#include "play/HexCell.h"

class HexGrid : public engine::Component {
 public:
  static constexpr int kBackWindowDistance = 10;

  int width = 10;   // cells per row
  int height = 20;  // rows
  std::shared_ptr<engine::Template> cellPrefab;  // the cell template (a cell with a child "Img")
  std::vector<engine::Ref<HexCell>> cells;       // width * height, index = row * width + column
  std::vector<std::string> bubbles;              // intact picture names
  std::vector<std::string> breakBubbles;         // popped picture names
  // Pictures by name, loaded at wake-up from "UI/bubble/<name>"; a picture that does
  // not load is kept as null (its bubbles show none).
  std::map<std::string, std::shared_ptr<engine::Sprite>> bubbleSp;
  std::map<std::string, std::shared_ptr<engine::Sprite>> breakBubbleSp;
  engine::Ref<engine::Button> m_backButton;
  engine::Ref<engine::Button> m_resetButton;  // "Restart"

  void Awake() override;
  // Builds the sheet, then hooks the buttons.
  void Start() override;

  // The restart button's handler.
  void OnResetBubble();
  // Every cell "Cell_<index>" still under the grid gets a random intact picture;
  // scales and touches in progress are left alone.
  void ResetBubble();
  // A picture chosen uniformly from the four intact (true) or popped (false) ones, with
  // a freshly seeded generator on every call.
  std::shared_ptr<engine::Sprite> RandomImage(bool intact) const;
  // The back button's handler.
  void OnPopBackButtonClick();

  static void Register(engine::ComponentRegistry& registry);

 private:
  void CreateCell(int column, int row, int index);
};
