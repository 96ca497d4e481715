/*
 * Mixes layers into a float RGB buffer and turns the result into opaque 8-bit RGBA. Blend and Add
 * quietly drop pixels outside the canvas, while At does no bounds check. Values may run past 1
 * while layers pile up; only ToImage clamps and dithers, so it belongs after the last layer.
 */
#include "tools/introgen/FloatCanvas.h"

#include <algorithm>
#include <cstdint>

namespace introgen {
namespace {

// 8x8 ordered dither threshold in (-0.5, 0.5), the same pattern every frame so the
// encoder sees it as still detail.
float Dither(int x, int y) {
  static const int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                   {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                   {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                   {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  return (float(kBayer[y & 7][x & 7]) + 0.5f) / 64.0f - 0.5f;
}

}  // namespace

FloatCanvas::FloatCanvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), glm::vec3(0)) {}

void FloatCanvas::Blend(int x, int y, const glm::vec3& color, float alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  alpha = std::min(alpha, 1.0f);
  glm::vec3& p = At(x, y);
  p += (color - p) * alpha;
}

void FloatCanvas::Add(int x, int y, const glm::vec3& color, float amount) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0) return;
  At(x, y) += color * amount;
}

engine::Image FloatCanvas::ToImage() const {
  engine::Image image;
  image.width = width_;
  image.height = height_;
  image.rgba.resize(size_t(width_) * size_t(height_) * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const glm::vec3& p = At(x, y);
      uint8_t* out = &image.rgba[(size_t(y) * size_t(width_) + size_t(x)) * 4];
      float d = Dither(x, y);
      for (int c = 0; c < 3; ++c) {
        // The dither stays within half a step, so with the rounding below exact levels do not
        // move: 0 gives 0 and 1 gives 255 at any pixel. A level of 100.25 becomes 101 on 16 of
        // each 64 pixels and 100 on the rest.
        float v = std::clamp(p[c], 0.0f, 1.0f) * 255.0f + d;
        out[c] = uint8_t(std::clamp(int(v + 0.5f), 0, 255));
      }
      out[3] = 255;
    }
  return image;
}

}  // namespace introgen
