// slimetoy-assetgen: makes the built-in content from code.
//   slimetoy-assetgen --out DIR     write every generated file under DIR
//   slimetoy-assetgen --check DIR   compare DIR with what would be generated; lists
//                                   the files that are missing or differ, exit 1 if any

#include <cstdio>
#include <string>

#include "engine/util/Log.h"
#include "tools/assetgen/AssetGenerator.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: slimetoy-assetgen --out DIR | --check DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string mode = argv[1];
  std::string dir = argv[2];
  if ((mode != "--out" && mode != "--check") || dir.empty()) return Usage();

  OutputSet files;
  if (!AssetGenerator::Generate(files)) return 1;

  if (mode == "--out") {
    if (!files.WriteTo(dir)) return 1;
    std::printf("wrote %zu files under %s\n", files.files().size(), dir.c_str());
    return 0;
  }
  auto diffs = files.Differences(dir);
  for (const std::string& d : diffs) std::printf("out of date: %s\n", d.c_str());
  if (!diffs.empty()) {
    std::printf("%zu of %zu generated files differ from %s; run slimetoy-assetgen --out %s\n", diffs.size(),
                files.files().size(), dir.c_str(), dir.c_str());
    return 1;
  }
  std::printf("all %zu generated files are up to date in %s\n", files.files().size(), dir.c_str());
  return 0;
}
