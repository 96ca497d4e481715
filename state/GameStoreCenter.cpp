/*
 * Loads a goods catalogue through the engine's resources and hands out its list. The loader is
 * registered before each load, so no caller has to prepare the resources first.
 */
#include "state/GameStoreCenter.h"

#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "state/GameCategoryGoodsModel.h"

GameStoreCenter& GameStoreCenter::Instance() { return engine::Singleton<GameStoreCenter>::Instance(); }

std::vector<GameGoodsModel> GameStoreCenter::SearchCategoryGoods(const std::string& category,
                                                                 const std::string& assetPath) {
  engine::Resources& resources = engine::Resources::Current();
  // The engine's resources know nothing of this kind until someone asks for it.
  GameCategoryGoodsModel::RegisterLoader(resources);
  auto model = resources.Load<GameCategoryGoodsModel>(assetPath);
  // Null covers a missing file as well as a refused one; for the latter the loader has logged the
  // cause already.
  if (!model) {
    engine::Log::Warning("GameStoreCenter: no goods catalogue at \"" + assetPath + "\"");
    return {};
  }
  return model->goodsModelList;
}
