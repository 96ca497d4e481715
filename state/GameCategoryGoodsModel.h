#pragma once
// A goods catalogue: a resource asset found by resource path without extension
// ("Goods/toppings"), stored as a JSON file with the extension ".asset":
//   {"goodsModelList": [{"ID": 1, "UserOwn": true, "InUse": true}, ...]}
// Absent fields keep their defaults (an empty list; ID 0, false, false). A file that is
// not such an object, or a field of the wrong kind, is refused with an error line.

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"
#include "state/GameGoodsModel.h"

class GameCategoryGoodsModel : public engine::Asset {
 public:
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;

  std::vector<GameGoodsModel> goodsModelList;

  // Adds the loader of this asset kind to `resources` (replacing an earlier one).
  static void RegisterLoader(engine::Resources& resources);
  // The catalogue in `text`; null with `error` when it is not one.
  static std::shared_ptr<GameCategoryGoodsModel> Parse(const std::string& text, std::string& error);
};
