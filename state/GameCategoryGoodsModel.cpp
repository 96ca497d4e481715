/*
 * Reads a goods catalogue from JSON and makes it loadable as a resource. The registered loader
 * finds the file, reads it up to a size limit and hands the text to Parse, which checks each item
 * before adding it. One bad item refuses the whole catalogue, so callers get a full list or null.
 */
#include "state/GameCategoryGoodsModel.h"

#include <limits>

#include "engine/util/JsonParse.h"
#include "engine/util/Log.h"
#include "engine/util/Paths.h"

using nlohmann::json;

namespace {

// An absent key counts as success and leaves `out` as it was, which is how the model's defaults
// survive.
bool ReadBool(const json& item, const char* key, bool& out, std::string& error) {
  auto it = item.find(key);
  if (it == item.end()) return true;
  if (!it->is_boolean()) {
    error = std::string("\"") + key + "\" is not true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

}  // namespace

std::shared_ptr<GameCategoryGoodsModel> GameCategoryGoodsModel::Parse(const std::string& text, std::string& error) {
  auto root = engine::ParseJson(text, &error);
  if (!root) return nullptr;
  if (!root->is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  auto model = std::make_shared<GameCategoryGoodsModel>();
  auto list = root->find("goodsModelList");
  // A missing list is a valid, empty catalogue, not an error.
  if (list == root->end()) return model;
  if (!list->is_array()) {
    error = "\"goodsModelList\" is not an array";
    return nullptr;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& item = (*list)[i];
    const std::string where = "goodsModelList[" + std::to_string(i) + "]: ";
    if (!item.is_object()) {
      error = where + "not an object";
      return nullptr;
    }
    GameGoodsModel goods;
    if (auto id = item.find("ID"); id != item.end()) {
      // The unsigned case is compared as unsigned first, because a huge value such as
      // 18446744073709551615 would turn into -1 as int64_t and pass. 3000000000 is refused here,
      // and so is 1.0, which is not an integer in JSON form.
      if (!id->is_number_integer() || (id->is_number_unsigned() && id->get<uint64_t>() > uint64_t(INT32_MAX)) ||
          (!id->is_number_unsigned() && (id->get<int64_t>() < INT32_MIN || id->get<int64_t>() > INT32_MAX))) {
        error = where + "\"ID\" is not a 32-bit integer";
        return nullptr;
      }
      goods.ID = int32_t(id->get<int64_t>());
    }
    if (!ReadBool(item, "UserOwn", goods.UserOwn, error) || !ReadBool(item, "InUse", goods.InUse, error)) {
      // Puts the position in front, as in: goodsModelList[2]: "InUse" is not true or false.
      error = where + error;
      return nullptr;
    }
    model->goodsModelList.push_back(goods);
  }
  return model;
}

void GameCategoryGoodsModel::RegisterLoader(engine::Resources& resources) {
  resources.RegisterLoader<GameCategoryGoodsModel>(
      [](engine::Resources& r, const std::string& path) -> std::shared_ptr<engine::Asset> {
        auto file = r.FindFile(path, ".asset");
        // A file that is not found gives null without a log line here; the caller decides how to
        // report it.
        if (!file) return nullptr;
        std::string text, error;
        if (!engine::ReadFileLimited(*file, kMaxFileBytes, text, &error)) {
          engine::Log::Error("GameCategoryGoodsModel: cannot read " + file->string() + ": " + error);
          return nullptr;
        }
        auto model = Parse(text, error);
        if (!model) engine::Log::Error("GameCategoryGoodsModel: " + file->string() + ": " + error);
        return model;
      });
}
