#pragma once
// The goods catalogue the app ships with: the objects a mixture slime can carry
// (star, diamond, sequin), as a GameCategoryGoodsModel asset.

#include <string>

#include "tools/assetgen/OutputSet.h"

class GoodsCatalog {
 public:
  // Resource path of the catalogue.
  static constexpr const char* kMixObjectsPath = "Goods/mix_objects";

  // Text of "Goods/mix_objects.asset".
  static std::string MixObjectsJson();
  static void Generate(OutputSet& out);
};
