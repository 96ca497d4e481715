#pragma once
// Built-in assets by short name. Each typed loader joins the name below its root
// folder (GetFullPath) and loads that resource path from the app's built-in
// resources (cached by the engine). A missing asset gives null; only GetParticle logs.
//
// Optional string arguments use the empty string for "not given". Main thread only.
//
// The instance (a persistent scene object named "AssetUtils") also keeps an index of
// opened asset packages; its public entry points are inert: nothing is opened, loads
// report false, and the typed loaders never consult the index.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneSingleton.h"
#include "engine/resources/Material.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/Texture2D.h"

class AssetUtils : public engine::SceneSingleton<AssetUtils> {
 public:
  static inline const std::string DEFAULT_PREFAB_ROOT_PATH = "Prefabs/View/";
  static inline const std::string DEFAULT_GAME_PATH = "Prefabs/Game/";
  static inline const std::string DEFAULT_NATIVEADS_PATH = "Prefabs/NativeAds/";
  static inline const std::string DEFAULT_SPRITE_PATH = "Sprites/";
  static inline const std::string DEFAULT_PARTICLE_PATH = "Prefabs/ParticleSystem/";
  static inline const std::string DEFAULT_MATERIAL_PATH = "Materials/";
  static inline const std::string DEFAULT_SOUND_PATH = "Sounds/";
  static inline const std::string DEFAULT_CONFIG_PATH = "Configs/";

  // A view layout: GetView(name, "", needDefaltPath).
  static std::shared_ptr<engine::Template> GetPrefabView(const std::string& name, bool needDefaltPath = true);
  // A view layout under "Prefabs/View/" when `needDefaltPath`, else under no root.
  static std::shared_ptr<engine::Template> GetView(const std::string& name, const std::string& path = "",
                                                   bool needDefaltPath = true);
  // A play-scene template under "Prefabs/Game/".
  static std::shared_ptr<engine::Template> GetGame(const std::string& name, const std::string& path = "");
  static std::shared_ptr<engine::Sprite> GetSprite(const std::string& name, const std::string& path = "");
  static std::shared_ptr<engine::Material> GetMaterial(const std::string& name, const std::string& path = "");
  // Sound clips have no loader among the built-in resources yet, so this gives null.
  static std::shared_ptr<engine::AudioClip> GetSound(const std::string& name, const std::string& path = "");
  // A particle effect template under "Prefabs/ParticleSystem/"; logs an error when
  // there is none.
  static std::shared_ptr<engine::Template> GetParticle(const std::string& particleName);

  // An asset of kind T at GetFullPath(name, path, "").
  template <class T>
  static std::shared_ptr<T> Get(const std::string& name, const std::string& path = "") {
    return engine::Engine::Get().resources().Load<T>(GetFullPath(name, path, ""));
  }

  // Joins root, path and name with "/" (none doubled) after dropping one leading "/"
  // from each: ("/a", "/b", "/c/") -> "c/b/a", ("a", "", "") -> "a",
  // ("", "b", "c") -> "c/b".
  static std::string GetFullPath(const std::string& name, const std::string& path, const std::string& root);

  // Instantiates `prefab` as a child of `parent` (null: at the root), keeping its
  // local layout; the new object is named "<root name>(Clone)". Moves it to sibling
  // position `sibIdx` when that is greater than 0 (else it stays last). Null when
  // `prefab` is null or cannot be instantiated.
  static engine::GameObject* AddViewByPrefab(const std::shared_ptr<engine::Template>& prefab,
                                             engine::GameObject* parent, int sibIdx = 0);

  // An opened asset package and the assets taken from it, by asset name.
  struct AssetBundle {
    std::string name;
    std::map<std::string, std::shared_ptr<engine::Asset>> contents;
  };
  // Package name -> opened package.
  std::map<std::string, std::shared_ptr<AssetBundle>> assetBundles;
  // Asset name -> asset, across the opened packages (a later one replaces an earlier one).
  std::map<std::string, std::shared_ptr<engine::Asset>> assets;

  // Inert: opens nothing and returns false.
  bool LoadAssetBundle(const std::string& name);
  bool LoadAssetBundle(const std::vector<std::string>& names);
  bool LoadAssetBundle(std::initializer_list<std::string> names);
  // Inert: calls `callback` (when set) with false right away.
  void LoadAssetBundleAsync(const std::string& name, std::function<void(bool)> callback);
  void LoadAssetBundleAsync(const std::vector<std::string>& names, std::function<void(bool)> callback);
  void LoadAssetBundleAsync(std::initializer_list<std::string> names, std::function<void(bool)> callback);
  // Forgets the kept package `name` and the indexed assets that came from it (an
  // entry another package has replaced stays).
  void UnloadAssetBundle(const std::string& name);
};
