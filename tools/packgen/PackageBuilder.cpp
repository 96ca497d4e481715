/*
 * Produces one slime's zip and preview from its id and sound name. Build paints the texture once
 * and uses it both as the package's body texture and as the skin of the preview. Material numbers
 * come from hashes of the id, so repeated builds agree. Clips are read from the assets folder,
 * with synthesis as the fallback for each clip on its own.
 */
#include "tools/packgen/PackageBuilder.h"

#include <cstdio>

#include "engine/util/Paths.h"
#include "tools/packgen/PackTexture.h"
#include "tools/packgen/PreviewPainter.h"
#include "tools/packgen/SquishSound.h"
#include "tools/packgen/ZipWriter.h"

namespace {

// 16 MiB. ReadFileLimited gets it as the limit for a recorded clip.
constexpr size_t kMaxClipBytes = 16 << 20;

struct MaterialValues {
  double gloss, rim, translucency, glitter;
};

// Hashing the id with a suffix keeps these numbers independent of the texture's. Gloss runs from
// 0.35 to 0.84, rim from 0.25 to 0.39, translucency from 0.05 to 0.29. Glitter follows the look,
// so it goes with textures that have many sparkles.
MaterialValues ValuesFor(const std::string& metaId) {
  uint32_t h = PackTexture::Hash(metaId + "/material");
  PackTexture::Look look = PackTexture::LookFor(metaId);
  return {0.35 + double(h % 50) / 100.0, 0.25 + double((h >> 8) % 15) / 100.0,
          0.05 + double((h >> 16) % 25) / 100.0, look.sparkle > 0.6 ? 0.4 : 0.0};
}

// Two decimals without trailing zeros: 0.50 becomes "0.5", and 1.00 first "1." and then "1".
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// The _MainTex name must stay equal to the texture entry that Build adds to the zip.
std::string PackageBuilder::MaterialJson(const std::string& metaId) {
  MaterialValues m = ValuesFor(metaId);
  return "{\n"
         "  \"shader\": \"Slime/Gloss\",\n"
         "  \"color\": [1, 1, 1, 1],\n"
         "  \"textures\": {\n"
         "    \"_MainTex\": \"" + metaId + "_main.png\"\n"
         "  },\n"
         "  \"floats\": {\n"
         "    \"_Gloss\": " + Number(m.gloss) + ",\n"
         "    \"_Rim\": " + Number(m.rim) + ",\n"
         "    \"_Translucency\": " + Number(m.translucency) + ",\n"
         "    \"_Glitter\": " + Number(m.glitter) + "\n"
         "  }\n"
         "}\n";
}

bool PackageBuilder::Build(const PackageSource& source, const std::filesystem::path& zipFile, BuiltPackage& out,
                           std::string& error) const {
  engine::Image texture = PackTexture::Paint(PackTexture::LookFor(source.metaId));
  std::string texturePng;
  if (!engine::EncodePng(texture, texturePng, &error)) return false;
  // Takes the same gloss that goes into the material, so the preview's highlight fits the slime.
  if (!engine::EncodePng(PreviewPainter::Paint(texture, ValuesFor(source.metaId).gloss), out.previewPng, &error))
    return false;

  ZipWriter zip;
  zip.Add(source.metaId + ".mat", MaterialJson(source.metaId), true);
  zip.Add(source.metaId + "_main.png", std::move(texturePng), false);
  out.recordedClips = 0;
  for (int i = 1; i <= kClips; ++i) {
    std::string name = source.sound + "_" + std::to_string(i) + ".wav";
    std::string clip;
    std::error_code ec;
    std::filesystem::path recorded = assetsDir_ / "Audio" / source.sound / name;
    // A clip that is missing, or that ReadFileLimited refuses, is not an error: the synthesized
    // variant with the same number replaces it under the same entry name.
    if (std::filesystem::is_regular_file(recorded, ec) && engine::ReadFileLimited(recorded, kMaxClipBytes, clip))
      ++out.recordedClips;
    else
      clip = SquishSound::Wav(source.sound, i);
    zip.Add(name, std::move(clip), true);
  }
  return zip.WriteTo(zipFile, error);
}
