#pragma once
// Square float RGBA painting surface that wraps around at its borders, so every
// stamp near an edge continues on the opposite side and the texture tiles.

#include <vector>

#include "engine/util/Png.h"
#include "tools/assetgen/ShadeMath.h"

class Canvas {
 public:
  explicit Canvas(int size);

  int size() const { return size_; }
  // Pixel (x, y) wrapped into the canvas; row 0 is the top row.
  shade::Rgb Color(int x, int y) const;
  double Alpha(int x, int y) const;
  void Set(int x, int y, shade::Rgb color, double alpha = 1);
  // Blends `color` over pixel (x, y) with coverage `t` in [0, 1]; alpha moves toward
  // `alpha` by the same coverage.
  void Blend(int x, int y, shade::Rgb color, double t, double alpha = 1);

  // Fills every pixel from a function of the pixel centre (u, v) in [0, 1).
  template <class F>
  void Fill(F&& f) {
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        double a = 1;
        shade::Rgb c = f((x + 0.5) / size_, (y + 0.5) / size_, a);
        Set(x, y, c, a);
      }
  }

  // Soft round dot centred at (cx, cy) in pixels: full colour inside `radius`, fading
  // to nothing at radius + `feather`. `strength` scales the coverage.
  void Dot(double cx, double cy, double radius, double feather, shade::Rgb color, double strength, double alpha = 1);
  // Soft ellipse: half-lengths `a` along the direction (dx, dy) (unit vector) and `b`
  // across it.
  void Ellipse(double cx, double cy, double a, double b, double dx, double dy, shade::Rgb color, double strength,
               double alpha = 1);
  // Four-pointed sparkle: a bright core with thin rays of half-length `rays` pixels.
  void Sparkle(double cx, double cy, double rays, shade::Rgb color, double strength);

  // 8-bit RGBA image, channels rounded to nearest.
  engine::Image ToImage() const;

 private:
  size_t Index(int x, int y) const;
  int size_;
  std::vector<double> rgba_;
};
