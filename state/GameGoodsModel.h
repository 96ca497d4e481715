#pragma once
// One item of a goods catalogue (GameCategoryGoodsModel).

#include <cstdint>

struct GameGoodsModel {
  int32_t ID = 0;
  bool UserOwn = false;  // owned from the start
  bool InUse = false;    // the item in use from the start
};
