/*
 * Ray-free shading of a fixed ellipse: each sample point is either background with a shadow or a
 * point on a dome whose normal is worked out from its position in the ellipse. Dome points take
 * their colour from the texture through Sample, then get diffuse light, a highlight that grows
 * with gloss, and a rim tone. Nine samples are averaged per pixel. The scene is set by constants,
 * so texture and gloss alone make one preview differ from another.
 */
#include "tools/packgen/PreviewPainter.h"

#include <algorithm>
#include <cmath>

namespace {

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Nearest texel with wrap-around: u = -0.1 reads at 0.9. The min guards against a fraction that
// rounds up to 1 and would index past the last column or row. The texture must not be empty.
void Sample(const engine::Image& t, double u, double v, double out[3]) {
  u -= std::floor(u);
  v -= std::floor(v);
  int x = std::min(t.width - 1, int(u * t.width));
  int y = std::min(t.height - 1, int(v * t.height));
  const uint8_t* p = &t.rgba[(size_t(y) * t.width + x) * 4];
  for (int k = 0; k < 3; ++k) out[k] = p[k] / 255.0;
}

}  // namespace

engine::Image PreviewPainter::Paint(const engine::Image& texture, double gloss) {
  const int n = kSize;
  const double background[3] = {0.97, 0.93, 0.95};
  // The ellipse covers x from 24 to 232 and y from 56 to 216, which leaves room below for the
  // shadow.
  const double cx = 128, cy = 136, rx = 104, ry = 80;
  // Light from the upper left and in front; the viewer looks along -z.
  double lx = -0.45, ly = -0.6, lz = 0.66;
  // Unit length makes the dot products below plain cosines.
  double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  lx /= ll, ly /= ll, lz /= ll;

  engine::Image img;
  img.width = img.height = n;
  img.rgba.resize(size_t(n) * n * 4);
  constexpr int kSub = 3;  // supersampling per axis for smooth edges
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double acc[3] = {0, 0, 0};
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // Samples sit at 1/6, 1/2 and 5/6 of the pixel.
          double px = x + (sx + 0.5) / kSub, py = y + (sy + 0.5) / kSub;
          double nx = (px - cx) / rx, ny = (py - cy) / ry;
          double r2 = nx * nx + ny * ny;
          double c[3];
          if (r2 >= 1) {
            // Soft contact shadow under the slime.
            double sxn = (px - cx) / (rx * 1.02), syn = (py - cy - 10) / (ry * 1.0);
            // The shadow ellipse lies 10 pixels lower, so it shows mostly below the dome. Just
            // under the bottom edge the distance is 0.875, the shadow 0.195, and the background
            // dims by about 7 %.
            double shadow = Clamp01(1.2 - std::sqrt(sxn * sxn + syn * syn)) * 0.6;
            for (int k = 0; k < 3; ++k) c[k] = background[k] * (1 - 0.35 * shadow);
          } else {
            // A flattened dome: height falls off faster toward the rim.
            double h = std::sqrt(1 - r2);
            // The power lifts values below 1 (0.5 becomes 0.62), so the normals keep facing the
            // viewer until close to the rim.
            double nz = std::pow(h, 0.7);
            double len = std::sqrt(nx * nx * 0.6 + ny * ny * 0.6 + nz * nz);
            double mx = nx * std::sqrt(0.6) / len, my = ny * std::sqrt(0.6) / len, mz = nz / len;
            // The factor ry / rx gives both axes the same texture scale per pixel, so the pattern
            // is not squashed. Coordinates run from -0.05 to 1.05 across, which relies on the
            // texture tiling.
            Sample(texture, 0.5 + nx * 0.55, 0.5 + ny * 0.55 * (ry / rx), c);
            double diffuse = Clamp01(mx * lx + my * ly + mz * lz);
            // Blinn-Phong with the half vector between the light and the viewer (0, 0, 1).
            double hx = lx, hy = ly, hz = lz + 1;
            double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            // The exponent 90 keeps the spot small. Its peak is 0.45 for a gloss of 0.5.
            double highlight = std::pow(Clamp01((mx * hx + my * hy + mz * hz) / hl), 90) * (0.25 + 0.4 * gloss);
            // Zero at the centre and up to 0.25 at the edge. It darkens the body colour and adds
            // back a little white.
            double rim = std::pow(1 - mz, 3) * 0.25;
            for (int k = 0; k < 3; ++k)
              c[k] = Clamp01(c[k] * (0.55 + 0.5 * diffuse) * (1 - rim) + highlight + rim * 0.3);
          }
          for (int k = 0; k < 3; ++k) acc[k] += c[k];
        }
      }
      uint8_t* p = &img.rgba[(size_t(y) * n + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(Clamp01(acc[k] / (kSub * kSub)) * 255));
      p[3] = 255;
    }
  }
  return img;
}
