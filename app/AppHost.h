#pragma once
// Builds the engine for a run of the app: settings, folders, components and the first
// scene "Main", whose launcher runs the launch flow (loading view, intro video, home
// page) from the first frame on. The Open* calls, made before the first frame, start
// somewhere else instead.

#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "content/JsonDump.h"
#include "engine/core/Engine.h"
#include "engine/util/DataFolderLock.h"

class AppHost {
 public:
  // Returns null (with `error`) when the settings file or a folder is unusable, or when
  // another instance holds the data folder (it stays locked while the host lives).
  static std::unique_ptr<AppHost> Create(const AppOptions& options, std::string& error);
  ~AppHost();

  engine::Engine& engine() { return *engine_; }

  // The catalog as the home page would read it; nothing (with `error`) on failure.
  std::optional<Slimes> Catalog(std::string& error) const;
  // The first free built-in slime of the catalog that the app can open.
  std::optional<SlimeData> DefaultSlime(std::string& error) const;
  std::optional<SlimeData> FindSlime(const std::string& metaId, std::string& error) const;
  // Opens the record as a tap on its cell of the home page does: "MainUI" is shown
  // first, so that the back button returns to it, then HomePageController::onCellClick
  // (the unlock dialog for a slime locked behind a video, the download window for one
  // without its package, else the game view or the mini game's view for "bubble" and
  // "glass"). The launch views are skipped.
  // False (with `error`) when the home page cannot be shown.
  bool OpenFromHome(const SlimeData& record, std::string& error);
  // Loads the play scene with the selection wheel instead of the launch flow. False
  // (with `error`) when the scene is missing.
  bool OpenPlayScene(std::string& error);
  // Creates the play template for the record's kind at the scene root, without any
  // view (tools and benchmarks), and remembers the slime as "CurrentMetaId". The
  // launch views are skipped. False (with `error`) when the kind cannot be opened.
  bool OpenSlime(const SlimeData& record, std::string& error);

  static std::filesystem::path DefaultAssetsDir();

 private:
  AppHost() = default;
  // The launcher shows no launch views (when it has not started yet).
  void SkipLaunchViews();
  // Declared first: released only after the engine has saved and closed everything.
  std::unique_ptr<engine::DataFolderLock> lock_;
  std::unique_ptr<engine::Engine> engine_;
};
