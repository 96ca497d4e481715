#pragma once
// Builds the engine for a run of the app: settings, folders, components, the main
// scene, and opening a slime from the catalog.

#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "content/JsonDump.h"
#include "engine/core/Engine.h"

class AppHost {
 public:
  // Returns null (with `error`) when the settings file or a folder is unusable.
  static std::unique_ptr<AppHost> Create(const AppOptions& options, std::string& error);
  ~AppHost();

  engine::Engine& engine() { return *engine_; }

  // The catalog as the home page would read it; nothing (with `error`) on failure.
  std::optional<Slimes> Catalog(std::string& error) const;
  // The first free built-in slime of the catalog that the app can open.
  std::optional<SlimeData> DefaultSlime(std::string& error) const;
  std::optional<SlimeData> FindSlime(const std::string& metaId, std::string& error) const;
  // Creates the play template for the record's kind, as the game view window does,
  // and remembers the slime as "CurrentMetaId". False (with `error`) when the kind
  // cannot be opened.
  bool OpenSlime(const SlimeData& record, std::string& error);

  static std::filesystem::path DefaultAssetsDir();

 private:
  AppHost() = default;
  std::unique_ptr<engine::Engine> engine_;
};
