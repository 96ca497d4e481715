/*
 * Looks sprites up in pooled atlases and turns to the resource system when the pool cannot answer.
 * Only atlases that did load enter the pool.
 */
#include "content/UGUIAtlasSpriteLoader.h"

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"

std::shared_ptr<engine::Sprite> UGUIAtlasSpriteLoader::Load(const std::string& spriteName,
                                                            const std::string& altasName) {
  if (altasName.empty()) return nullptr;
  // An empty sprite name bypasses the pool, so the atlas is requested again and its entry
  // replaced.
  if (!spriteName.empty()) {
    if (auto it = atlasPool.find(altasName); it != atlasPool.end() && it->second)
      return it->second->GetSprite(spriteName);
  }
  auto atlas = engine::Engine::Get().resources().Load<engine::SpriteAtlas>(ATLAS_ROOT_PATH + altasName);
  if (!atlas) return nullptr;
  atlasPool[altasName] = atlas;
  return atlas->GetSprite(spriteName);
}

void UGUIAtlasSpriteLoader::ClearCache(const std::string& altasName) {
  if (altasName.empty())
    atlasPool = {};
  else
    atlasPool.erase(altasName);
}
