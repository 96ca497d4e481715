#include "tools/assetgen/GoodsCatalog.h"

#include "tools/assetgen/JsonText.h"

using nlohmann::ordered_json;

std::string GoodsCatalog::MixObjectsJson() {
  struct Item {
    int id;
    bool own, inUse;
  };
  // Stars come with the app and are the ones in use; diamonds are owned too; sequins
  // are to be won.
  const Item items[] = {{1, true, true}, {2, true, false}, {3, false, false}};
  ordered_json list = ordered_json::array();
  for (const Item& i : items) list.push_back({{"ID", i.id}, {"UserOwn", i.own}, {"InUse", i.inUse}});
  ordered_json root;
  root["goodsModelList"] = std::move(list);
  return JsonText::Write(root);
}

void GoodsCatalog::Generate(OutputSet& out) { out.Add(std::string(kMixObjectsPath) + ".asset", MixObjectsJson()); }
