#pragma once
// Shared by the window manager suites: an engine whose assets root is a temporary
// folder holding test view layouts (the real scenes linked in), and a view controller
// that writes every notification it gets to one shared log.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "shell/WindowViewController.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

namespace wmtest {

using nlohmann::json;

// Logs "<view>.<Notification>(<other view or none>)".
class RecordingViewController : public WindowViewController {
 public:
  bool opaque = true;
  // Runs after an entry is written (re-entrant calls into the manager).
  std::function<void(const std::string& entry)> hook;

  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  static void Register(engine::ComponentRegistry& registry) {
    registry.Register<RecordingViewController>("RecordingViewController")
        .Field("opaque", &RecordingViewController::opaque);
  }

  bool IsOpaque() override { return opaque; }
  void ViewDidAppear(const WindowViewInfo* previousView) override {
    Add("ViewDidAppear", previousView ? previousView->Name : "none");
  }
  void ViewDidDisappear(const WindowViewInfo& topView) override { Add("ViewDidDisappear", topView.Name); }
  void ViewIsCovered(const WindowViewInfo& topView) override { Add("ViewIsCovered", topView.Name); }
  void ViewIsUncovered(const WindowViewInfo* closedView) override {
    Add("ViewIsUncovered", closedView ? closedView->Name : "none");
  }
  void ViewWillClose() override { Add("ViewWillClose", ""); }

