/*
 * Produces counts and lists where a drawing renderer would produce pixels. Quads wait in pending_
 * until Render, which first walks the cameras and their mesh items, then crops, sorts and batches
 * the quads. Both passes share textures_, so a texture used by a mesh and by a quad counts as one
 * upload per version. The results stay readable until the next Render replaces them.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Texture2D.h"

namespace engine {

namespace {

// Cuts `q` to its clip rectangle, moving the texture coordinates along; false when
// nothing of it is left.
bool CropToClip(QuadCommand& q) {
  if (!q.clipRect) return true;
  const ScreenRect& c = *q.clipRect;
  float x0 = std::max(q.x, c.x), y0 = std::max(q.y, c.y);
  float x1 = std::min(q.x + q.width, c.x + c.width), y1 = std::min(q.y + q.height, c.y + c.height);
  if (!(x1 > x0) || !(y1 > y0)) return false;
  if (q.width > 0) {
    // A quad at x 0, 100 wide with u from 0 to 1, cut to x 25..75, has du 0.01 and ends with u
    // 0.25..0.75. A mirrored range simply makes du negative.
    float du = (q.u1 - q.u0) / q.width;
    float u0 = q.u0 + (x0 - q.x) * du, u1 = q.u0 + (x1 - q.x) * du;
    q.u0 = u0;
    q.u1 = u1;
  }
  if (q.height > 0) {
    float dv = (q.v1 - q.v0) / q.height;
    float v0 = q.v0 + (y0 - q.y) * dv, v1 = q.v0 + (y1 - q.y) * dv;
    q.v0 = v0;
    q.v1 = v1;
  }
  q.x = x0;
  q.y = y0;
  q.width = x1 - x0;
  q.height = y1 - y0;
  return true;
}

}  // namespace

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
  // Clearing the items first releases meshes that only the last frame's list kept alive, so the
  // erase below can drop their entries.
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

  // Quads submitted after this point belong to the next Render.
  drawnQuads_ = std::move(pending_);
  pending_.clear();
  std::erase_if(drawnQuads_, [](QuadCommand& q) { return !CropToClip(q); });
  // Stable, so quads with equal sortingOrder keep their submission order.
  std::stable_sort(drawnQuads_.begin(), drawnQuads_.end(),
                   [](const QuadCommand& a, const QuadCommand& b) { return a.sortingOrder < b.sortingOrder; });
  const Texture2D* batchTexture = nullptr;
  std::optional<ScreenRect> batchClip;
  // Without this flag, a first quad with no texture and no clip would match the initial batch
  // state and its draw would go uncounted.
  bool first = true;
  for (const QuadCommand& q : drawnQuads_) {
    std::shared_ptr<Texture2D> tex = q.texture;
    if (!tex && q.material) tex = q.material->GetTexture("_MainTex");
    if (tex && NeedsUpload(textures_, tex)) ++stats_.textureUploads;
    // Consecutive quads with one texture and one clip rectangle share a draw.
    if (first || tex.get() != batchTexture || q.clipRect != batchClip) ++stats_.drawCalls;
    first = false;
    batchTexture = tex.get();
    batchClip = q.clipRect;
    ++stats_.quads;
    stats_.triangles += 2;
  }
}

void NullRenderer::SubmitQuad(const QuadCommand& quad) { pending_.push_back(quad); }

}  // namespace engine
