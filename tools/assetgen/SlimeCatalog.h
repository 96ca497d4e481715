#pragma once
// The slimes the app ships with: the built-in catalog (display order), the three
// mixture slimes that the catalog reader adds by itself, and the file texts made
// from them.

#include <string>
#include <vector>

#include "tools/assetgen/SlimeDef.h"

class SlimeCatalog {
 public:
  // Host and port of the local content server that downloadable entries point to.
  static constexpr const char* kContentBase = "http://127.0.0.1:8765/content";

  // Catalog entries in display order; the first six are free and built in.
  static const std::vector<SlimeDef>& Entries();
  // "mixstar", "mixdiamond", "mixsequin": not catalog entries, but they need a material.
  static const std::vector<SlimeDef>& MixtureSlimes();

  // Text of "Android_resource_v2.json".
  static std::string CatalogJson();
  // Text of "Materials/<metaId>/<metaId>.mat".
  static std::string MaterialJson(const SlimeDef& slime);
  // Resource path of the body texture, "Textures/slimes/<metaId>".
  static std::string TexturePath(const SlimeDef& slime);
};
