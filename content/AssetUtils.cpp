/*
 * Turns a short asset name and an optional folder into one resource path and asks the engine's
 * resources for it. The typed loaders differ in asset type and root constant; their path always
 * comes from GetFullPath. AddViewByPrefab takes a template loaded this way and places a copy of it
 * in the scene. The bundle loaders leave both package maps untouched, while UnloadAssetBundle
 * takes entries out of both.
 */
#include "content/AssetUtils.h"

#include "engine/resources/Instantiate.h"
#include "engine/util/Log.h"

namespace {

// Drops one slash at most, so "//a" becomes "/a". The empty test has to come first, because
// front() on an empty string is undefined.
std::string WithoutLeadingSlash(const std::string& s) { return !s.empty() && s.front() == '/' ? s.substr(1) : s; }

// Checks only the end of `first`, so callers strip the leading slash of `second` beforehand. An
// empty `first` would yield "/second", which is why GetFullPath handles empty parts itself.
std::string Join(const std::string& first, const std::string& second) {
  return !first.empty() && first.back() == '/' ? first + second : first + "/" + second;
}

}  // namespace

std::string AssetUtils::GetFullPath(const std::string& name, const std::string& path, const std::string& root) {
  std::string n = WithoutLeadingSlash(name);
  std::string p = WithoutLeadingSlash(path);
  std::string result = WithoutLeadingSlash(root);
  // Grows from the root outwards: root "Sprites/", path "ui" and name "coin" give "Sprites/ui"
  // here and "Sprites/ui/coin" at the end.
  if (!p.empty()) result = result.empty() ? p : Join(result, p);
  // Without a name the folder itself is returned, keeping a trailing slash it already had, as in
  // "Sprites/".
  if (n.empty()) return result;
  return result.empty() ? n : Join(result, n);
}

std::shared_ptr<engine::Template> AssetUtils::GetPrefabView(const std::string& name, bool needDefaltPath) {
  return GetView(name, "", needDefaltPath);
}

std::shared_ptr<engine::Template> AssetUtils::GetView(const std::string& name, const std::string& path,
                                                      bool needDefaltPath) {
  return engine::Engine::Get().resources().Load<engine::Template>(
      GetFullPath(name, path, needDefaltPath ? DEFAULT_PREFAB_ROOT_PATH : std::string()));
}

std::shared_ptr<engine::Template> AssetUtils::GetGame(const std::string& name, const std::string& path) {
  return engine::Engine::Get().resources().Load<engine::Template>(GetFullPath(name, path, DEFAULT_GAME_PATH));
}

std::shared_ptr<engine::Sprite> AssetUtils::GetSprite(const std::string& name, const std::string& path) {
  return engine::Engine::Get().resources().Load<engine::Sprite>(GetFullPath(name, path, DEFAULT_SPRITE_PATH));
}

std::shared_ptr<engine::Material> AssetUtils::GetMaterial(const std::string& name, const std::string& path) {
  return engine::Engine::Get().resources().Load<engine::Material>(GetFullPath(name, path, DEFAULT_MATERIAL_PATH));
}

std::shared_ptr<engine::AudioClip> AssetUtils::GetSound(const std::string& name, const std::string& path) {
  return engine::Engine::Get().resources().Load<engine::AudioClip>(GetFullPath(name, path, DEFAULT_SOUND_PATH));
}

std::shared_ptr<engine::Template> AssetUtils::GetParticle(const std::string& particleName) {
  auto effect =
      engine::Engine::Get().resources().Load<engine::Template>(GetFullPath(particleName, "", DEFAULT_PARTICLE_PATH));
  // Only reports the failure; the caller still receives null and has to check for it.
  if (!effect) engine::Log::Error(particleName + " : 此粒子效果不存在");
  return effect;
}

engine::GameObject* AssetUtils::AddViewByPrefab(const std::shared_ptr<engine::Template>& prefab,
                                                engine::GameObject* parent, int sibIdx) {
  if (!prefab) return nullptr;
  // Instantiate builds the tree directly under the parent, so the template's local
  // position, rotation and scale are kept as authored.
  engine::GameObject* view = engine::Instantiate(prefab, parent);
  if (!view) return nullptr;
  // Since 0 is also the default argument, it cannot ask for the first place; a caller wanting that
  // must move the returned view itself.
  if (sibIdx > 0) view->SetSiblingIndex(sibIdx);
  return view;
}

bool AssetUtils::LoadAssetBundle(const std::string&) { return false; }

bool AssetUtils::LoadAssetBundle(const std::vector<std::string>&) { return false; }

bool AssetUtils::LoadAssetBundle(std::initializer_list<std::string>) { return false; }

void AssetUtils::LoadAssetBundleAsync(const std::string&, std::function<void(bool)> callback) {
  // Runs before this function returns, so state the callback relies on must be ready before the
  // call.
  if (callback) callback(false);
}

void AssetUtils::LoadAssetBundleAsync(const std::vector<std::string>&, std::function<void(bool)> callback) {
  if (callback) callback(false);
}

void AssetUtils::LoadAssetBundleAsync(std::initializer_list<std::string>, std::function<void(bool)> callback) {
  if (callback) callback(false);
}

void AssetUtils::UnloadAssetBundle(const std::string& name) {
  auto it = assetBundles.find(name);
  if (it == assetBundles.end()) return;
  if (it->second) {
    for (auto& [assetName, asset] : it->second->contents) {
      auto indexed = assets.find(assetName);
      // Compares the objects, not just the names: if packages A and B both hold "x" and the index
      // points to B's, unloading A leaves that entry alone.
      if (indexed != assets.end() && indexed->second == asset) assets.erase(indexed);
    }
  }
  // Comes last because the loop above walks the package's contents, and this erase may release the
  // final reference to them.
  assetBundles.erase(it);
}
