#pragma once

#include <cstdint>
#include <memory>

#include "engine/resources/Asset.h"
#include "engine/util/Png.h"

namespace engine {

class Texture2D : public Asset {
 public:
  int width() const { return image.width; }
  int height() const { return image.height; }
  Image image;           // RGBA8, top row first
  uint64_t version = 1;  // bumped whenever pixels change, so renderers re-upload
  void MarkChanged() { ++version; }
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
