#pragma once
// Sprites from the sprite atlases under "Atlas/", with a process-wide pool of the
// atlases loaded so far (atlas name -> atlas). Empty names give null. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/resources/SpriteAtlas.h"

class OrvaAtlasSpriteLoader {
 public:
  static inline const std::string ATLAS_ROOT_PATH = "Atlas/";

  // The atlas `atlasName`, loaded into the pool when not there yet; null when it does
  // not exist. With `shouldCacheAllSprite` every sprite of the atlas is created now.
  static std::shared_ptr<engine::SpriteAtlas> PreloadAtlas(const std::string& atlasName,
                                                           bool shouldCacheAllSprite = false);
  // The sprite `spriteName` of atlas `atlasName` (loading the atlas into the pool when
  // needed); null when either is missing.
  static std::shared_ptr<engine::Sprite> PreloadSprite(const std::string& spriteName, const std::string& atlasName);
  static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& spriteName, const std::string& atlasName);
  // Drops the atlas from the pool and from the resource cache; its sprites stay
  // valid for whoever holds them.
  static void UnloadAtlas(const std::string& atlasName);

  // Empties the pool. Tests only.
  static void ResetForTesting() { m_AtlasPool.clear(); }

  static inline std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> m_AtlasPool;
};
