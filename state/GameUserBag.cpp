/*
 * Keeps a category's owned ids and its id in use as two stored entries, and tells observers when
 * they change. CheckOutUserBag comes first: it seeds both entries and finds the default good that
 * GoingToLoseGoods falls back to. Nothing stored is cached, so every query reads the store again,
 * under keys built from the current category.
 */
#include "state/GameUserBag.h"

#include <algorithm>
#include <climits>

#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "state/AdvancedPlayerPrefs.h"
#include "state/GameStoreCenter.h"

GameUserBag::GameUserBag(std::string category) : mCategory(std::move(category)) { AdvancedPlayerPrefs::Init(); }

void GameUserBag::StoreOwn(const std::vector<int>& ids) const {
  // An empty list is stored as "[]", which is not empty text, so a user who lost everything is not
  // given the starting goods again by CheckOutUserBag.
  AdvancedPlayerPrefs::Save(OwnKey(), nlohmann::json(ids).dump());
}

void GameUserBag::CheckOutUserBag(const std::string& assetPath) {
  std::vector<GameGoodsModel> goods = GameStoreCenter::Instance().SearchCategoryGoods(mCategory, assetPath);
  mAllGoodsIDs.clear();
  std::vector<int> owned;
  bool foundDefault = false;
  for (const GameGoodsModel& g : goods) {
    mAllGoodsIDs.push_back(g.ID);
    if (g.UserOwn) owned.push_back(g.ID);
    // The first marked good wins: with ids 4 and 9 both marked InUse, the default is 4.
    if (g.InUse && !foundDefault) {
      mDefaultUseGoodsID = g.ID;
      foundDefault = true;
    }
  }
  // Found even when an id in use is stored already, so that losing that one falls back
  // to the catalogue's default rather than to an id that may not exist.
  if (!foundDefault) mDefaultUseGoodsID = -1;

  if (AdvancedPlayerPrefs::GetValue(OwnKey(), std::string()).empty()) StoreOwn(owned);
  // A stored -1 means none in use, so it is treated like a missing entry and seeded again.
  if (AdvancedPlayerPrefs::GetValue(InUseKey(), -1) == -1) AdvancedPlayerPrefs::Save(InUseKey(), mDefaultUseGoodsID);
}

void GameUserBag::SwitchToCategory(std::string category) { mCategory = std::move(category); }

void GameUserBag::CopyGoodsRecorderToAnotherCategory(const std::string& otherCategory) {
  std::string own = AdvancedPlayerPrefs::GetValue(OwnKey(), std::string());
  if (!own.empty()) AdvancedPlayerPrefs::Save(kOwnRecorderKey + otherCategory, own);
  int inUse = AdvancedPlayerPrefs::GetValue(InUseKey(), -1);
  if (inUse != -1) AdvancedPlayerPrefs::Save(kInUseRecorderKey + otherCategory, inUse);
}

std::vector<int> GameUserBag::GetOwnGoodsIDs(int defaultId) const {
  std::vector<int> ids;
  std::string text = AdvancedPlayerPrefs::GetValue(OwnKey(), std::string());
  if (text.empty()) return ids;
  std::string error;
  auto parsed = engine::ParseJson(text, &error);
  if (parsed && !parsed->is_array()) error = "not a JSON array";
  if (parsed && error.empty()) {
    for (const auto& v : *parsed) {
      // The parser may hold a number as unsigned or signed, so each form gets its own range check
      // before the narrowing to int below.
      bool isId = v.is_number_unsigned()
                      ? v.get<uint64_t>() <= uint64_t(INT_MAX)
                      : v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
      if (!isId) {
        error = "an entry is not an id";
        break;
      }
      ids.push_back(int(v.get<int64_t>()));
    }
  }
  if (!error.empty()) {
    engine::Log::Error("GameUserBag: the owned goods of \"" + mCategory + "\" cannot be read (" + error +
                       "); reading none");
    // One bad entry voids the list: [3,"x",7] has already added 3 when "x" stops the loop, and 3
    // is dropped here.
    ids.clear();
  }
  return ids;
}

int GameUserBag::GetInUseGoodsID(int defaultId) const { return AdvancedPlayerPrefs::GetValue(InUseKey(), defaultId); }

void GameUserBag::GoingToOwnGoods(int id) {
  std::vector<int> owned = GetOwnGoodsIDs(0);
  // This check keeps the list free of duplicates, so the single erase in GoingToLoseGoods is
  // enough.
  if (std::find(owned.begin(), owned.end(), id) != owned.end()) return;
  owned.push_back(id);
  StoreOwn(owned);
  OwnGoodsDidChangeObservers.Notify();
}

void GameUserBag::GoingToLoseGoods(int id) {
  std::vector<int> owned = GetOwnGoodsIDs(0);
  auto it = std::find(owned.begin(), owned.end(), id);
  if (it == owned.end()) return;
  owned.erase(it);
  // Stored before notifying, so that an observer asking for the owned ids sees the new list.
  StoreOwn(owned);
  OwnGoodsDidChangeObservers.Notify();
  // Runs after the owned-goods observers, so during their call the lost id can still be the one in
  // use. The -1 default stands for none stored.
  if (GetInUseGoodsID(-1) == id) GoingToUseGoods(mDefaultUseGoodsID);
}

void GameUserBag::GoingToUseGoods(int id) {
  // Must be read before the save, which replaces the value it is compared with.
  int before = GetInUseGoodsID(0);
  AdvancedPlayerPrefs::Save(InUseKey(), id);
  if (before != id) InUseGoodsDidChangeObservers.Notify();
}