 private:
  void Add(const std::string& what, const std::string& other) {
    std::string entry = gameObject()->name() + "." + what + "(" + other + ")";
    Log().push_back(entry);
    if (hook) hook(entry);
  }
};

// A full-screen rectangle.
inline json Fill() {
  return {{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}

// A full-screen view: its own canvas, raycaster and recording controller, a coloured
// background and a title near the top.
inline json PanelView(const std::string& name, std::vector<float> color, bool opaque = true) {
  return {{"name", name},
          {"components",
           {Fill(),
            {{"type", "Canvas"}},
            {{"type", "GraphicRaycaster"}},
            {{"type", "RecordingViewController"}, {"opaque", opaque}}}},
          {"children",
           {{{"name", "Background"}, {"components", {Fill(), {{"type", "Image"}, {"color", color}}}}},
            {{"name", "Title"},
             {"components",
              {{{"type", "RectTransform"},
                {"anchorMin", {0.5, 1}},
                {"anchorMax", {0.5, 1}},
                {"sizeDelta", {600, 120}},
                {"anchoredPosition", {0, -160}}},
               {{"type", "Text"},
                {"text", name + " screen"},
                {"fontSize", 64},
                {"bold", true},
                {"alignment", "MiddleCenter"},
                {"color", {0.29, 0.18, 0.37, 1}}}}}}}}};
}

// A dialog in the upper half of the screen: a panel with a title, not covering the
// centre of the screen.
inline json DialogView(const std::string& name, std::vector<float> color) {
  return {{"name", name},
          {"components",
           {Fill(),
            {{"type", "Canvas"}},
            {{"type", "GraphicRaycaster"}},
            {{"type", "RecordingViewController"}, {"opaque", false}}}},
          {"children",
           {{{"name", "Panel"},
             {"components",
              {{{"type", "RectTransform"},
                {"anchorMin", {0.5, 1}},
                {"anchorMax", {0.5, 1}},
                {"sizeDelta", {560, 360}},
                {"anchoredPosition", {0, -300}}},
               {{"type", "Image"}, {"color", color}}}},
             {"children",
              {{{"name", "Title"},
                {"components",
                 {Fill(),
                  {{"type", "Text"},
                   {"text", name},
                   {"fontSize", 48},
                   {"bold", true},
                   {"alignment", "MiddleCenter"},
                   {"color", {1, 1, 1, 1}}}}}}}}}}}};
}

class WindowTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RecordingViewController::Register(engine().registry());
    RecordingViewController::Log().clear();
  }
  void TearDown() override {
    RecordingViewController::Log().clear();
    EngineTest::TearDown();
  }

  engine::EngineOptions Options() override {
    engine::EngineOptions o = EngineTest::Options();
    if (!assets_) {
      assets_ = std::make_unique<testing_support::TempDir>("slimetoy-views");
      std::filesystem::create_directories(assets_->path() / "Prefabs" / "View");
      std::filesystem::create_directory_symlink(o.assetsRoot / "Scenes", assets_->path() / "Scenes");
      WriteViews();
    }
    o.assetsRoot = assets_->path();
    return o;
  }

  void WriteView(const std::string& name, const json& layout) {
    std::ofstream(assets_->path() / "Prefabs" / "View" / (name + ".prefab")) << layout.dump(2);
  }

  // The layouts every suite uses.
  void WriteViews() {
    WriteView("A", PanelView("A", {1, 0.36f, 0.71f, 1}));
    WriteView("B", PanelView("B", {0.44f, 0.89f, 0.78f, 1}));
    WriteView("C", PanelView("C", {0.49f, 0.78f, 1, 1}));
    WriteView("D", PanelView("D", {1, 0.83f, 0.36f, 1}));
    WriteView("Glass", PanelView("Glass", {1, 1, 1, 0.2f}, false));
    WriteView("Pop1", DialogView("Pop1", {0.72f, 0.61f, 1, 1}));
    WriteView("Pop2", DialogView("Pop2", {0.29f, 0.18f, 0.37f, 1}));
    // No canvas, raycaster or controller of its own; placed off the origin.
    WriteView("Plain", {{"name", "PlainRoot"},
                        {"position", {3, 4, 0}},
                        {"components", {{{"type", "RectTransform"}, {"sizeDelta", {200, 100}}}}}});
    // Canvases drawn up to order 5, one of them on an inactive child.
    WriteView("Deep",
              {{"name", "Deep"},
               {"components", {Fill(), {{"type", "Canvas"}}, {{"type", "RecordingViewController"}}}},
               {"children",
                {{{"name", "Low"},
                  {"components", {Fill(), {{"type", "Canvas"}, {"overrideSorting", true}, {"sortingOrder", 2}}}}},
                 {{"name", "High"},
                  {"active", false},
                  {"components", {Fill(), {{"type", "Canvas"}, {"overrideSorting", true}, {"sortingOrder", 5}}}}}}}});
    // Canvases at order 0 (its own, and a nested one).
    WriteView("Flat",
              {{"name", "Flat"},
               {"components", {Fill(), {{"type", "Canvas"}}, {{"type", "RecordingViewController"}}}},
               {"children",
                {{{"name", "Inner"},
                  {"components", {Fill(), {{"type", "Canvas"}, {"overrideSorting", true}, {"sortingOrder", 0}}}}}}}});
    // Already drawn above order 5.
    WriteView("Lofty", {{"name", "Lofty"},
                        {"components",
                         {Fill(),
                          {{"type", "Canvas"}, {"overrideSorting", true}, {"sortingOrder", 9}},
                          {{"type", "RecordingViewController"}}}}});
  }

  static std::vector<std::string>& Log() { return RecordingViewController::Log(); }
  static RecordingViewController* Recorder(engine::GameObject* view) {
    return view ? view->GetComponent<RecordingViewController>() : nullptr;
  }
  // Every canvas of the view (inactive ones too) is switched on / off.
  static bool AllCanvases(engine::GameObject* view, bool on) {
    auto canvases = view->GetComponentsInChildren<engine::Canvas>(true);
    if (canvases.empty()) return false;
    for (engine::Canvas* c : canvases)
      if (c->enabled() != on) return false;
    return true;
  }
  static bool RaycasterOn(engine::GameObject* view) {
    auto* r = view->GetComponent<engine::GraphicRaycaster>();
    return r && r->enabled();
  }

 private:
  std::unique_ptr<testing_support::TempDir> assets_;
};

}  // namespace wmtest
