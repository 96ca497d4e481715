/*
 * Fills the output set in a fixed sequence, from meshes and catalog through slime materials and
 * textures to sounds, art, goods and setup record. The first step that reports failure ends the
 * run with false. Nothing added before that is taken back, so after a failure the set is
 * incomplete.
 */
#include "tools/assetgen/AssetGenerator.h"

#include "engine/util/Log.h"
#include "engine/util/Png.h"
#include "tools/assetgen/GoodsCatalog.h"
#include "tools/assetgen/InnerObjectMeshes.h"
#include "tools/assetgen/MiniGameArt.h"
#include "tools/assetgen/SetupRecord.h"
#include "tools/assetgen/SlimeCatalog.h"
#include "tools/assetgen/SlimeLooks.h"
#include "tools/assetgen/SlimeMeshBuilder.h"
#include "tools/assetgen/SoundSynth.h"
#include "tools/assetgen/UiArt.h"

bool AssetGenerator::Generate(OutputSet& out) {
  out.Add("Meshes/slime.mesh", SlimeMeshBuilder::ToJson(SlimeMeshBuilder::Build()));
  InnerObjectMeshes::Generate(out);
  out.Add("Android_resource_v2.json", SlimeCatalog::CatalogJson());

  auto addSlime = [&](const SlimeDef& s) {
    // Added before the texture is encoded, so a failed encode leaves this material without its
    // image.
    out.Add("Materials/" + s.metaId + "/" + s.metaId + ".mat", SlimeCatalog::MaterialJson(s));
    std::string png, error;
    if (!engine::EncodePng(SlimeLooks::Paint(s.look), png, &error)) {
      engine::Log::Error("assetgen: texture of " + s.metaId + ": " + error);
      return false;
    }
    out.Add(SlimeCatalog::TexturePath(s) + ".png", std::move(png));
    return true;
  };
  // Catalog entries not marked builtIn get no material or texture here.
  for (const SlimeDef& s : SlimeCatalog::Entries())
    if (s.builtIn && !addSlime(s)) return false;
  for (const SlimeDef& s : SlimeCatalog::MixtureSlimes())
    if (!addSlime(s)) return false;
  if (!SoundSynth::AddAll(out)) return false;
  if (!UiArt::AddAll(out)) return false;
  if (!MiniGameArt::Generate(out)) return false;
  GoodsCatalog::Generate(out);
  SetupRecord::Generate(out);
  return true;
}
