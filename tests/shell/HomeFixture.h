#pragma once
// Fixture of the home page suites: an engine whose assets are the real ones, seen
// through a temporary folder of links, with stand-in layouts for the mini-game views
// ("BubbleHex", "WipeGlass") and stand-in pictures for shared UI sprites that are not
// drawn yet; a stored catalog written by the test; a fresh window manager.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/EventLogger.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/UiImage.h"
#include "engine/util/Log.h"
#include "engine/util/Png.h"
#include "play/PlayHooks.h"
#include "shell/PopulateGrid.h"
#include "shell/WindowManagerV2.h"
#include "tests/common/EngineTest.h"
#include "tests/common/TempDir.h"

namespace hometest {

namespace fs = std::filesystem;

// A record of the test catalog, as JSON.
inline nlohmann::json Entry(const std::string& id, const std::string& name, const char* type, int slimeType = 0,
                            bool download = false, bool previewUrl = false) {
  nlohmann::json e = {{"metaId", id}, {"displayName", name}, {"slimeType", slimeType}};
  e["type"] = type ? nlohmann::json(type) : nlohmann::json(nullptr);
  if (download) e["resourceURL"] = "http://127.0.0.1:9/content/packages/" + id + ".zip";
  if (previewUrl) e["previewURL"] = "http://127.0.0.1:9/content/previews/" + id + ".png";
  e["physics"] = {{"force", 10},       {"forceOffset", 0.2}, {"springForce", 20},
                  {"damping", 4},      {"uniformScale", 1},  {"sigma", 0.5}};
  return e;
}

// True when a line at `level` contains `part`.
inline bool Logged(const engine::LogCapture& cap, engine::LogLevel level, std::string_view part) {
  for (const engine::LogLine& l : cap.Lines())
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  return false;
}

// The path of a sprite shown by an image ("" for none).
inline std::string SpriteOf(const engine::UiImage* image) {
  return image && image->sprite ? image->sprite->path : "";
}

class HomeTest : public testing_support::EngineTest {
 protected:
  // Index of each entry of DefaultCatalog().
  enum : int { kFree = 0, kLocked, kDownload, kLockedDownload, kBubble, kAsmr, kNoPreview, kMix, kCount };

  static nlohmann::json DefaultCatalog() {
    return nlohmann::json::array({
        Entry("cloud_cream", "Cloud Cream", "Free"),
        Entry("marble_mint", "Mint Marble", "Video"),
        Entry("cotton_candy", "Cotton Candy", "Free", 0, true, true),
        Entry("lemon_fizz", "Lemon Fizz", "Video", 0, true, true),
        Entry("bubble", "Bubble Wrap", "Free"),
        Entry("galaxy_glitter", "Galaxy Glitter", "VIP", 2),
        Entry("plain_jelly", "Plain Jelly", nullptr),
        Entry("mixstar", "Star Box", "Free", 1),
    });
  }

