/*
 * Serves sprites by atlas and sprite name, keeping each atlas that loads in one static pool so
 * that later requests skip the resource system. Both sprite lookups fall back on PreloadAtlas,
 * which fills the pool, and UnloadAtlas undoes that step by dropping the pool entry and then the
 * resource system's own.
 */
#include "content/OrvaAtlasSpriteLoader.h"

#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"

std::shared_ptr<engine::SpriteAtlas> OrvaAtlasSpriteLoader::PreloadAtlas(const std::string& atlasName,
                                                                         bool shouldCacheAllSprite) {
  if (atlasName.empty()) return nullptr;
  std::shared_ptr<engine::SpriteAtlas> atlas;
  if (auto it = m_AtlasPool.find(atlasName); it != m_AtlasPool.end()) {
    atlas = it->second;
  } else {
    atlas = engine::Engine::Get().resources().Load<engine::SpriteAtlas>(ATLAS_ROOT_PATH + atlasName);
    // A failed load is not pooled, so the next request for that name asks the resource system
    // again.
    if (atlas) m_AtlasPool[atlasName] = atlas;
  }
  // The returned sprites are discarded; the call is made for its effect on the atlas, and it also
  // runs for one that was already pooled.
  if (atlas && shouldCacheAllSprite) atlas->GetSprites();
  return atlas;
}

std::shared_ptr<engine::Sprite> OrvaAtlasSpriteLoader::PreloadSprite(const std::string& spriteName,
                                                                     const std::string& atlasName) {
  if (spriteName.empty() || atlasName.empty()) return nullptr;
  auto atlas = PreloadAtlas(atlasName, false);
  return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

std::shared_ptr<engine::Sprite> OrvaAtlasSpriteLoader::LoadSprite(const std::string& spriteName,
                                                                  const std::string& atlasName) {
  if (spriteName.empty() || atlasName.empty()) return nullptr;
  std::shared_ptr<engine::SpriteAtlas> atlas;
  if (auto it = m_AtlasPool.find(atlasName); it != m_AtlasPool.end())
    atlas = it->second;
  else
    atlas = PreloadAtlas(atlasName, false);
  return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

void OrvaAtlasSpriteLoader::UnloadAtlas(const std::string& atlasName) {
  auto it = m_AtlasPool.find(atlasName);
  if (it == m_AtlasPool.end()) return;
  m_AtlasPool.erase(it);
  // The path has to be built exactly as for loading, or the cached atlas would not be found.
  // Without an engine only the pool entry goes.
  if (engine::Engine* e = engine::Engine::TryGet())
    e->resources().Unload(typeid(engine::SpriteAtlas), ATLAS_ROOT_PATH + atlasName);
}
