#pragma once
// An RGB picture in floats (sRGB values, 0..1) for compositing the intro's layers;
// turned into RGBA8 with a fixed dither so smooth gradients survive 8 bits.

#include <glm/glm.hpp>
#include <vector>

#include "engine/util/Png.h"

namespace introgen {

class FloatCanvas {
 public:
  FloatCanvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  glm::vec3& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  const glm::vec3& At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

  // Paints `color` over the pixel with `alpha` (0..1) coverage.
  void Blend(int x, int y, const glm::vec3& color, float alpha);
  // Adds light.
  void Add(int x, int y, const glm::vec3& color, float amount);

  // Opaque RGBA8, top row first.
  engine::Image ToImage() const;

 private:
  int width_;
  int height_;
  std::vector<glm::vec3> pixels_;
};

}  // namespace introgen
