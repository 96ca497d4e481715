#pragma once
// Makes every built-in content file: the slime mesh, the built-in catalog, one
// material and one body texture per built-in slime and per mixture slime, the sounds,
// the interface art and the goods catalogue.

#include <string>

#include "tools/assetgen/OutputSet.h"

class AssetGenerator {
 public:
  // Every file, in memory. False (with a log line) only when a texture cannot be
  // encoded.
  static bool Generate(OutputSet& out);
};
