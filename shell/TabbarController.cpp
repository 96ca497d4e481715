/*
 * Builds the row of tabs, colours their labels and moves the indicator. A click only reports its
 * index to the home page; the highlight changes when HighlightFirstButton or HighlightButton is
 * called. The tabs are added first, because the highlight calls look them up in tabs_ and the
 * bar's width is worked out from their number. lastIndex carries the highlighted tab from one call
 * to the next so that its colour can be taken back.
 */
#include "shell/TabbarController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "shell/HomePageController.h"

namespace {

const engine::Color kNormal{1, 1, 1, 0.8f};
const engine::Color kHighlighted{1, 0.32f, 0.74f, 1};

// Puts a UI object at a local position: the layout then keeps it there.
void PlaceAt(engine::GameObject* o, engine::Vector3 local) {
  if (auto* rt = o->GetComponent<engine::RectTransform>()) rt->SyncTransform();
  o->transform()->localPosition = local;
}

}  // namespace

// An index out of range gives null, which lets Colour and HighlightButton accept one without a
// check of their own.
engine::GameObject* TabbarController::Tab(int index) const {
  return index >= 0 && index < int(tabs_.size()) ? tabs_[size_t(index)].get() : nullptr;
}

// The index sets the position and the click value, while Tab looks tabs up by the order they were
// added, so call this with 0, 1, 2 and so on. Tab 2 lands at x = 2 * 190 + 80 = 460.
void TabbarController::AddCell(int index, const std::string& text) {
  if (!tabTemplate) {
    engine::Log::Error("TabbarController: no tab template on " + gameObject()->path());
    return;
  }
  engine::GameObject* tab = engine::Instantiate(tabTemplate, gameObject());
  if (!tab) return;
  if (auto* label = tab->GetComponentInChildren<engine::Text>(true)) {
    label->text = text;
    label->color = kNormal;
  }
  PlaceAt(tab, {float(index) * kTabStep + kFirstTabX, -30, 0});
  if (auto* button = tab->GetComponentInChildren<engine::Button>(true)) {
    // The listener holds a Ref rather than a plain pointer, so a click that comes after the bar is
    // destroyed finds null and does nothing.
    engine::Ref<TabbarController> self(this);
    button->onClick.AddListener([self, index] {
      TabbarController* bar = self.get();
      if (!bar) return;
      if (auto* home = bar->gameObject()->GetComponentInParent<HomePageController>())
        home->onTabbarButtonClick(index);
      else if (auto* instance = HomePageController::Instance())
        instance->onTabbarButtonClick(index);
    });
  }
  tabs_.push_back(tab);
}

void TabbarController::Colour(int index, bool highlighted) {
  if (engine::GameObject* tab = Tab(index))
    if (auto* label = tab->GetComponentInChildren<engine::Text>(true)) label->color = highlighted ? kHighlighted : kNormal;
}

void TabbarController::HighlightFirstButton() {
  lastIndex = 0;
  if (engine::GameObject* indicator = gameObject()->FindChild("Indicator")) PlaceAt(indicator, {kFirstTabX, 0, 0});
  Colour(0, true);
  // On a screen 414 wide, 3 tabs need 3 * 190 - 30 = 540, so sizeDelta.x becomes the excess, 126;
  // 2 tabs need 350 and leave the bar as it is.
  const float needed = float(tabCount()) * kTabStep - 30;
  const float screen = float(engine::Screen::width());
  if (screen < needed)
    if (auto* rt = GetComponent<engine::RectTransform>())
      rt->sizeDelta = engine::Vector2(float(tabCount()) * kTabStep - screen - 30, 0);
}

void TabbarController::HighlightButton(int index) {
  // The old tab is reset before the new one is coloured, so choosing the same tab again leaves it
  // highlighted.
  Colour(lastIndex, false);
  Colour(index, true);
  engine::GameObject* indicator = gameObject()->FindChild("Indicator");
  engine::GameObject* tab = Tab(index);
  if (indicator && tab) {
    if (auto* rt = indicator->GetComponent<engine::RectTransform>()) rt->SyncTransform();
    engine::Tween::LocalMoveX(indicator, tab->transform()->localPosition.x, 0.3f);
  }
  lastIndex = index;
}

void TabbarController::Register(engine::ComponentRegistry& registry) {
  registry.Register<TabbarController>("TabbarController").Field("tabTemplate", &TabbarController::tabTemplate);
}
