// slimetoy-packgen: makes the content server's files for the downloadable slimes.
//   slimetoy-packgen --out DIR [--assets DIR]
// For every entry of <assets>/Android_resource_v2.json with a resourceURL, writes
// DIR/packages/<metaId>.zip (see PackageBuilder.h) and DIR/previews/<metaId>.png.
// --assets defaults to the source tree's assets folder.

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/util/Paths.h"
#include "tools/packgen/PackageBuilder.h"

namespace fs = std::filesystem;

namespace {

// 4 MiB, the limit passed to ReadFileLimited for the catalog.
constexpr size_t kMaxCatalogBytes = 4 << 20;

// Returns 2, so a wrong command line can be told from a failed run, which returns 1.
int Usage() {
  std::fprintf(stderr, "usage: slimetoy-packgen --out DIR [--assets DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, assets = SLIMETOY_SOURCE_ASSETS;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option needs a value after it, so a trailing "--out" falls through to the usage text, as
    // does an unknown word. If an option is repeated, the last value counts.
    if ((a == "--out" || a == "--assets") && i + 1 < argc) {
      (a == "--out" ? out : assets) = argv[++i];
    } else {
      return Usage();
    }
  }
  // --out has no default, because the tool should not pick a place to write by itself.
  if (out.empty()) return Usage();

  fs::path catalogFile = assets / "Android_resource_v2.json";
  std::string text, error;
  if (!engine::ReadFileLimited(catalogFile, kMaxCatalogBytes, text, &error)) {
    std::fprintf(stderr, "slimetoy-packgen: %s\n", error.c_str());
    return 1;
  }
  // The last argument turns exceptions off: broken JSON comes back as a discarded value, which the
  // next check catches together with a missing or wrongly typed list.
  nlohmann::json catalog = nlohmann::json::parse(text, nullptr, false);
  if (catalog.is_discarded() || !catalog.is_object() || !catalog.contains("slime") || !catalog["slime"].is_array()) {
    std::fprintf(stderr, "slimetoy-packgen: %s has no \"slime\" list\n", catalogFile.c_str());
    return 1;
  }

  std::error_code ec;
  fs::create_directories(out / "packages", ec);
  fs::create_directories(out / "previews", ec);
  if (ec) {
    std::fprintf(stderr, "slimetoy-packgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  PackageBuilder builder(assets);
  int written = 0, recorded = 0;
  for (const auto& entry : catalog["slime"]) {
    // Entries without a resourceURL string have no download, so they are passed over without a
    // message. The URL itself is not used.
    if (!entry.is_object() || !entry.contains("resourceURL") || !entry["resourceURL"].is_string()) continue;
    PackageSource source;
    source.metaId = entry.value("metaId", "");
    source.sound = entry.contains("sound") && entry["sound"].is_string() ? entry["sound"].get<std::string>() : "";
    // The id becomes part of two output paths and of the entry names in the zip, so it is checked
    // before any of them is built. A refused id costs just that entry and the run goes on.
    if (!engine::IsSafeFileName(source.metaId + ".zip")) {
      std::fprintf(stderr, "slimetoy-packgen: skipping an entry with an unusable metaId \"%s\"\n",
                   source.metaId.c_str());
      continue;
    }
    if (!engine::IsSafeFileName(source.sound)) source.sound = "squish_soft";
    BuiltPackage built;
    // The preview is written after its package succeeded. The first failure ends the run with 1,
    // and files of earlier entries stay in place.
    if (!builder.Build(source, out / "packages" / (source.metaId + ".zip"), built, error) ||
        !engine::WriteFileAtomic(out / "previews" / (source.metaId + ".png"), built.previewPng, &error)) {
      std::fprintf(stderr, "slimetoy-packgen: %s: %s\n", source.metaId.c_str(), error.c_str());
      return 1;
    }
    ++written;
    recorded += built.recordedClips;
  }
  // Every package holds kClips clips, so the synthesized ones are the remainder: 10 packages with
  // 12 recorded clips leave 30 - 12 = 18.
  std::printf("wrote %d packages and previews under %s (%d recorded clips, %d synthesized)\n", written, out.c_str(),
              recorded, written * PackageBuilder::kClips - recorded);
  return 0;
}
