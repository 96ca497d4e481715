#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/resources/Asset.h"
#include "engine/util/Png.h"

namespace engine {

// A rectangle of texture pixels from the top-left corner (x right, y down, like the
// rows of Image); empty when width or height is 0.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

class Texture2D : public Asset {
 public:
  int width() const { return image.width; }
  int height() const { return image.height; }
  Image image;           // RGBA8, top row first
  uint64_t version = 1;  // bumped whenever pixels change, so renderers re-upload

  // Partial changes: while dirtyVersion == version, every pixel outside `dirty` is as it
  // was at version dirtyBase, so a renderer holding a copy of dirtyBase or newer only
  // needs to send `dirty` again. Any other change of version means "everything".
  PixelRect dirty;
  uint64_t dirtyBase = 0;
  uint64_t dirtyVersion = 0;

  // Every pixel may have changed.
  void MarkChanged() { ++version; }
  // Only the pixels inside `rect` changed (clipped to the image; changes since the
  // last upload add up to their bounding rectangle).
  void MarkChanged(PixelRect rect) {
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.width, image.width), y1 = std::min(rect.y + rect.height, image.height);
    PixelRect clipped{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    if (dirtyVersion != version) {
      dirtyBase = version;
      dirty = clipped;
    } else if (dirty.empty()) {
      dirty = clipped;
    } else if (!clipped.empty()) {
      int ux0 = std::min(dirty.x, clipped.x), uy0 = std::min(dirty.y, clipped.y);
      int ux1 = std::max(dirty.x + dirty.width, clipped.x + clipped.width);
      int uy1 = std::max(dirty.y + dirty.height, clipped.y + clipped.height);
      dirty = {ux0, uy0, ux1 - ux0, uy1 - uy0};
    }
    ++version;
    dirtyVersion = version;
  }
  // A renderer sent the current pixels: later partial changes start from here.
  void ClearDirty() {
    dirty = {};
    dirtyBase = version;
    dirtyVersion = version;
  }

  // What a renderer whose copy is of version `held`, `heldWidth` x `heldHeight` pixels
  // (0 when it has none), must send to be current: an empty rectangle when nothing
  // (its copy is current, or only empty rectangles were marked since), `dirty` when
  // only that changed since its copy and it is smaller than the picture (fewer rows
  // to copy and send; both ways rebuild the mip levels), else the whole picture.
  PixelRect PendingUpload(uint64_t held, int heldWidth, int heldHeight) const {
    const PixelRect whole{0, 0, image.width, image.height};
    if (held == 0 || heldWidth != image.width || heldHeight != image.height) return whole;
    if (held == version) return {};
    if (dirtyVersion != version || held < dirtyBase) return whole;
    if (dirty.empty()) return {};
    return int64_t(dirty.width) * dirty.height < int64_t(image.width) * image.height ? dirty : whole;
  }
};

// A rectangle of a texture, in pixels from the texture's top-left corner.
class Sprite : public Asset {
 public:
  std::shared_ptr<Texture2D> texture;
  float x = 0, y = 0, width = 0, height = 0;
  float pivotX = 0.5f, pivotY = 0.5f;  // fraction of the rectangle
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture2D> texture);
};

}  // namespace engine
