/*
 * Paints pictures by evaluating distance and paint functions at pixel centres and blending the
 * results into one premultiplied buffer. The fills and the shadow all pass through Draw, which
 * calls Over for each covered pixel, so a later call lies on top of an earlier one and a shadow
 * has to be drawn before its shape. ToImage reads the buffer without changing it and turns it into
 * bytes.
 */
#include "tools/assetgen/UiSurface.h"

#include <cmath>

#include "tools/assetgen/Pcg32.h"

using shade::Rgb;
using ui::Box;
using ui::Vec2;

namespace {

// Rounds to nearest, so 0.5 becomes floor(127.5 + 0.5) = 128.
uint8_t ToByte(double v) { return uint8_t(std::floor(shade::Clamp01(v) * 255.0 + 0.5)); }

}  // namespace

UiSurface::UiSurface(int width, int height)
    : width_(width), height_(height), rgba_(size_t(width) * size_t(height) * 4, 0.0) {}

// Undoes the premultiplication: a stored 0.25 at alpha 0.5 reads back as 0.5. Coordinates are not
// checked here, so they must lie on the surface.
Rgb UiSurface::Color(int x, int y) const {
  size_t i = Index(x, y);
  double a = rgba_[i + 3];
  if (a <= 0) return {};
  return {rgba_[i] / a, rgba_[i + 1] / a, rgba_[i + 2] / a};
}

double UiSurface::Alpha(int x, int y) const { return rgba_[Index(x, y) + 3]; }

void UiSurface::Over(int x, int y, Rgb colour, double alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  alpha = shade::Clamp01(alpha);
  if (alpha <= 0) return;
  size_t i = Index(x, y);
  // Half-opaque 1.0 over an opaque 0 gives colour 0.5 and alpha 0.5 + 1 * 0.5 = 1, so an opaque
  // pixel stays opaque.
  double keep = 1 - alpha;
  rgba_[i] = colour.r * alpha + rgba_[i] * keep;
  rgba_[i + 1] = colour.g * alpha + rgba_[i + 1] * keep;
  rgba_[i + 2] = colour.b * alpha + rgba_[i + 2] * keep;
  rgba_[i + 3] = alpha + rgba_[i + 3] * keep;
}

void UiSurface::Draw(const std::function<double(Vec2)>& coverage, const Paint& paint, Box area) {
  int x0 = 0, y0 = 0, x1 = width_, y1 = height_;
  // Rounds outward to whole pixels and clips to the surface: x from 2.3 to 5.2 visits columns 2 to
  // 5. An inverted area counts as empty.
  if (area.x1 > area.x0 && area.y1 > area.y0) {
    x0 = int(std::floor(area.x0)) > 0 ? int(std::floor(area.x0)) : 0;
    y0 = int(std::floor(area.y0)) > 0 ? int(std::floor(area.y0)) : 0;
    x1 = int(std::ceil(area.x1)) < width_ ? int(std::ceil(area.x1)) : width_;
    y1 = int(std::ceil(area.y1)) < height_ ? int(std::ceil(area.y1)) : height_;
  }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Vec2 p{x + 0.5, y + 0.5};
      double c = coverage(p);
      if (c <= 0) continue;
      UiInk ink = paint(p);
      Over(x, y, ink.colour, ink.alpha * c);
    }
}

// `area` must take in the shape and its soft edge, or the picture is cut off there.
void UiSurface::Fill(const Distance& shape, const Paint& paint, Box area) {
  Draw([&](Vec2 p) { return UiShapes::Coverage(shape(p)); }, paint, area);
}

void UiSurface::Fill(const Distance& shape, Rgb colour, double alpha, Box area) {
  Fill(shape, [&](Vec2) { return UiInk{colour, alpha}; }, area);
}

void UiSurface::FillNested(const Distance& outer, const std::function<Rgb(Vec2)>& outerColour,
                           const Distance& inner, const std::function<Rgb(Vec2)>& innerColour) {
  Draw([&](Vec2 p) { return UiShapes::Coverage(outer(p)); },
       [&](Vec2 p) {
         // Of the pixel's covered part, the share `inner` takes.
         double all = UiShapes::Coverage(outer(p));
         // On a shared edge with both coverages at 0.5 the share is 1, so only the inner colour
         // shows. The clamp holds it at 1 where `inner` reaches past `outer`.
         double share = all > 0 ? shade::Clamp01(UiShapes::Coverage(inner(p)) / all) : 0;
         return UiInk{shade::Mix(outerColour(p), innerColour(p), share), 1};
       });
}

