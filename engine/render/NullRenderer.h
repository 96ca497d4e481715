#pragma once
// Renderer without a GPU: walks the scene exactly as a drawing renderer would and
// records what would be drawn, with the same statistics (uploads count a mesh or
// texture the first time it is seen and whenever its version changes). For headless
// runs and tests.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/IRenderer.h"
#include "engine/render/RenderList.h"

namespace engine {

class Mesh;

class NullRenderer : public IRenderer {
 public:
  void Render(World& world, int widthPx, int heightPx) override;
  void SubmitQuad(const QuadCommand& quad) override;
  bool ReadPixels(Image& out) override { return false; }
  RenderStats lastFrameStats() const override { return stats_; }

  // The last Render's mesh draws in draw order (cameras by depth, then per camera),
  // and its quads in draw order.
  const std::vector<DrawItem>& drawItems() const { return items_; }
  const std::vector<QuadCommand>& drawnQuads() const { return drawnQuads_; }
  // Cameras of the last Render, in draw order.
  const std::vector<const Camera*>& cameras() const { return cameras_; }
  int frameWidth() const { return width_; }
  int frameHeight() const { return height_; }

 private:
  template <class T>
  struct Seen {
    std::weak_ptr<T> owner;
    uint64_t version = 0;
  };
  template <class T>
  bool NeedsUpload(std::map<const T*, Seen<T>>& seen, const std::shared_ptr<T>& asset);

  std::vector<QuadCommand> pending_;
  std::vector<QuadCommand> drawnQuads_;
  std::vector<DrawItem> items_;
  std::vector<const Camera*> cameras_;
  std::map<const Mesh*, Seen<Mesh>> meshes_;
  std::map<const Texture2D*, Seen<Texture2D>> textures_;
  RenderStats stats_;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
