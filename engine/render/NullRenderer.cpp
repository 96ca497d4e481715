#include "engine/render/NullRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Texture2D.h"

namespace engine {

template <class T>
bool NullRenderer::NeedsUpload(std::map<const T*, Seen<T>>& seen, const std::shared_ptr<T>& asset) {
  auto it = seen.find(asset.get());
  // An expired owner means the address now belongs to a new asset.
  if (it != seen.end() && !it->second.owner.expired() && it->second.version == asset->version) return false;
  seen[asset.get()] = {asset, asset->version};
  return true;
}

void NullRenderer::Render(World& world, int widthPx, int heightPx) {
  stats_ = {};
  items_.clear();
  cameras_.clear();
  width_ = widthPx;
  height_ = heightPx;
  std::erase_if(meshes_, [](const auto& e) { return e.second.owner.expired(); });
  std::erase_if(textures_, [](const auto& e) { return e.second.owner.expired(); });

  for (Camera* cam : RenderList::Cameras(world)) {
    cameras_.push_back(cam);
    for (DrawItem& item : RenderList::Collect(world, *cam)) {
      if (NeedsUpload(meshes_, item.meshOwner)) ++stats_.meshUploads;
      if (auto tex = item.material->GetTexture("_MainTex"); tex && NeedsUpload(textures_, tex)) ++stats_.textureUploads;
      ++stats_.drawCalls;
      stats_.triangles += int(item.mesh->submeshes[item.submesh].size() / 3);
      items_.push_back(std::move(item));
    }
  }

  drawnQuads_ = std::move(pending_);
  pending_.clear();
  std::stable_sort(drawnQuads_.begin(), drawnQuads_.end(),
                   [](const QuadCommand& a, const QuadCommand& b) { return a.sortingOrder < b.sortingOrder; });
  const Texture2D* batchTexture = nullptr;
  bool first = true;
  for (const QuadCommand& q : drawnQuads_) {
    std::shared_ptr<Texture2D> tex = q.texture;
    if (!tex && q.material) tex = q.material->GetTexture("_MainTex");
    if (tex && NeedsUpload(textures_, tex)) ++stats_.textureUploads;
    // Consecutive quads with one texture share a draw.
    if (first || tex.get() != batchTexture) ++stats_.drawCalls;
    first = false;
    batchTexture = tex.get();
    ++stats_.quads;
    stats_.triangles += 2;
  }
}

void NullRenderer::SubmitQuad(const QuadCommand& quad) { pending_.push_back(quad); }

}  // namespace engine
