#pragma once
// Finds goods catalogues among the app's resources. Instance() is safe from any
// thread; SearchCategoryGoods is main-thread only (it loads resources).

#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "state/GameGoodsModel.h"

class GameStoreCenter {
 public:
  static GameStoreCenter& Instance();

  // The goods of the GameCategoryGoodsModel at `assetPath`, in list order; empty (with
  // a warning) when there is no such asset. `category` is not used.
  std::vector<GameGoodsModel> SearchCategoryGoods(const std::string& category, const std::string& assetPath);

 private:
  friend class engine::Singleton<GameStoreCenter>;
  GameStoreCenter() = default;
};
