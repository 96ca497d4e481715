#pragma once
// Sprites from the sprite atlases under "Atlas/", with its own pool of loaded atlases
// (atlas name -> atlas). Reached as UGUIAtlasSpriteLoader::Instance(), created on
// first use. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Singleton.h"
#include "engine/resources/SpriteAtlas.h"

class UGUIAtlasSpriteLoader : public engine::Singleton<UGUIAtlasSpriteLoader> {
 public:
  static inline const std::string ATLAS_ROOT_PATH = "Atlas/";

  // The sprite `spriteName` of atlas `altasName`: from the pool when the atlas is
  // there, else the atlas is loaded (replacing a pool entry of that name). Null when
  // the atlas does not exist or has no such sprite.
  std::shared_ptr<engine::Sprite> Load(const std::string& spriteName, const std::string& altasName);
  // Empty name: forgets every atlas; else forgets that one atlas.
  void ClearCache(const std::string& altasName = "");

  std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> atlasPool;
};