void UiSurface::Shadow(const Distance& shape, double dx, double dy, double spread, double softness, Rgb colour,
                       double alpha) {
  // Sampling at p - (dx, dy) moves the shape the opposite way, by +(dx, dy). Subtracting `spread`
  // puts the edge where the distance used to equal `spread`.
  Draw([&](Vec2 p) { return UiShapes::Soft(shape(p - Vec2{dx, dy}) - spread, softness); },
       [&](Vec2) { return UiInk{colour, alpha}; });
}

engine::Image UiSurface::ToImage(uint64_t ditherSeed) const {
  engine::Image img;
  img.width = width_;
  img.height = height_;
  img.rgba.assign(rgba_.size(), 0);
  size_t count = size_t(width_) * size_t(height_);
  std::vector<Rgb> straight(count);
  std::vector<uint8_t> known(count, 0);
  Pcg32 rng(ditherSeed, 17);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      size_t k = size_t(y) * width_ + x, i = k * 4;
      uint8_t a = ToByte(rgba_[i + 3]);
      img.rgba[i + 3] = a;
      // Alpha below about 0.002 rounds to 0; such a pixel loses its own colour and takes a bled
      // one below.
      if (a == 0) continue;
      straight[k] = Color(x, y);
      known[k] = 1;
      Rgb c = straight[k];
      // Only opaque pixels draw numbers, in row order, so changing one pixel's opacity shifts the
      // noise of those after it. `straight` keeps the colour without noise.
      if (ditherSeed != 0 && a == 255) {
        // One draw per statement: argument evaluation order differs between compilers.
        double n0 = rng.NextDouble();
        double n1 = rng.NextDouble();
        double n2 = rng.NextDouble();
        double n3 = rng.NextDouble();
        double n4 = rng.NextDouble();
        double n5 = rng.NextDouble();
        c = c + Rgb{n0 + n1 - 1, n2 + n3 - 1, n4 + n5 - 1} * (1.0 / 255.0);
      }
      img.rgba[i] = ToByte(c.r);
      img.rgba[i + 1] = ToByte(c.g);
      img.rgba[i + 2] = ToByte(c.b);
    }

  // Grow the known colours outward one ring at a time into the transparent pixels,
  // weighted by coverage: filtering mixes a transparent pixel's colour in as much as its
  // neighbour is opaque, so the most opaque neighbour should set it.
  std::vector<double> weight(count, 0.0);
  // The faintest visible pixel weighs 1/255, about 0.0039, still above the 0.001 given to filled
  // ones.
  for (size_t k = 0; k < count; ++k)
    if (known[k]) weight[k] = img.rgba[k * 4 + 3] / 255.0;
  // Passes read `known` and write `next`, so each grows exactly one ring and the scan direction
  // has no effect.
  std::vector<uint8_t> next = known;
  bool any = false;
  for (uint8_t v : known) any = any || v;
  bool grew = any;
  while (grew) {
    grew = false;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        size_t k = size_t(y) * width_ + x;
        if (known[k]) continue;
        Rgb sum;
        double total = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            int nx = x + i, ny = y + j;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            size_t nk = size_t(ny) * width_ + nx;
            if (!known[nk]) continue;
            sum = sum + straight[nk] * weight[nk];
            total += weight[nk];
          }
        // No known neighbour yet; a later pass reaches this pixel.
        if (total <= 0) continue;
        straight[k] = sum * (1.0 / total);
        // Filled pixels pass their colour on, but never outweigh a visible pixel.
        weight[k] = 1e-3;
        next[k] = 1;
        grew = true;
      }
    known = next;
  }
  for (size_t k = 0; k < count; ++k) {
    if (img.rgba[k * 4 + 3] != 0) continue;
    // A wholly transparent picture has no colour to spread and becomes white.
    Rgb c = any ? straight[k] : Rgb{1, 1, 1};
    img.rgba[k * 4] = ToByte(c.r);
    img.rgba[k * 4 + 1] = ToByte(c.g);
    img.rgba[k * 4 + 2] = ToByte(c.b);
  }
  return img;
}
