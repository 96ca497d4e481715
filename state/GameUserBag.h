#pragma once
// Which goods of a category the user owns and which one is in use, kept in the file
// store through AdvancedPlayerPrefs under
//   "kOwnRecorderKey" + category     the owned ids as a JSON array text ("[3,7]")
//   "kInUseRecorderKey" + category   the id in use, -1 for none
// and written to disk when that store flushes (quit, pause, focus gained). The goods
// of a category come from a GameCategoryGoodsModel asset. Main thread only, except
// adding and removing observers.

#include <string>
#include <vector>

#include "state/ObserverList.h"

class GameUserBag {
 public:
  static constexpr const char* kOwnRecorderKey = "kOwnRecorderKey";
  static constexpr const char* kInUseRecorderKey = "kInUseRecorderKey";

  // Makes sure the file store's flushing object exists.
  explicit GameUserBag(std::string category);

  // Loads the category's goods from the asset at `assetPath` and seeds what is not
  // stored yet: the goods marked UserOwn as the owned list (when it is missing or
  // empty text), the first good marked InUse as the one in use (when that is missing
  // or -1; -1 when no good is marked). Stored values are never overwritten.
  void CheckOutUserBag(const std::string& assetPath);
  // Ids of the asset last checked out, in list order.
  const std::vector<int>& GetAllGoodsIDs() const { return mAllGoodsIDs; }
  // Later calls use `category`; nothing is loaded.
  void SwitchToCategory(std::string category);
  // Copies the owned list (when not empty text) and the id in use (when not -1) to the
  // keys of `otherCategory`. Nothing is removed.
  void CopyGoodsRecorderToAnotherCategory(const std::string& otherCategory);

  // The stored owned ids; empty when nothing (or something unreadable) is stored.
  // `defaultId` is not added.
  std::vector<int> GetOwnGoodsIDs(int defaultId) const;
  int GetInUseGoodsID(int defaultId) const;
  // The asset's first good marked InUse, as found by the last CheckOutUserBag (-1 when
  // none is marked, 0 before any check-out).
  int defaultUseGoodsID() const { return mDefaultUseGoodsID; }

  // Adds `id` to the owned list and notifies OwnGoodsDidChangeObservers; an owned id
  // changes nothing.
  void GoingToOwnGoods(int id);
  // Removes `id` from the owned list and notifies OwnGoodsDidChangeObservers; when it
  // was in use, the default good is used instead (GoingToUseGoods). An id not owned
  // changes nothing.
  void GoingToLoseGoods(int id);
  // Stores `id` as the one in use; notifies InUseGoodsDidChangeObservers when it
  // differs from the one before (0 when none was stored).
  void GoingToUseGoods(int id);

  // Called on the main thread after the owned list or the item in use changed.
  ObserverList OwnGoodsDidChangeObservers;
  ObserverList InUseGoodsDidChangeObservers;

 private:
  std::string OwnKey() const { return kOwnRecorderKey + mCategory; }
  std::string InUseKey() const { return kInUseRecorderKey + mCategory; }
  void StoreOwn(const std::vector<int>& ids) const;

  std::string mCategory;
  std::vector<int> mAllGoodsIDs;
  int mDefaultUseGoodsID = 0;
};