  // metaId of entry `entry` of DefaultCatalog().
  static std::string IdOf(int entry) { return DefaultCatalog()[size_t(entry)]["metaId"].get<std::string>(); }
  // Position of the first record `metaId` in a parsed catalog (remote switches may add
  // built-in entries between the stored ones), or -1.
  static int PositionOf(const std::vector<SlimeData>& records, const std::string& metaId) {
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].metaId == metaId) return int(i);
    return -1;
  }

  engine::EngineOptions Options() override {
    engine::EngineOptions o = EngineTest::Options();
    o.assetsRoot = assets_.path();
    return o;
  }

  void SetUp() override {
    BuildAssets();
    EngineTest::SetUp();
    WindowManagerV2::ResetForTesting();
    WindowManagerV2::SetDesignResolution({750, 1334});
    PlayHooks::Instance().Reset();
    EventLogger::Instance().ClearLogged();
    PopulateGrid::scrollPos = engine::Vector3(0);
    WriteCatalog(DefaultCatalog());
  }
  void TearDown() override {
    WindowManagerV2::ResetForTesting();
    EngineTest::TearDown();
    PlayHooks::Instance().Reset();
    EventLogger::Instance().ClearLogged();
    PopulateGrid::scrollPos = engine::Vector3(0);
  }

  void WriteCatalog(const nlohmann::json& slimes) {
    std::ofstream(dataDir() / "resource_v2.json") << nlohmann::json{{"slime", slimes}}.dump();
  }
  // Puts a package file for `metaId` in the data folder (its content does not matter here).
  void WritePackage(const std::string& metaId) { std::ofstream(dataDir() / metaId) << "package"; }

  // Events named `name` logged so far.
  static std::vector<EventLogger::LoggedEvent> Events(const std::string& name) {
    std::vector<EventLogger::LoggedEvent> out;
    for (const auto& e : EventLogger::Instance().logged())
      if (e.name == name) out.push_back(e);
    return out;
  }
  static bool Recorded(const std::string& what, const std::string& arg) {
    for (const PlayHooks::Call& c : PlayHooks::Instance().recorded())
      if (c.what == what && c.arg == arg) return true;
    return false;
  }
  static std::string TopName(int distance) {
    const WindowViewInfo* top = WindowManagerV2::GetTopView(distance);
    return top ? top->Name : "";
  }

  const fs::path& assetsRoot() const { return assets_.path(); }
  // Writes an asset of the test's own; never through a link into the real assets.
  void WriteAsset(const std::string& relativePath, const std::string& content) {
    fs::path p = assets_.path() / relativePath;
    for (fs::path dir = p.parent_path(); dir != assets_.path(); dir = dir.parent_path())
      ASSERT_FALSE(fs::is_symlink(dir)) << relativePath << " lies in a folder of the real assets";
    fs::remove(p);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }

 private:
  // Links `from`'s entries into `to`, except the names in `own`.
  static void LinkEntries(const fs::path& from, const fs::path& to, const std::set<std::string>& own) {
    fs::create_directories(to);
    if (!fs::is_directory(from)) return;
    for (const auto& entry : fs::directory_iterator(from))
      if (!own.count(entry.path().filename().string()))
        fs::create_symlink(entry.path(), to / entry.path().filename());
  }

  void BuildAssets() {
    const fs::path real = SLIMETOY_ASSETS_DIR;
    const fs::path root = assets_.path();
    LinkEntries(real, root, {"Prefabs", "UI"});
    LinkEntries(real / "Prefabs", root / "Prefabs", {"View"});
    LinkEntries(real / "Prefabs" / "View", root / "Prefabs" / "View", {"BubbleHex.prefab", "WipeGlass.prefab"});
    LinkEntries(real / "UI", root / "UI", {});
    const char* stub = R"({"name": "%s", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]})";
    for (const std::string name : {"BubbleHex", "WipeGlass"}) {
      std::string text = stub;
      text.replace(text.find("%s"), 2, name);
      std::ofstream(root / "Prefabs" / "View" / (name + ".prefab")) << text;
    }
    // Shared pictures that are not drawn yet get a small stand-in, so names can be checked.
    for (const char* sprite : {"placeholder", "iconAds", "icondownload", "cell_frame", "cell_name", "bg_home", "logo",
                               "panel", "btn_grey", "btn_back", "btn_close", "icon_video", "white", "progress_fill"}) {
      fs::path file = root / "UI" / (std::string(sprite) + ".png");
      if (fs::exists(file)) continue;
      engine::Image img;
      img.width = img.height = 4;
      img.rgba.assign(4 * 4 * 4, 200);
      std::string bytes;
      engine::EncodePng(img, bytes);
      std::ofstream(file, std::ios::binary) << bytes;
    }
  }

  testing_support::TempDir assets_{"slimetoy-home-assets"};
};

}  // namespace hometest
