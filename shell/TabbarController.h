#pragma once
// The home page's tab bar: one tab per content page, 190 units apart, and the child
// "Indicator" under the highlighted tab. A click on tab i calls onTabbarButtonClick(i)
// of the HomePageController above the bar. Tabs are children of the bar, so the bar
// sits in a horizontal scroll view when they do not fit the screen. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/resources/Template.h"

class TabbarController : public engine::Component {
 public:
  static constexpr float kTabStep = 190;   // distance between tabs, canvas units
  static constexpr float kFirstTabX = 80;  // x of the first tab

  // Set in the layout.
  std::shared_ptr<engine::Template> tabTemplate;
  // The highlighted tab.
  int lastIndex = 0;

  // A tab for page `index` showing `text` (white, alpha 0.8), at local
  // (index * 190 + 80, -30, 0).
  void AddCell(int index, const std::string& text);
  // Highlights the first tab; widens the bar when the tabs are wider than the screen.
  void HighlightFirstButton();
  // Highlights tab `index` and slides the indicator under it in 0.3 s.
  void HighlightButton(int index);

  int tabCount() const { return int(tabs_.size()); }
  engine::GameObject* Tab(int index) const;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void Colour(int index, bool highlighted);
  std::vector<engine::Ref<engine::GameObject>> tabs_;
};
