#pragma once
// Built-in resources by path under the assets folder ("Materials/mixstar/mixstar").
// A path names an asset without its file extension; each asset kind has its own
// extensions (text: .txt .json .bytes; mesh: .mesh; material: .mat; texture and
// sprite: .png; atlas: .png + .atlas.json; template: .prefab; scene: .scene).
// Loaded assets are cached until unloaded. Paths never leave the assets folder.
// Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/resources/Asset.h"

namespace engine {

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(Resources&, const std::string& path)>;

  explicit Resources(std::filesystem::path root);

  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(LoadAsset(typeid(T), path));
  }
  std::shared_ptr<Asset> LoadAsset(std::type_index type, std::string_view path);
  // Drops the cached asset (holders keep theirs).
  void Unload(std::type_index type, std::string_view path);
  void UnloadAll();

  // Adds or replaces the loader of an asset kind.
  template <class T>
  void RegisterLoader(Loader loader) {
    loaders_[typeid(T)] = std::move(loader);
  }

  // The file for `path` + `extension`, or nothing when the path is unsafe or the file
  // does not exist.
  std::optional<std::filesystem::path> FindFile(std::string_view path, std::string_view extension) const;
  const std::filesystem::path& root() const { return root_; }
  // How often the asset was read from disk (a cache hit does not count).
  int loadCount(std::type_index type, std::string_view path) const;

  static Resources& Current();

 private:
  void RegisterBuiltinLoaders();
  std::filesystem::path root_;
  std::map<std::type_index, Loader> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
  std::map<std::pair<std::type_index, std::string>, int> loads_;
};

// "a//b/" -> "a/b"; false when a segment is "." or "..", or a NUL or backslash appears.
bool NormalizeResourcePath(std::string_view path, std::string& out);

}  // namespace engine
