/*
 * Stores colour and alpha as doubles, four per pixel, and paints by blending soft shapes into
 * them. Each shape walks a bounding box, turns distance into coverage and hands it to the blend,
 * which clamps it; wrapping happens in the index lookup, so boxes may run past the borders.
 * Rounding to bytes waits until export, so overlapping stamps lose no precision.
 */
#include "tools/assetgen/Canvas.h"

#include <cmath>

using shade::Rgb;

Canvas::Canvas(int size) : size_(size), rgba_(size_t(size) * size * 4, 0.0) {}

// The remainder keeps the sign of x in C++: at size 8, x = -1 gives -1, and adding 8 makes it
// column 7.
size_t Canvas::Index(int x, int y) const {
  int wx = x % size_, wy = y % size_;
  if (wx < 0) wx += size_;
  if (wy < 0) wy += size_;
  return (size_t(wy) * size_ + wx) * 4;
}

Rgb Canvas::Color(int x, int y) const {
  size_t i = Index(x, y);
  return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
}

double Canvas::Alpha(int x, int y) const { return rgba_[Index(x, y) + 3]; }

void Canvas::Set(int x, int y, Rgb color, double alpha) {
  size_t i = Index(x, y);
  rgba_[i] = color.r;
  rgba_[i + 1] = color.g;
  rgba_[i + 2] = color.b;
  rgba_[i + 3] = alpha;
}

// Moves each channel the fraction t of the way to its target: from 0 toward 1, t = 0.25 gives
// 0.25, and a second pass gives 0.4375.
void Canvas::Blend(int x, int y, Rgb color, double t, double alpha) {
  t = shade::Clamp01(t);
  if (t <= 0) return;
  size_t i = Index(x, y);
  rgba_[i] += (color.r - rgba_[i]) * t;
  rgba_[i + 1] += (color.g - rgba_[i + 1]) * t;
  rgba_[i + 2] += (color.b - rgba_[i + 2]) * t;
  rgba_[i + 3] += (alpha - rgba_[i + 3]) * t;
}

void Canvas::Dot(double cx, double cy, double radius, double feather, Rgb color, double strength, double alpha) {
  double outer = radius + feather;
  int x0 = int(std::floor(cx - outer)), x1 = int(std::ceil(cx + outer));
  int y0 = int(std::floor(cy - outer)), y1 = int(std::ceil(cy + outer));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distances are measured from the pixel's centre, hence the half.
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double d = std::sqrt(dx * dx + dy * dy);
      double t = 1 - shade::Smoothstep(radius, outer, d);
      Blend(x, y, color, t * strength, alpha);
    }
}

void Canvas::Ellipse(double cx, double cy, double a, double b, double dx, double dy, Rgb color, double strength,
                     double alpha) {
  double outer = (a > b ? a : b) + 1;
  int x0 = int(std::floor(cx - outer)), x1 = int(std::ceil(cx + outer));
  int y0 = int(std::floor(cy - outer)), y1 = int(std::ceil(cy + outer));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double px = x + 0.5 - cx, py = y + 0.5 - cy;
      // Projects the offset on the ellipse's own axes, scaled so that r is 1 on the outline; this
      // needs a unit direction and non-zero a and b.
      double along = (px * dx + py * dy) / a;
      double across = (-px * dy + py * dx) / b;
      double r = std::sqrt(along * along + across * across);
      // About one pixel of soft edge whatever the size.
      double edge = 1.0 / (b > 0.5 ? b : 0.5);
      // With b = 4 the edge is 0.25, so coverage fades from r = 0.875 to 1.125, one pixel across
      // the short axis.
      double t = 1 - shade::Smoothstep(1 - edge * 0.5, 1 + edge * 0.5, r);
      Blend(x, y, color, t * strength, alpha);
    }
}

void Canvas::Sparkle(double cx, double cy, double rays, Rgb color, double strength) {
  int reach = int(std::ceil(rays)) + 1;
  int x0 = int(std::floor(cx)) - reach, x1 = int(std::floor(cx)) + reach;
  int y0 = int(std::floor(cy)) - reach, y1 = int(std::floor(cy)) + reach;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double dx = std::fabs(x + 0.5 - cx), dy = std::fabs(y + 0.5 - cy);
      double core = shade::Bump((dx * dx + dy * dy) / 2.25);
      // Rays thin out and fade toward their tips.
      double rayH = (1 - shade::Smoothstep(0, 0.9, dy)) * (1 - shade::Smoothstep(0, rays, dx));
      double rayV = (1 - shade::Smoothstep(0, 0.9, dx)) * (1 - shade::Smoothstep(0, rays, dy));
      // The sum can pass 1 near the centre, where core and rays overlap; the blend clamps it.
      double t = core + rayH + rayV;
      Blend(x, y, color, t * strength, 1);
    }
}

engine::Image Canvas::ToImage() const {
  engine::Image img;
  img.width = size_;
  img.height = size_;
  img.rgba.resize(rgba_.size());
  // Set stores values unclamped, so they are limited here before the cast; 0.5 becomes 127.5, then
  // 128.
  for (size_t i = 0; i < rgba_.size(); ++i)
    img.rgba[i] = uint8_t(std::floor(shade::Clamp01(rgba_[i]) * 255.0 + 0.5));
  return img;
}
