#include "tools/assetgen/MiniGameArt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/util/Log.h"
#include "tools/assetgen/MiniGameArtPreviews.h"
#include "tools/assetgen/Pcg32.h"
#include "tools/assetgen/ShadeMath.h"
#include "tools/assetgen/TileNoise.h"

using shade::Clamp01;
using shade::Hex;
using shade::Mix;
using shade::Rgb;
using shade::Smoothstep;

namespace {

const Rgb kWhite{1, 1, 1};
const Rgb kPlum = Hex(0x4A2D5E);
// The glass design the home page's preview shows.
constexpr int kPreviewDesign = 2;

struct Ink {
  Rgb colour;
  double alpha = 0;
};

// Float RGBA picture, any size, kept premultiplied while painting; row 0 is the top.
class Pic {
 public:
  Pic(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 0.0) {}
  int w() const { return w_; }
  int h() const { return h_; }

  Rgb Colour(int x, int y) const {
    const double* p = At(x, y);
    if (p[3] <= 0) return {};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
  }
  double Alpha(int x, int y) const { return At(x, y)[3]; }

  void Over(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    a = Clamp01(a);
    if (a <= 0) return;
    double* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }
  void Set(int x, int y, Rgb c, double a) {
    double* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    p[0] = c.r * a;
    p[1] = c.g * a;
    p[2] = c.b * a;
    p[3] = a;
  }

  // The ink of every pixel centre inside [x0, x1] x [y0, y1], laid over what is there.
  template <class F>
  void Paint(double x0, double y0, double x1, double y1, F&& f) {
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(w_ - 1, int(std::ceil(x1))), iy1 = std::min(h_ - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
      for (int x = ix0; x <= ix1; ++x) {
        Ink k = f(x + 0.5, y + 0.5);
        if (k.alpha > 0) Over(x, y, k.colour, k.alpha);
      }
  }
  template <class F>
  void PaintAll(F&& f) {
    Paint(0, 0, w_, h_, f);
  }

  // Straight alpha; fully transparent pixels take `bleed`, so that filtering at the
  // edges pulls in that colour rather than black.
  engine::Image ToImage(Rgb bleed = kWhite) const {
    engine::Image img;
    img.width = w_;
    img.height = h_;
    img.rgba.resize(px_.size());
    auto byte = [](double v) { return uint8_t(std::floor(Clamp01(v) * 255.0 + 0.5)); };
    for (size_t i = 0; i < px_.size(); i += 4) {
      double a = px_[i + 3];
      Rgb c = bleed;
      if (a > 0.5 / 255.0) c = {px_[i] / a, px_[i + 1] / a, px_[i + 2] / a};
      img.rgba[i] = byte(c.r);
      img.rgba[i + 1] = byte(c.g);
      img.rgba[i + 2] = byte(c.b);
      img.rgba[i + 3] = byte(a);
    }
    return img;
  }

 private:
  const double* At(int x, int y) const { return &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4]; }
  int w_, h_;
  std::vector<double> px_;
};

double Len(double x, double y) { return std::sqrt(x * x + y * y); }
// Coverage of a shape at signed distance d (pixels, negative inside) with a 1 px edge.
double Cover(double d) { return Clamp01(0.5 - d); }
// The same with a soft edge `f` pixels wide each way.
double Soft(double d, double f) { return 1 - Smoothstep(-f, f, d); }
double Sq(double x) { return x * x; }
// Smooth bump of width `w` around `centre`.
double BumpAt(double x, double centre, double w) { return shade::Bump(Sq((x - centre) / w)); }

double RoundBox(double px, double py, double cx, double cy, double hw, double hh, double r) {
  double qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
  double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return Len(ox, oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// Distance to the segment a-b; `along` gets the position along it (0 at a, 1 at b)
// and `side` the signed distance from its line (positive to the left of a->b, y down).
double Segment(double px, double py, double ax, double ay, double bx, double by, double* along = nullptr,
               double* side = nullptr) {
  double dx = bx - ax, dy = by - ay;
  double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / l2) : 0;
  if (along) *along = t;
  if (side) *side = l2 > 0 ? ((px - ax) * dy - (py - ay) * dx) / std::sqrt(l2) : 0;
  return Len(px - (ax + dx * t), py - (ay + dy * t));
}

// Signed distance to a convex polygon whose corners go counter-clockwise as seen on
// the screen (y down), exact inside and close enough outside for a smooth edge.
double ConvexPolygon(double px, double py, const std::vector<std::pair<double, double>>& v) {
  double d = -1e9;
  for (size_t i = 0; i < v.size(); ++i) {
    auto [ax, ay] = v[i];
    auto [bx, by] = v[(i + 1) % v.size()];
    double ex = bx - ax, ey = by - ay, l = Len(ex, ey);
    double nx = -ey / l, ny = ex / l;  // outward for this winding
    d = std::max(d, (px - ax) * nx + (py - ay) * ny);
  }
  return d;
}

// Angle of (x, y) in turns, [0, 1), counter-clockwise from +x with y down meaning
// clockwise on screen. A polynomial arctangent (error about 1e-5 rad).
double AtanTurns(double y, double x) {
  double ax = std::fabs(x), ay = std::fabs(y);
  if (ax == 0 && ay == 0) return 0;
  double z = ax > ay ? ay / ax : ax / ay;
  double z2 = z * z;
  double a = z * (0.99997726 + z2 * (-0.33262347 + z2 * (0.19354346 + z2 * (-0.11643287 + z2 * (0.05265332 +
             z2 * -0.01172120)))));
  constexpr double kHalfPi = 1.57079632679489662;
  constexpr double kPi = 3.14159265358979324;
  if (ay > ax) a = kHalfPi - a;
  if (x < 0) a = kPi - a;
  if (y < 0) a = -a;
  double t = a / (2 * kPi);
  return t < 0 ? t + 1 : t;
}

double CosTurns(double t) { return shade::SinTurns(t + 0.25); }

// Soft glow falloff: 1 at the centre, half at `r`.
double Glow(double d, double r) { return 1.0 / (1.0 + Sq(d / r)); }

Rgb Lighten(Rgb c, double t) { return Mix(c, kWhite, t); }
Rgb Darken(Rgb c, double t) { return c * (1 - t); }

// ---------------------------------------------------------------------------------
// Bubble wrap

struct BubbleLook {
  uint32_t tint;
  double radius;
  double lightX, lightY;  // direction toward the light in the picture (y down)
  double crescent;        // strength of the big highlight
};

const BubbleLook kBubbleLooks[4] = {
    {0xBFE2FF, 54.0, -0.56, -0.83, 0.80},
    {0xFFCFE8, 53.0, -0.66, -0.75, 0.72},
    {0xC4F3E2, 54.5, -0.50, -0.87, 0.78},
    {0xE0D3FF, 53.5, -0.62, -0.78, 0.84},
};

// A clear plastic dome lit from the upper left: denser and brighter toward its rim,
// a darker refracting band inside the rim, a big crescent highlight, a hot spot, a
// faint bounce light low on the right and the tinted light it focuses on the sheet.
Pic PaintBubble(const BubbleLook& b) {
  const int S = MiniGameArt::kBubbleSize;
  Pic p(S, S);
  const double cx = 62, cy = 61, R = b.radius;
  const Rgb tint = Hex(b.tint);
  const double lx = b.lightX, ly = b.lightY;

  // Shadow on the sheet, down and to the right.
  p.PaintAll([&](double x, double y) {
    double d = Len(x - cx - 2.5, y - cy - 5.0) - (R - 2);
    return Ink{Mix(kPlum, tint, 0.3), 0.26 * Soft(d, 6.0)};
  });
  // Light focused through the dome, on the sheet.
  p.PaintAll([&](double x, double y) {
    double d = Len(x - cx + lx * R * 0.3, y - cy + ly * R * 0.34);
    return Ink{Lighten(tint, 0.5), 0.22 * shade::Bump(Sq(d / (R * 0.45)))};
  });
  // The dome.
  p.Paint(cx - R - 2, cy - R - 2, cx + R + 2, cy + R + 2, [&](double x, double y) {
    double dx = (x - cx) / R, dy = (y - cy) / R;
    double r = Len(dx, dy);
    double cov = Cover((r - 1) * R);
    if (cov <= 0) return Ink{};
    double rr = std::min(r, 1.0);
    double z = std::sqrt(1 - rr * rr);
    double edge = Sq(1 - z);
    double ndl = dx * lx + dy * ly + z * 0.55;
    Rgb body = Mix(Lighten(tint, 0.4), Lighten(tint, 0.88), Clamp01(ndl * 0.6 + 0.3));
    double a = 0.1 + 0.42 * edge + 0.05 * Clamp01(-ndl);
    // The side away from the light reads as the dome's volume.
    body = Mix(body, Darken(tint, 0.22), 0.45 * Clamp01(-ndl) * edge);
    a += 0.1 * Clamp01(-ndl) * edge;
    double band = BumpAt(r, 0.86, 0.08);
    body = Mix(body, Mix(Darken(tint, 0.35), kPlum, 0.15), 0.55 * band);
    a += 0.14 * band;
    double toward = r > 0 ? (dx * lx + dy * ly) / r : 0;
    double lit = Clamp01(0.5 + 0.5 * toward);
    double rim = BumpAt(r, 0.975, 0.04);
    body = Mix(body, kWhite, rim * (0.45 + 0.55 * lit));
    a += (1 - a) * rim * (0.3 + 0.5 * lit);
    return Ink{body, Clamp01(a) * cov};
  });
  // Crescent highlight along the lit rim: inside one circle, outside a shifted one.
  p.Paint(cx - R, cy - R, cx + R, cy + R, [&](double x, double y) {
    double dA = Len(x - cx, y - cy) - R * 0.84;
    double dB = Len(x - cx + lx * R * 0.26, y - cy + ly * R * 0.26) - R * 0.76;
    double inside = Soft(dA, 1.8) * (1 - Soft(dB, 3.2));
    double dx = x - cx, dy = y - cy, r = Len(dx, dy);
    double toward = r > 0 ? (dx * lx + dy * ly) / r : 0;
    double ends = Smoothstep(0.15, 0.75, toward);
    return Ink{kWhite, b.crescent * inside * ends};
  });
  // Broad sheen inside the lit half.
  p.PaintAll([&](double x, double y) {
    double d = Len(x - (cx + lx * R * 0.34), y - (cy + ly * R * 0.34));
    return Ink{kWhite, 0.28 * shade::Bump(Sq(d / (R * 0.55))) * Cover(Len(x - cx, y - cy) - R)};
  });
  // Hot spot and its small twin.
  p.PaintAll([&](double x, double y) {
    double d1 = Len(x - (cx + lx * R * 0.46 + ly * R * 0.1), y - (cy + ly * R * 0.46 - lx * R * 0.1)) - R * 0.085;
    double d2 = Len(x - (cx + lx * R * 0.3 - ly * R * 0.22), y - (cy + ly * R * 0.3 + lx * R * 0.22)) - R * 0.04;
    return Ink{kWhite, 0.95 * std::max(Soft(d1, 1.3), 0.8 * Soft(d2, 1.0))};
  });
  // Bounce light low on the far side.
  p.Paint(cx - R, cy - R, cx + R, cy + R, [&](double x, double y) {
    double dA = Len(x - cx, y - cy) - R * 0.88;
    double dB = Len(x - cx - lx * R * 0.1, y - cy - ly * R * 0.1) - R * 0.86;
    double inside = Soft(dA, 1.2) * (1 - Soft(dB, 1.6));
    double dx = x - cx, dy = y - cy, r = Len(dx, dy);
    double away = r > 0 ? -(dx * lx + dy * ly) / r : 0;
    return Ink{Lighten(tint, 0.6), 0.55 * inside * Smoothstep(0.35, 0.9, away)};
  });
  return p;
}

// The same bubble after the pop: the dome has collapsed onto the sheet as a thin,
// clear film (the sheet shows through), crumpled. The crumples come from a height
// field of folds, long ones through the point where the film gave way and short ones
// scattered: each fold tilts the film on its two sides opposite ways, so the facets
// between folds shade light or dark; valley folds are dark creases, a few ridges
// carry a sharp glint on their lit side, and a torn lip is left where the dome met
// the sheet.
Pic PaintPopped(const BubbleLook& b, uint64_t seed) {
  const int S = MiniGameArt::kBubbleSize;
  Pic p(S, S);
  Pcg32 rng(seed);
  const double cx = 62, cy = 62, R0 = b.radius - 3;
  const Rgb tint = Hex(b.tint);
  const double lx = b.lightX, ly = b.lightY;

  // The lip: a wobbly circle with fine teeth and two small tears in it.
  const double ph1 = rng.NextDouble(), ph2 = rng.NextDouble(), ph3 = rng.NextDouble(), teeth = rng.NextDouble();
  const double tear1 = rng.NextDouble(), tear2 = shade::Fract(tear1 + rng.Range(0.3, 0.6));
  auto tearAt = [](double turn, double at) { return BumpAt(shade::WrapDelta(turn - at), 0, 0.022); };
  auto edgeRadius = [&](double turn) {
    double tooth = std::fabs(shade::Fract(turn * 41 + teeth) - 0.5);
    return R0 * (1 + 0.025 * shade::SinTurns(3 * turn + ph1) + 0.018 * shade::SinTurns(5 * turn + ph2) +
                 0.01 * shade::SinTurns(9 * turn + ph3)) +
           1.0 * tooth - 5.0 * tearAt(turn, tear1) - 3.5 * tearAt(turn, tear2);
  };
  auto edgeDistance = [&](double x, double y) {
    double dx = x - cx, dy = y - cy;
    return Len(dx, dy) - edgeRadius(AtanTurns(dy, dx));
  };

  struct Fold {
    double x, y;        // middle
    double ax, ay;      // unit direction along it
    double half;        // half its length
    double reach;       // how far to either side it tilts the film
    double slope;       // > 0 a valley, < 0 a ridge
    double glintFrom = 0, glintTo = 0;  // part with a glint, -1 to 1 along it; empty when none
  };
  std::vector<Fold> folds;
  // Where it gave way, a little off the middle.
  const double px = cx + rng.Range(-6, 6), py = cy + rng.Range(-6, 6);
  const double spin = rng.NextDouble();
  for (int k = 0; k < 5; ++k) {
    double t = spin + (k + rng.Range(-0.3, 0.3)) / 10.0;
    Fold f;
    f.ax = CosTurns(t);
    f.ay = shade::SinTurns(t);
    double shift = rng.Range(-12, 12), off = rng.Range(-4.5, 4.5);
    f.x = px + f.ax * shift - f.ay * off;
    f.y = py + f.ay * shift + f.ax * off;
    f.half = R0 * rng.Range(0.8, 1.1);
    f.reach = R0 * 0.7;
    f.slope = (k % 2 == 0 ? 1 : -1) * rng.Range(0.22, 0.42);
    folds.push_back(f);
  }
  for (int k = 0; k < 12; ++k) {
    double t = rng.NextDouble(), turn = rng.NextDouble(), r = R0 * rng.Range(0.25, 0.8);
    Fold f;
    f.ax = CosTurns(t);
    f.ay = shade::SinTurns(t);
    f.x = cx + CosTurns(turn) * r;
    f.y = cy + shade::SinTurns(turn) * r;
    f.half = rng.Range(9, 22);
    f.reach = rng.Range(10, 18);
    f.slope = (rng.NextDouble() < 0.55 ? 1 : -1) * rng.Range(0.14, 0.32);
    folds.push_back(f);
  }
  // A few ridges catch the light.
  for (int g = 0, count = 3 + int(rng.Below(2)), tries = 0; g < count && tries < 40; ++tries) {
    Fold& f = folds[rng.Below(uint32_t(folds.size()))];
    if (f.slope > 0 || f.glintTo > f.glintFrom) continue;
    f.glintFrom = rng.Range(-0.7, 0.2);
    f.glintTo = f.glintFrom + rng.Range(0.3, 0.5);
    ++g;
  }

  TileNoise warp(uint32_t(seed) * 2654435761u);
  const TileNoise lipNoise = warp.Derived(17);
  // Slope of the film at a point, and the strongest valley and ridge crease there.
  struct Film {
    double gx = 0, gy = 0, valley = 0, ridge = 0, glint = 0;
  };
  auto film = [&](double x, double y) {
    Film m;
    // Folds are never ruler-straight: bend the plane first.
    double wx = x + 2.4 * warp.Fbm(x / S, y / S, 3, 3), wy = y + 2.4 * warp.Derived(5).Fbm(x / S, y / S, 3, 3);
    for (const Fold& f : folds) {
      double rx = wx - f.x, ry = wy - f.y;
      double along = (rx * f.ax + ry * f.ay) / f.half, across = -rx * f.ay + ry * f.ax;
      double w = shade::Bump(Sq(along)) * shade::Bump(Sq(across / f.reach));
      if (w <= 0) continue;
      // A soft |across|: the crease is a little rounded, never aliased.
      double soft = std::sqrt(across * across + 0.5);
      double s = f.slope * w * across / soft;
      m.gx += s * -f.ay;
      m.gy += s * f.ax;
      double line = (1 - Smoothstep(0.2, 1.6, std::fabs(across))) * std::sqrt(w) * std::fabs(f.slope) / 0.42;
      if (f.slope > 0) m.valley = std::max(m.valley, line);
      else m.ridge = std::max(m.ridge, line);
      if (f.glintTo > f.glintFrom && along > f.glintFrom && along < f.glintTo) {
        double u = (along - f.glintFrom) / (f.glintTo - f.glintFrom);
        // On the side of the ridge that faces the light.
        double side = (-f.ay * lx + f.ax * ly) < 0 ? 1 : -1;
        // A thin lens, widest in the middle where the ridge turns most toward the light.
        double width = 1.5 * std::sqrt(shade::Bump(Sq(2 * u - 1)));
        double streak = Cover((std::fabs(across * side - 1.7) - width) * 1.6);
        m.glint = std::max(m.glint, streak * Smoothstep(0.0, 0.5, width));
      }
    }
    // The film sinks a little toward where it gave way: a shallow dent.
    double ux = x - cx, uy = y - cy, ur = Len(ux, uy);
    if (ur > 0) {
      double wall = 0.3 * Smoothstep(0.45, 1.0, ur / R0);
      m.gx += wall * ux / ur;
      m.gy += wall * uy / ur;
    }
    return m;
  };

  // Barely a shadow: the film lies flat on the sheet.
  p.PaintAll([&](double x, double y) {
    return Ink{kPlum, 0.07 * Soft(edgeDistance(x - 0.8, y - 1.5), 2.0)};
  });
  const Rgb dim = Mix(Darken(tint, 0.35), kPlum, 0.35);
  const Rgb bright = Lighten(tint, 0.65);
  const Rgb creaseInk = Mix(kPlum, Darken(tint, 0.55), 0.25);
  // Light from the picture's light direction, a little above the sheet.
  const double lz = 0.8, ll = Len(Len(lx, ly), lz);
  p.PaintAll([&](double x, double y) {
    double d = edgeDistance(x, y);
    double cov = Cover(d);
    if (cov <= 0) return Ink{};
    Film m = film(x, y);
    double nl = Len(Len(m.gx, m.gy), 1);
    double facing = (-m.gx * lx - m.gy * ly + lz) / (nl * ll) - lz / ll;
    double light = std::clamp(4.0 * facing, -1.0, 1.0);
    Rgb c = Mix(dim, bright, 0.5 + 0.5 * light);
    double a = 0.16 + 0.12 * std::fabs(light);
    c = Mix(c, creaseInk, 0.75 * m.valley);
    a = Mix(a, 0.58, m.valley);
    c = Mix(c, Lighten(tint, 0.8), 0.6 * m.ridge);
    a = Mix(a, 0.4, 0.6 * m.ridge);
    // Lip: a bright torn edge with a thin shade inside it.
    double ux = x - cx, uy = y - cy, ur = Len(ux, uy);
    double toward = ur > 0 ? (ux * lx + uy * ly) / ur : 0;
    // Torn, so the lip catches the light only in pieces.
    double piece = Smoothstep(-0.2, 0.35, lipNoise.Gradient(AtanTurns(uy, ux), 0.5, 14));
    double lip = BumpAt(d, -1.3, 1.6) * (0.45 + 0.55 * piece);
    double under = BumpAt(d, -4.2, 1.8);
    c = Mix(c, Darken(tint, 0.45), 0.45 * under);
    a = Mix(a, 0.4, 0.45 * under);
    c = Mix(c, kWhite, 0.7 * lip);
    a = Mix(a, 0.55 + 0.2 * Clamp01(0.5 + 0.5 * toward), lip);
    c = Mix(c, kWhite, m.glint);
    a = Mix(a, 0.95, m.glint * (1 - Smoothstep(-4, -2, d)));
    return Ink{c, Clamp01(a) * cov};
  });
  return p;
}

// The plastic sheet under the bubbles: periwinkle fading to blush, with broad
// diagonal sheen bands and a faint grain.
Pic PaintSheet() {
  const int W = 375, H = 667;
  Pic p(W, H);
  TileNoise noise(0x5EE7u);
  const Rgb top = Hex(0xB9CCFF), middle = Hex(0xD8C8FA), bottom = Hex(0xFFC9E2);
  p.PaintAll([&](double x, double y) {
    double v = y / H;
    Rgb c = v < 0.5 ? Mix(top, middle, Smoothstep(0, 0.5, v)) : Mix(middle, bottom, Smoothstep(0.5, 1, v));
    double s = (x * 0.55 + y * 0.83) / H;
    double sheen = BumpAt(shade::Fract(s * 2.2), 0.5, 0.16) * 0.09 + BumpAt(shade::Fract(s * 2.2 + 0.31), 0.5, 0.05) * 0.05;
    c = Mix(c, kWhite, sheen + 0.025 * noise.Fbm(x / W, y / H, 6, 3));
    // Light from above.
    c = Mix(c, kWhite, 0.16 * Glow(Len(x - W * 0.3, y + H * 0.05), W * 0.5));
    return Ink{c, 1};
  });
  return p;
}

// ---------------------------------------------------------------------------------
// Clear pictures behind the glass

const Rgb kCandy[] = {Hex(0xFF6FC0), Hex(0x6FE3C8), Hex(0xB89CFF), Hex(0x7CC8FF),
                      Hex(0xFFD35C), Hex(0xFFA27F), Hex(0xE0559E), Hex(0xA8EC6A)};

// A glass jar of slime standing on y = `floor`: slime with a wobbly top and a
// glossy streak, a few bubbles in it, a glass outline and a lid.
void PaintJar(Pic& p, double cx, double floor, double hw, double hh, Rgb slime, Rgb lid, Pcg32& rng) {
  const double top = floor - hh * 2, cy = floor - hh;
  const double level = top + hh * 2 * rng.Range(0.22, 0.38);
  const double phase = rng.NextDouble();
  // Soft shadow on the shelf.
  p.Paint(cx - hw - 30, floor - 20, cx + hw + 30, floor + 16, [&](double x, double y) {
    double d = Len((x - cx - 6) / (hw + 14), (y - floor) / 9.0) - 1;
    return Ink{kPlum, 0.22 * Soft(d * 10, 6)};
  });
  // Glass body, faintly milky.
  p.Paint(cx - hw - 2, top - 2, cx + hw + 2, floor + 2, [&](double x, double y) {
    double d = RoundBox(x, y, cx, cy, hw, hh, 26);
    return Ink{Hex(0xFFF6FB), 0.35 * Cover(d)};
  });
  // Slime.
  p.Paint(cx - hw, level - 12, cx + hw, floor, [&](double x, double y) {
    double d = RoundBox(x, y, cx, cy, hw - 6, hh - 6, 21);
    double surface = level + 5 * shade::SinTurns((x - cx) / (hw * 1.3) + phase);
    double cov = Cover(d) * Cover(surface - y);
    if (cov <= 0) return Ink{};
    double depth = Clamp01((y - surface) / (floor - surface));
    Rgb c = Mix(Lighten(slime, 0.35), Darken(slime, 0.12), depth);
    // Glossy streak down the left and a bright meniscus.
    double streak = BumpAt(x, cx - hw * 0.55, hw * 0.14) * Smoothstep(surface, surface + 20, y);
    c = Mix(c, kWhite, 0.45 * streak + 0.55 * BumpAt(y, surface + 3, 3.5));
    return Ink{c, cov};
  });
  for (int k = 0; k < 5; ++k) {
    double bx = cx + rng.Range(-hw * 0.6, hw * 0.6), by = rng.Range(level + 25, floor - 18);
    double br = rng.Range(3, 8);
    p.Paint(bx - br - 2, by - br - 2, bx + br + 2, by + br + 2, [&](double x, double y) {
      double d = Len(x - bx, y - by);
      double ring = Cover(d - br) * (0.25 + 0.75 * Smoothstep(br * 0.5, br, d));
      double spec = Soft(Len(x - bx + br * 0.35, y - by + br * 0.35) - br * 0.25, 0.8);
      return Ink{kWhite, std::max(0.45 * ring, 0.9 * spec)};
    });
  }
  // Glass outline and its reflections.
  p.Paint(cx - hw - 3, top - 3, cx + hw + 3, floor + 3, [&](double x, double y) {
    double d = RoundBox(x, y, cx, cy, hw, hh, 26);
    double line = BumpAt(d, -2, 2.4);
    double glint = BumpAt(x, cx + hw * 0.62, hw * 0.07) * Smoothstep(top + 30, top + 60, y) *
                   (1 - Smoothstep(floor - 50, floor - 20, y));
    return Ink{kWhite, Clamp01(0.8 * line + 0.6 * glint) * Cover(d - 1)};
  });
  // Label: a white round tag with a heart.
  double ly = cy + hh * 0.3, lr = std::min(hw * 0.42, 26.0);
  p.Paint(cx - lr - 2, ly - lr - 2, cx + lr + 2, ly + lr + 2, [&](double x, double y) {
    double d = Len(x - cx, y - ly) - lr;
    double hx = (x - cx) / (lr * 0.55), hy = (y - ly) / (lr * 0.55) + 0.15;
    // A heart from two circles and a wedge.
    double heart = std::min(Len(hx + 0.42, hy + 0.2) - 0.5, Len(hx - 0.42, hy + 0.2) - 0.5);
    heart = std::min(heart, ConvexPolygon(hx, hy, {{-0.88, 0.0}, {0.0, 0.95}, {0.88, 0.0}, {0.0, -0.3}}));
    double heartCov = Cover(heart * lr * 0.55);
    Rgb c = Mix(Hex(0xFFFDFE), Darken(slime, 0.05), heartCov);
    return Ink{c, 0.95 * Cover(d)};
  });
  // Lid.
  double lidY = top - 10;
  p.Paint(cx - hw - 10, lidY - 16, cx + hw + 10, lidY + 16, [&](double x, double y) {
    double d = RoundBox(x, y, cx, lidY, hw * 0.82, 13, 9);
    double v = Clamp01((y - (lidY - 13)) / 26);
    Rgb c = Mix(Lighten(lid, 0.35), Darken(lid, 0.15), v);
    c = Mix(c, kWhite, 0.6 * BumpAt(y, lidY - 6, 3));
    return Ink{c, Cover(d)};
  });
}

// A slime mascot sitting on y = `floor`: a glossy dome blob with eyes and a smile.
void PaintMascot(Pic& p, double cx, double floor, double rx, double ry, Rgb colour) {
  const double cy = floor - ry * 0.92;
  p.Paint(cx - rx - 30, floor - 24, cx + rx + 30, floor + 20, [&](double x, double y) {
    double d = Len((x - cx - 8) / (rx + 18), (y - floor) / 12.0) - 1;
    return Ink{kPlum, 0.25 * Soft(d * 12, 7)};
  });
  p.Paint(cx - rx - 4, cy - ry - 4, cx + rx + 4, floor + 2, [&](double x, double y) {
    // A dome flattened where it sits.
    double ex = (x - cx) / rx, ey = (y - cy) / ry;
    double d = (Len(ex, ey) - 1) * std::min(rx, ry);
    d = std::max(d, y - floor);
    double cov = Cover(d);
    if (cov <= 0) return Ink{};
    double shadeY = Clamp01((y - (cy - ry)) / (ry * 1.9));
    Rgb c = Mix(Lighten(colour, 0.3), Darken(colour, 0.15), shadeY);
    double hl = Soft(Len((x - cx + rx * 0.42) / (rx * 0.22), (y - cy + ry * 0.45) / (ry * 0.14)) - 1, 0.3);
    double rim = BumpAt(Len(ex, ey), 0.93, 0.07) * Smoothstep(0.0, 0.6, -(ex * 0.7 + ey * 0.7));
    c = Mix(c, kWhite, std::max(0.85 * hl, 0.5 * rim));
    return Ink{c, cov};
  });
  // Eyes with glints, blush and a smile.
  for (int side = -1; side <= 1; side += 2) {
    double ex = cx + side * rx * 0.3, ey = cy + ry * 0.02;
    p.Paint(ex - 16, ey - 20, ex + 16, ey + 20, [&](double x, double y) {
      double d = (Len((x - ex) / 11.0, (y - ey) / 15.0) - 1) * 11;
      double glint = Soft(Len(x - ex + 3.5, y - ey + 5.5) - 3.6, 0.8);
      return Ink{Mix(Hex(0x3A2048), kWhite, glint), Cover(d)};
    });
    double bx = cx + side * rx * 0.52, by = cy + ry * 0.3;
    p.Paint(bx - 20, by - 12, bx + 20, by + 12, [&](double x, double y) {
      return Ink{Hex(0xFF7FB6), 0.55 * Soft(Len((x - bx) / 16.0, (y - by) / 9.0) - 1, 0.35)};
    });
  }
  double my = cy + ry * 0.26;
  p.Paint(cx - 24, my - 8, cx + 24, my + 20, [&](double x, double y) {
    double r = Len(x - cx, y - (my - 8));
    double arc = std::fabs(r - 18) - 2.6;
    return Ink{Hex(0x3A2048), Cover(arc) * Smoothstep(my - 3, my + 2, y)};
  });
}

// Candy-coloured slime shop window: striped awning, three shelves of slime jars,
// a counter with two slime mascots, all seen through a white window frame.
Pic PaintShop() {
  const int W = MiniGameArt::kBaseWidth, H = MiniGameArt::kBaseHeight;
  Pic p(W, H);
  Pcg32 rng(0x5110Bu);
  p.PaintAll([&](double x, double y) {
    double v = y / H;
    Rgb c = Mix(Hex(0xFFE6F1), Hex(0xFFCFE3), v);
    double stripe = Smoothstep(0.35, 0.45, shade::Fract(x / 64.0)) * (1 - Smoothstep(0.75, 0.85, shade::Fract(x / 64.0)));
    c = Mix(c, kWhite, 0.28 * stripe);
    // Dots between the stripes.
    double gx = shade::Fract(x / 64.0) - 0.17, gy = shade::Fract(y / 64.0 + 0.5 * std::floor(x / 64.0)) - 0.5;
    c = Mix(c, Hex(0xFFB3D6), 0.5 * Cover(Len(gx * 64, gy * 64) - 4));
    // Warm light from the top.
    c = Mix(c, Hex(0xFFF6E0), 0.35 * Glow(Len(x - W * 0.5, y - 150), 420));
    return Ink{c, 1};
  });

  const double shelves[3] = {500, 790, 1080};
  int colour = 0;
  for (int s = 0; s < 3; ++s) {
    double floor = shelves[s];
    // The shelf board and its shadow on the wall.
    p.Paint(20, floor - 10, W - 20, floor + 60, [&](double x, double y) {
      double d = RoundBox(x, y, W * 0.5, floor + 22, W * 0.5 - 44, 20, 14);
      return Ink{kPlum, 0.22 * Soft(d, 12)};
    });
    p.Paint(30, floor - 4, W - 30, floor + 30, [&](double x, double y) {
      double d = RoundBox(x, y, W * 0.5, floor + 11, W * 0.5 - 52, 13, 8);
      double v = Clamp01((y - floor) / 24);
      Rgb c = Mix(Hex(0xFFFFFF), Hex(0xF0CFE0), v);
      c = Mix(c, kWhite, 0.6 * BumpAt(y, floor + 2, 2.5));
      return Ink{c, Cover(d)};
    });
    const int jars = 4;
    for (int j = 0; j < jars; ++j) {
      double cx = 120 + j * 170 + rng.Range(-12, 12);
      double hw = rng.Range(50, 62), hh = rng.Range(76, 96);
      Rgb slime = kCandy[(colour + 3 * s) % 8];
      Rgb lid = kCandy[(colour + 5 + s) % 8];
      ++colour;
      PaintJar(p, cx, floor, hw, hh, slime, lid, rng);
    }
  }

  // Counter with two mascots.
  const double counter = 1185;
  p.Paint(0, counter - 8, W, H, [&](double x, double y) {
    double v = Clamp01((y - counter) / (H - counter));
    Rgb c = Mix(Hex(0xD9C6FF), Hex(0xB89CFF), v);
    c = Mix(c, kWhite, 0.7 * BumpAt(y, counter + 4, 4));
    double panel = RoundBox(x, y, W * 0.5, counter + 85, W * 0.5 - 60, 48, 22);
    c = Mix(c, Hex(0xC8B0FF), 0.6 * BumpAt(panel, 0, 3));
    return Ink{c, Cover(counter - y)};
  });
  PaintMascot(p, 230, counter + 8, 105, 88, Hex(0x6FE3C8));
  PaintMascot(p, 540, counter + 8, 82, 70, Hex(0xFF8CCB));

  // Striped awning with a scalloped edge.
  const double awning = 170, scallop = 37.5;
  p.Paint(0, awning - 20, W, awning + scallop + 40, [&](double x, double y) {
    double k = std::floor(x / (2 * scallop));
    double d = Len(x - (k + 0.5) * 2 * scallop, y - awning) - scallop;
    d = std::min(d, y - awning);
    return Ink{kPlum, 0.3 * Soft(d - 10, 12) * Clamp01((y - awning + 10) / 30)};
  });
  p.Paint(0, 0, W, awning + scallop + 2, [&](double x, double y) {
    double k = std::floor(x / (2 * scallop));
    double d = Len(x - (k + 0.5) * 2 * scallop, y - awning) - scallop;
    d = std::min(d, y - awning);
    double cov = Cover(d);
    if (cov <= 0) return Ink{};
    bool pink = int(k) % 2 == 0;
    Rgb c = pink ? Hex(0xFF5BB5) : Hex(0xFFF4F9);
    double v = Clamp01(y / (awning + scallop));
    c = Mix(Darken(c, 0.12), c, Smoothstep(0, 0.5, v));
    c = Mix(c, kWhite, 0.25 * BumpAt(y, awning * 0.55, 26));
    c = Darken(c, 0.12 * Smoothstep(-8, 0, d));
    return Ink{c, cov};
  });

  // Window frame with a soft inner shadow.
  p.PaintAll([&](double x, double y) {
    double d = RoundBox(x, y, W * 0.5, H * 0.5, W * 0.5 - 22, H * 0.5 - 22, 30);
    double frame = Cover(-d);
    double inner = 0.22 * Soft(-d - 10, 12) * (1 - frame);
    Rgb c = Mix(Hex(0xFFFFFF), Hex(0xF3DCEA), Clamp01((d + 22) / 22));
    if (frame > 0) return Ink{c, frame};
    return Ink{kPlum, inner};
  });
  return p;
}

// Pastel beach: a soft sky with clouds and a low sun, a mint sea with glitter, foam
// at the shore, warm sand with a striped umbrella, a towel, a beach ball, a starfish
// and shells.
Pic PaintBeach() {
  const int W = MiniGameArt::kBaseWidth, H = MiniGameArt::kBaseHeight;
  Pic p(W, H);
  Pcg32 rng(0xBEAC4u);
  TileNoise glitter(0x611Du);
  const double horizon = 700, shore = 985;
  const double sunX = 520, sunY = 600, sunR = 92;
  p.PaintAll([&](double x, double y) {
    double v = y / horizon;
    Rgb c = v < 0.55 ? Mix(Hex(0x86CCFF), Hex(0xC5E4FF), Smoothstep(0, 0.55, v))
                     : Mix(Hex(0xC5E4FF), Hex(0xFFD3E4), Smoothstep(0.55, 1, v));
    c = Mix(c, Hex(0xFFF0C8), 0.55 * Glow(Len(x - sunX, y - sunY), 230));
    return Ink{c, 1};
  });
  p.Paint(sunX - sunR - 4, sunY - sunR - 4, sunX + sunR + 4, sunY + sunR + 4, [&](double x, double y) {
    double d = Len(x - sunX, y - sunY);
    Rgb c = Mix(Hex(0xFFF7D6), Hex(0xFFD98A), Clamp01(d / sunR));
    return Ink{c, Cover(d - sunR)};
  });
  // Clouds: unions of circles with a shaded belly.
  struct Puff {
    double x, y, r;
  };
  auto cloud = [&](double cx, double cy, double s) {
    std::vector<Puff> puffs = {{cx - 70 * s, cy + 8 * s, 38 * s}, {cx - 20 * s, cy - 20 * s, 52 * s},
                               {cx + 40 * s, cy - 6 * s, 44 * s}, {cx + 88 * s, cy + 12 * s, 30 * s},
                               {cx + 10 * s, cy + 18 * s, 40 * s}};
    double bottom = cy + 40 * s;
    p.Paint(cx - 120 * s, cy - 80 * s, cx + 130 * s, bottom + 4, [&](double x, double y) {
      double d = 1e9;
      for (const Puff& q : puffs) d = std::min(d, Len(x - q.x, y - q.y) - q.r);
      d = std::max(d, y - bottom);
      double belly = Clamp01((y - (cy - 30 * s)) / (70 * s));
      Rgb c = Mix(kWhite, Hex(0xF2DDF0), belly);
      return Ink{c, 0.96 * Cover(d)};
    });
  };
  cloud(180, 250, 1.0);
  cloud(590, 150, 0.7);
  cloud(360, 440, 0.85);
  // Two gulls.
  for (auto [gx, gy, gs] : {std::tuple{250.0, 560.0, 1.0}, std::tuple{300.0, 520.0, 0.7}}) {
    p.Paint(gx - 30 * gs, gy - 16 * gs, gx + 30 * gs, gy + 12 * gs, [&, gx = gx, gy = gy, gs = gs](double x, double y) {
      double a = std::fabs(Len(x - (gx - 12 * gs), y - (gy + 10 * gs)) - 14 * gs) - 1.6 * gs;
      double b = std::fabs(Len(x - (gx + 12 * gs), y - (gy + 10 * gs)) - 14 * gs) - 1.6 * gs;
      double d = std::min(a, b);
      return Ink{Hex(0x6A5A8C), 0.75 * Cover(d) * Cover(y - (gy + 4 * gs))};
    });
  }
  // Sea.
  p.Paint(0, horizon, W, shore + 30, [&](double x, double y) {
    double v = Clamp01((y - horizon) / (shore - horizon));
    Rgb c = Mix(Hex(0x8FE6E0), Hex(0x37B3D2), Smoothstep(0, 1, v));
    c = Mix(c, kWhite, 0.5 * BumpAt(y, horizon + 1.5, 3));
    // Gentle swell lines.
    double wave = y + 4 * shade::SinTurns(x / 180 + y / 60);
    c = Mix(c, Hex(0xD8FFF6), 0.22 * BumpAt(shade::Fract(wave / 26), 0.5, 0.12) * v);
    // Glitter of the sun on the water: short dashes, fewer far from its column.
    double col = std::fabs(x - sunX) / (60 + 140 * v);
    double row = shade::Fract((y - horizon) / (7 + 10 * v));
    double dash = BumpAt(row, 0.5, 0.2) * (1 - Smoothstep(0.3, 1.0, col));
    double rowIndex = std::floor((y - horizon) / (7 + 10 * v));
    double flicker = Clamp01(glitter.Gradient(x / W, rowIndex * 0.013, 40) * 1.8 + 0.25);
    c = Mix(c, Hex(0xFFF6D2), 0.85 * dash * flicker);
    return Ink{c, Cover(horizon - y)};
  });
  // Sand.
  auto shoreLine = [&](double x) { return shore + 10 * shade::SinTurns(x / 260 + 0.2) + 5 * shade::SinTurns(x / 97); };
  p.Paint(0, shore - 20, W, H, [&](double x, double y) {
    double edge = shoreLine(x);
    double v = Clamp01((y - edge) / (H - edge));
    Rgb c = Mix(Hex(0xFFE8C6), Hex(0xF5CD9E), v);
    c = Mix(c, Hex(0xEBC79A), 0.5 * BumpAt(y, edge + 14, 12));  // wet band
    return Ink{c, Cover(edge - y)};
  });
  p.Paint(0, shore - 30, W, shore + 30, [&](double x, double y) {
    double edge = shoreLine(x);
    double foam = BumpAt(y, edge - 2, 6) + 0.5 * BumpAt(y, edge - 14 + 3 * shade::SinTurns(x / 70), 3);
    return Ink{kWhite, Clamp01(0.9 * foam)};
  });
  for (int k = 0; k < 900; ++k) {
    double sx = rng.Range(0, W), sy = rng.Range(shore + 20, H);
    double r = rng.Range(0.7, 1.6);
    bool dark = rng.NextDouble() < 0.6;
    double a = rng.Range(0.15, 0.4);
    p.Paint(sx - 3, sy - 3, sx + 3, sy + 3, [&](double x, double y) {
      return Ink{dark ? Hex(0xC99A6A) : kWhite, a * Cover(Len(x - sx, y - sy) - r)};
    });
  }
  // Towel under the umbrella.
  p.Paint(60, 1120, 460, 1290, [&](double x, double y) {
    double d = RoundBox(x, y, 262, 1206, 180, 58, 14);
    double shadow = 0.2 * Soft(RoundBox(x, y, 270, 1216, 180, 58, 14), 8);
    double stripe = Cover(std::fabs(shade::Fract((x - 82) / 60.0) - 0.75) * 60 - 15);
    Rgb c = Mix(Hex(0x6FE3C8), Hex(0xFFFFFF), stripe);
    c = Mix(c, Hex(0xFFD35C), BumpAt(y, 1206, 6) * 0.9);
    if (Cover(d) <= 0) return Ink{kPlum, shadow};
    return Ink{c, Cover(d)};
  });
  // Umbrella: pole, then a striped canopy with a scalloped hem.
  p.Paint(226, 900, 262, 1240, [&](double x, double y) {
    double d = Segment(x, y, 236, 920, 250, 1230) - 4.5;
    return Ink{Mix(Hex(0xFFFFFF), Hex(0xD6C7E8), Clamp01((x - 238) / 10)), Cover(d)};
  });
  const double ux = 236, uy = 930, urx = 185, ury = 105;
  p.Paint(ux - urx - 4, uy - ury - 4, ux + urx + 4, uy + 30, [&](double x, double y) {
    double ex = (x - ux) / urx, ey = (y - uy) / ury;
    double d = (Len(ex, ey) - 1) * ury;
    double k = std::floor((ex + 1) * 3.5);
    double hem = Len(x - (ux - urx + (k + 0.5) * (2 * urx / 7)), y - uy) - urx / 7;
    d = std::max(d, std::min(y - uy, hem));
    double cov = Cover(d);
    if (cov <= 0) return Ink{};
    double turn = AtanTurns(y - (uy + 40), x - ux);
    bool pink = int(std::floor(turn * 18)) % 2 == 0;
    Rgb c = pink ? Hex(0xFF5BB5) : Hex(0xFFF6FA);
    double lit = Clamp01(0.5 - ex * 0.5 - ey * 0.3);
    c = Mix(Darken(c, 0.14), Lighten(c, 0.15), lit);
    return Ink{c, cov};
  });
  p.Paint(ux - 8, uy - ury - 20, ux + 8, uy - ury + 4, [&](double x, double y) {
    return Ink{Hex(0xFFD35C), Cover(Len(x - ux, y - (uy - ury - 6)) - 7)};
  });
  // Beach ball.
  const double bx = 560, by = 1165, br = 64;
  p.Paint(bx - br - 24, by + br - 20, bx + br + 30, by + br + 22, [&](double x, double y) {
    return Ink{kPlum, 0.22 * Soft((Len((x - bx - 12) / (br + 8), (y - by - br) / 14.0) - 1) * 14, 6)};
  });
  const Rgb ballColours[6] = {Hex(0xFF5BB5), Hex(0xFFFFFF), Hex(0xFFD35C), Hex(0xFFFFFF), Hex(0x7CC8FF), Hex(0xFFFFFF)};
  p.Paint(bx - br - 2, by - br - 2, bx + br + 2, by + br + 2, [&](double x, double y) {
    double dx = x - bx, dy = y - by, r = Len(dx, dy);
    double cov = Cover(r - br);
    if (cov <= 0) return Ink{};
    // Segments meet at a pole above and left of the centre.
    double turn = AtanTurns(dy + br * 0.35, dx + br * 0.2);
    Rgb c = ballColours[int(std::floor(turn * 6)) % 6];
    double pole = Len(dx + br * 0.2, dy + br * 0.35);
    c = Mix(c, Hex(0xFFFFFF), Cover(pole - 12));
    double z = std::sqrt(Clamp01(1 - Sq(r / br)));
    double ndl = (-dx * 0.5 - dy * 0.6) / br + z * 0.6;
    c = Mix(Darken(c, 0.25), c, Clamp01(ndl + 0.4));
    c = Mix(c, kWhite, 0.8 * Soft(Len(x - (bx - br * 0.35), y - (by - br * 0.42)) - 10, 5));
    return Ink{c, cov};
  });
  // Starfish.
  const double sx = 640, sy = 1275, sr = 44;
  p.Paint(sx - sr - 2, sy - sr - 2, sx + sr + 2, sy + sr + 2, [&](double x, double y) {
    double dx = x - sx, dy = y - sy, r = Len(dx, dy);
    double turn = AtanTurns(dy, dx);
    double arm = 0.5 + 0.5 * shade::SinTurns(5 * turn + 0.25 + 0.05);
    double edge = sr * (0.42 + 0.58 * arm * arm);
    double cov = Cover(r - edge);
    if (cov <= 0) return Ink{};
    Rgb c = Mix(Hex(0xFF9E7A), Hex(0xFFC2A0), Clamp01(1 - r / edge));
    double dots = Cover(Len(shade::Fract(x / 9.0) - 0.5, shade::Fract(y / 9.0) - 0.5) * 9 - 1.3);
    c = Mix(c, Hex(0xFFE2CF), 0.6 * dots);
    return Ink{c, cov};
  });
  // Shells: fans with ridges.
  for (auto [cx, cy, s] : {std::tuple{110.0, 1300.0, 1.0}, std::tuple{470.0, 1305.0, 0.8}}) {
    p.Paint(cx - 34 * s, cy - 34 * s, cx + 34 * s, cy + 8 * s, [&, cx = cx, cy = cy, s = s](double x, double y) {
      double dx = x - cx, dy = y - cy, r = Len(dx, dy);
      double turn = AtanTurns(dy, dx);
      double scallop = 30 * s * (0.92 + 0.08 * std::fabs(shade::SinTurns(turn * 9)));
      double d = std::max(r - scallop, dy);
      double cov = Cover(d);
      if (cov <= 0) return Ink{};
      double ridge = BumpAt(shade::Fract(turn * 18), 0.5, 0.22);
      Rgb c = Mix(Hex(0xFFE4EE), Hex(0xF7B9D2), 0.6 * ridge);
      return Ink{c, cov};
    });
  }
  return p;
}

// Starry night: deep violet sky glowing pink at the horizon, a drifting nebula
// along the milky way, hundreds of stars with a few big sparkles, a crescent moon,
// a shooting star, hills with pines and a little house with a lit window.
Pic PaintNight() {
  const int W = MiniGameArt::kBaseWidth, H = MiniGameArt::kBaseHeight;
  Pic p(W, H);
  Pcg32 rng(0x57A25u);
  TileNoise noise(0x4EB0u);
  auto bandDistance = [&](double x, double y) {
    // The milky way runs from the lower left to the upper right.
    return ((x - 0) * 0.64 + (y - 980) * 0.77);
  };
  p.PaintAll([&](double x, double y) {
    double v = y / H;
    Rgb c;
    if (v < 0.5)
      c = Mix(Hex(0x150F3C), Hex(0x35287A), Smoothstep(0, 0.5, v));
    else if (v < 0.8)
      c = Mix(Hex(0x35287A), Hex(0x8A4C9E), Smoothstep(0.5, 0.8, v));
    else
      c = Mix(Hex(0x8A4C9E), Hex(0xF090B2), Smoothstep(0.8, 0.95, v));
    double band = shade::Bump(Sq(bandDistance(x, y) / 230));
    double n = noise.Warped(x / W, y / W * 0.56, 3, 4, 0.35) * 0.5 + 0.5;
    double m = noise.Derived(3).Fbm01(x / W, y / W * 0.56, 5, 3);
    c = Mix(c, Hex(0xB89CFF), 0.42 * band * n * n);
    c = Mix(c, Hex(0xFF7CC4), 0.3 * band * m * m * m);
    c = Mix(c, Hex(0xE9E2FF), 0.1 * band * shade::Bump(Sq(bandDistance(x, y) / 90)));
    return Ink{c, 1};
  });
  // Stars, crowding along the band.
  for (int k = 0; k < 700; ++k) {
    double x = rng.Range(0, W), y = rng.Range(0, 1180);
    double band = shade::Bump(Sq(bandDistance(x, y) / 260));
    if (rng.NextDouble() > 0.35 + 0.65 * band) continue;
    double r = rng.Range(0.45, 1.4), a = rng.Range(0.45, 1.0);
    double hue = rng.NextDouble();
    Rgb c = hue < 0.3 ? Hex(0xFFF1C8) : (hue < 0.6 ? Hex(0xD8E6FF) : kWhite);
    p.Paint(x - 4, y - 4, x + 4, y + 4, [&](double px, double py) {
      double d = Len(px - x, py - y);
      return Ink{c, a * std::max(Cover(d - r), 0.25 * Glow(d, r * 1.5) * Cover(d - 4))};
    });
  }
  for (int k = 0; k < 26; ++k) {
    double x = rng.Range(20, W - 20), y = rng.Range(20, 1050);
    double rays = rng.Range(7, 18), a = rng.Range(0.7, 1.0);
    Rgb c = rng.NextDouble() < 0.5 ? Hex(0xFFF4D6) : Hex(0xE6ECFF);
    p.Paint(x - rays - 12, y - rays - 12, x + rays + 12, y + rays + 12, [&](double px, double py) {
      double dx = std::fabs(px - x), dy = std::fabs(py - y), d = Len(dx, dy);
      double core = Cover(d - 1.8);
      double halo = 0.45 * Glow(d, 3.5);
      double rayH = (1 - Smoothstep(0, 1.1, dy)) * (1 - Smoothstep(0, rays, dx));
      double rayV = (1 - Smoothstep(0, 1.1, dx)) * (1 - Smoothstep(0, rays, dy));
      return Ink{c, a * Clamp01(core + halo + 0.8 * (rayH + rayV))};
    });
  }
  // Crescent moon with its glow.
  const double mx = 560, my = 250, mr = 74;
  p.PaintAll([&](double x, double y) {
    return Ink{Hex(0xFFF0C8), 0.28 * Glow(Len(x - mx, y - my), 140)};
  });
  p.Paint(mx - mr - 2, my - mr - 2, mx + mr + 2, my + mr + 2, [&](double x, double y) {
    double outer = Len(x - mx, y - my) - mr;
    double bite = Len(x - (mx + 34), y - (my - 22)) - mr * 0.86;
    double d = std::max(outer, -bite);
    double cov = Cover(d);
    if (cov <= 0) return Ink{};
    Rgb c = Mix(Hex(0xFFF8DE), Hex(0xFFD98C), Clamp01((x - (mx - mr)) / (mr * 1.2)));
    double crater = Cover(Len(x - (mx - 40), y - (my + 22)) - 9) + Cover(Len(x - (mx - 22), y - (my + 48)) - 6);
    c = Mix(c, Hex(0xF3CD86), 0.5 * Clamp01(crater));
    return Ink{c, cov};
  });
  // Shooting star.
  p.Paint(90, 120, 330, 290, [&](double x, double y) {
    double along = 0;
    double d = Segment(x, y, 110, 140, 300, 262, &along);
    double tail = along * along;
    return Ink{kWhite, 0.9 * tail * Soft(d - (0.4 + 1.6 * tail), 1.0) + 0.25 * tail * Glow(d, 4)};
  });
  // Hills, far then near, with pines and a house.
  auto farHill = [](double x) {
    return 1120 + 38 * shade::SinTurns(x / 900 + 0.15) + 18 * shade::SinTurns(x / 330 + 0.4);
  };
  auto nearHill = [](double x) {
    return 1215 + 46 * shade::SinTurns(x / 700 + 0.62) + 14 * shade::SinTurns(x / 260 + 0.1);
  };
  p.Paint(0, 1040, W, H, [&](double x, double y) {
    double d = farHill(x) - y;
    Rgb c = Mix(Hex(0x4A2F7A), Hex(0x3A2466), Clamp01((y - farHill(x)) / 120));
    return Ink{c, Cover(d)};
  });
  for (double tx : {60.0, 120.0, 420.0, 470.0, 690.0}) {
    double base = farHill(tx) + 6, hgt = rng.Range(70, 110);
    p.Paint(tx - 40, base - hgt - 2, tx + 40, base + 2, [&](double x, double y) {
      double d = 1e9;
      for (int tier = 0; tier < 3; ++tier) {
        double top = base - hgt + tier * hgt * 0.28, bottom = top + hgt * 0.45, half = 14 + tier * 8;
        d = std::min(d, ConvexPolygon(x, y, {{tx, top}, {tx - half, bottom}, {tx + half, bottom}}));
      }
      d = std::min(d, RoundBox(x, y, tx, base - 6, 3, 8, 1));
      return Ink{Hex(0x2C1B52), Cover(d)};
    });
  }
  p.Paint(0, 1140, W, H, [&](double x, double y) {
    double d = nearHill(x) - y;
    Rgb c = Mix(Hex(0x2A1A4E), Hex(0x1C1236), Clamp01((y - nearHill(x)) / 110));
    c = Mix(c, Hex(0x8A5CB0), 0.35 * BumpAt(y, nearHill(x) + 1.5, 2.5));
    return Ink{c, Cover(d)};
  });
  // The house: walls, roof, chimney, a glowing window and its light on the grass.
  const double hx = 250, hy = nearHill(250) + 14;
  p.PaintAll([&](double x, double y) {
    double d = Len(x - hx, y - (hy - 48));
    return Ink{Hex(0xFFD35C), 0.3 * Glow(d, 40) * (1 - Smoothstep(60, 220, d))};
  });
  p.Paint(hx - 70, hy - 150, hx + 70, hy + 2, [&](double x, double y) {
    double walls = RoundBox(x, y, hx, hy - 40, 50, 40, 3);
    double roof = ConvexPolygon(x, y, {{hx, hy - 132}, {hx - 64, hy - 76}, {hx + 64, hy - 76}});
    double chimney = RoundBox(x, y, hx + 32, hy - 116, 8, 18, 2);
    double d = std::min(walls, std::min(roof, chimney));
    Rgb c = roof < walls ? Hex(0x2A1744) : Hex(0x33204F);
    double window = RoundBox(x, y, hx - 16, hy - 46, 13, 13, 3);
    double door = RoundBox(x, y, hx + 22, hy - 26, 11, 26, 4);
    c = Mix(c, Mix(Hex(0xFFE9A0), Hex(0xFFC24A), Clamp01((y - (hy - 59)) / 26)), Cover(window));
    c = Mix(c, Hex(0x21133A), Cover(door));
    c = Mix(c, Hex(0x5A3A7E), Cover(std::fabs(x - (hx - 16)) - 1.2) * Cover(window) * 0.8);
    c = Mix(c, Hex(0x5A3A7E), Cover(std::fabs(y - (hy - 46)) - 1.2) * Cover(window) * 0.8);
    return Ink{c, Cover(d)};
  });
  // Fireflies over the grass.
  for (int k = 0; k < 22; ++k) {
    double x = rng.Range(20, W - 20), y = rng.Range(1200, H - 30);
    double a = rng.Range(0.5, 0.95);
    p.Paint(x - 10, y - 10, x + 10, y + 10, [&](double px, double py) {
      double d = Len(px - x, py - y);
      return Ink{Hex(0xFFE98A), a * Clamp01(Cover(d - 1.6) + 0.5 * Glow(d, 3.0) * Cover(d - 9))};
    });
  }
  return p;
}

// ---------------------------------------------------------------------------------
// Fogged glass

struct Plane {
  int w, h;
  std::vector<Rgb> c;
  Rgb& At(int x, int y) { return c[size_t(y) * size_t(w) + size_t(x)]; }
  Rgb At(int x, int y) const { return c[size_t(y) * size_t(w) + size_t(x)]; }
};

Plane Downsample(const engine::Image& img, int w, int h) {
  Plane out{w, h, std::vector<Rgb>(size_t(w) * size_t(h))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx0 = x * img.width / w, sx1 = std::max(sx0 + 1, (x + 1) * img.width / w);
      int sy0 = y * img.height / h, sy1 = std::max(sy0 + 1, (y + 1) * img.height / h);
      Rgb sum;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint8_t* p = &img.rgba[(size_t(sy) * size_t(img.width) + size_t(sx)) * 4];
          sum = sum + Rgb{p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
        }
      out.At(x, y) = sum * (1.0 / double((sx1 - sx0) * (sy1 - sy0)));
    }
  return out;
}

// Box blur of `radius` pixels along x then y, edges clamped; three rounds come close
// to a Gaussian.
void Blur(Plane& p, int radius) {
  std::vector<Rgb> line;
  const double norm = 1.0 / double(2 * radius + 1);
  for (int y = 0; y < p.h; ++y) {
    line.assign(p.c.begin() + ptrdiff_t(y) * p.w, p.c.begin() + ptrdiff_t(y + 1) * p.w);
    for (int x = 0; x < p.w; ++x) {
      Rgb s;
      for (int k = -radius; k <= radius; ++k) s = s + line[size_t(std::clamp(x + k, 0, p.w - 1))];
      p.At(x, y) = s * norm;
    }
  }
  for (int x = 0; x < p.w; ++x) {
    line.resize(size_t(p.h));
    for (int y = 0; y < p.h; ++y) line[size_t(y)] = p.At(x, y);
    for (int y = 0; y < p.h; ++y) {
      Rgb s;
      for (int k = -radius; k <= radius; ++k) s = s + line[size_t(std::clamp(y + k, 0, p.h - 1))];
      p.At(x, y) = s * norm;
    }
  }
}

struct Drop {
  double x, y, r;
};

// A water bead on the fog: clearer inside (the picture shows through), a darker rim
// at the top where it bends the dark edge of the view, a bright caustic at the
// bottom and a white glint up left.
void PaintDrop(Pic& fog, const Plane& sharp, const Drop& d) {
  fog.Paint(d.x - d.r - 2, d.y - d.r - 2, d.x + d.r + 2, d.y + d.r + 2, [&](double x, double y) {
    double dx = (x - d.x) / d.r, dy = (y - d.y) / d.r, q = Len(dx, dy);
    double cov = Cover((q - 1) * d.r);
    if (cov <= 0) return Ink{};
    // Seen through the bead: the picture, flipped and shrunk a little.
    int sx = std::clamp(int(d.x - dx * d.r * 0.6), 0, sharp.w - 1);
    int sy = std::clamp(int(d.y - dy * d.r * 0.6), 0, sharp.h - 1);
    Rgb c = Lighten(sharp.At(sx, sy), 0.12);
    double rim = Smoothstep(0.55, 1.0, q);
    // Tiny beads are mostly glint; only bigger ones show a dark rim.
    double dark = 0.35 * Smoothstep(1.2, 3.0, d.r);
    c = Mix(c, Darken(c, dark), rim * Clamp01(0.5 - dy * 0.8));
    c = Mix(c, kWhite, 0.6 * rim * Clamp01(dy * 0.9));
    double glint = Soft(Len(dx + 0.35, dy + 0.4) - 0.22, 0.12);
    c = Mix(c, kWhite, 0.9 * glint);
    return Ink{c, cov * (0.85 + 0.15 * rim)};
  });
}

// Places beads of radius [rMin, rMax) that do not touch each other.
void ScatterDrops(std::vector<Drop>& drops, Pcg32& rng, int count, double rMin, double rMax, int w, int h,
                  double yMin = 0) {
  for (int k = 0, tries = 0; k < count && tries < count * 20; ++tries) {
    Drop d{rng.Range(2, w - 2), rng.Range(yMin, h - 2), rng.Range(rMin, rMax)};
    bool free = true;
    for (const Drop& o : drops)
      if (Sq(o.x - d.x) + Sq(o.y - d.y) < Sq(o.r + d.r + 1.5)) {
        free = false;
        break;
      }
    if (!free) continue;
    drops.push_back(d);
    ++k;
  }
}

Pic PaintFog(int design, const engine::Image& base) {
  const int W = MiniGameArt::kFogWidth, H = MiniGameArt::kFogHeight;
  Plane sharp = Downsample(base, W, H);
  Plane blurred = sharp;
  for (int round = 0; round < 3; ++round) Blur(blurred, 6);
  Pic fog(W, H);
  TileNoise noise(0xF06u + uint32_t(design));
  Pcg32 rng(0x6F0600u + uint64_t(design));

  // Mist: the picture's colours, softened and lifted toward a bright haze; a fine
  // grain of tiny droplets keeps it from looking flat.
  const Rgb haze = design == 3 ? Hex(0xF4F1F8) : Hex(0xF2F6FA);
  const double lift = design == 1 ? 0.6 : (design == 2 ? 0.57 : 0.66);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double u = (x + 0.5) / W, v = (y + 0.5) / H;
      double cloud = noise.Fbm(u, v * 1.78, 3, 4);
      double grain = noise.Derived(9).Gradient(u, v * 1.78, 96) * 0.5 + noise.Derived(11).Gradient(u, v * 1.78, 160) * 0.5;
      double k = lift + 0.08 * cloud;
      if (design == 3) k += 0.12 * (1 - Smoothstep(0.0, 0.7, v));  // steam rises: denser at the top
      Rgb c = Mix(blurred.At(x, y), haze, Clamp01(k));
      c = Mix(c, kWhite, 0.05 * Clamp01(grain));
      c = Darken(c, 0.03 * Clamp01(-grain));
      double a = design == 3 ? 0.97 : 0.94 + 0.04 * cloud;
      fog.Set(x, y, c, Clamp01(a));
    }

  std::vector<Drop> drops;
  if (design == 2) {
    ScatterDrops(drops, rng, 60, 3.0, 5.5, W, H);
    ScatterDrops(drops, rng, 260, 1.6, 3.0, W, H);
    ScatterDrops(drops, rng, 900, 0.8, 1.6, W, H);
  } else if (design == 1) {
    ScatterDrops(drops, rng, 140, 0.7, 1.3, W, H);
  }
  if (design == 3) {
    // Drips that ran down through the steam, leaving a clearer trail and a bead.
    for (int k = 0; k < 16; ++k) {
      double x0 = rng.Range(10, W - 10), y0 = rng.Range(10, H * 0.55), len = rng.Range(60, 220);
      double width = rng.Range(1.6, 2.8), phase = rng.NextDouble(), sway = rng.Range(0.3, 1.1);
      auto trailX = [&](double y) { return x0 + sway * shade::SinTurns((y - y0) / 140 + phase); };
      double y1 = std::min(y0 + len, double(H - 6));
      fog.Paint(x0 - sway - 6, y0 - 2, x0 + sway + 6, y1 + 2, [&](double x, double y) {
        if (y < y0 || y > y1) return Ink{};
        double along = (y - y0) / (y1 - y0);
        double w = width * (0.55 + 0.45 * along);
        double d = std::fabs(x - trailX(y)) - w;
        int sx = std::clamp(int(x), 0, W - 1), sy = std::clamp(int(y), 0, H - 1);
        Rgb seen = Mix(sharp.At(sx, sy), blurred.At(sx, sy), 0.4);
        // A trail is mostly clear, with a bright thin edge of pushed-aside water.
        double inside = Cover(d);
        double edge = BumpAt(d, 0, 1.0);
        Rgb c = Mix(Lighten(seen, 0.1), kWhite, 0.6 * edge);
        return Ink{c, Clamp01(0.85 * inside * Smoothstep(0, 0.1, along) + 0.3 * edge)};
      });
      drops.push_back({trailX(y1), y1, width * 1.9});
    }
    ScatterDrops(drops, rng, 120, 0.8, 1.8, W, H, H * 0.35);
  }
  for (const Drop& d : drops) PaintDrop(fog, sharp, d);
  return fog;
}

bool AddPng(OutputSet& out, const std::string& path, const engine::Image& img) {
  std::string png, error;
  if (!engine::EncodePng(img, png, &error)) {
    engine::Log::Error("assetgen: " + path + ": " + error);
    return false;
  }
  out.Add(path + ".png", std::move(png));
  return true;
}

std::string GlassMaterialJson(int design) {
  std::string n = std::to_string(design);
  return "{\n  \"shader\": \"UI/GlassFog\",\n  \"color\": [1, 1, 1, 1],\n  \"textures\": {\n    \"_MainTex\": "
         "\"Materials/glass/glass0" +
         n + "_fog\"\n  }\n}\n";
}

}  // namespace

engine::Image MiniGameArt::Bubble(int variant) {
  const BubbleLook& look = kBubbleLooks[std::clamp(variant, 0, 3)];
  return PaintBubble(look).ToImage(Lighten(Hex(look.tint), 0.5));
}

engine::Image MiniGameArt::PoppedBubble(int variant) {
  int v = std::clamp(variant, 0, 3);
  const BubbleLook& look = kBubbleLooks[v];
  return PaintPopped(look, 0xB0BB1Eu + uint64_t(v) * 7919u).ToImage(Lighten(Hex(look.tint), 0.5));
}

engine::Image MiniGameArt::SheetBackground() { return PaintSheet().ToImage(); }

engine::Image MiniGameArt::GlassBase(int design) {
  switch (design) {
    case 1: return PaintShop().ToImage();
    case 2: return PaintBeach().ToImage();
    default: return PaintNight().ToImage();
  }
}

engine::Image MiniGameArt::GlassFog(int design, const engine::Image& base) {
  return PaintFog(design, base).ToImage();
}

bool MiniGameArt::Generate(OutputSet& out) {
  std::vector<engine::Image> bubbles, popped;
  for (int v = 0; v < 4; ++v) {
    std::string n = "0" + std::to_string(v + 1);
    bubbles.push_back(Bubble(v));
    popped.push_back(PoppedBubble(v));
    if (!AddPng(out, "UI/bubble/bubble" + n, bubbles.back())) return false;
    if (!AddPng(out, "UI/bubble/bubble_pressed" + n, popped.back())) return false;
  }
  engine::Image sheet = SheetBackground();
  if (!AddPng(out, "UI/bubble/sheet_bg", sheet)) return false;
  if (!AddPng(out, "preview/bubble", MiniGameArtPreviews::BubbleWrap(bubbles, popped, sheet))) return false;
  for (int design = 1; design <= 3; ++design) {
    std::string n = std::to_string(design);
    engine::Image base = GlassBase(design);
    engine::Image fog = GlassFog(design, base);
    if (!AddPng(out, "Materials/glass/glass0" + n + "_base", base)) return false;
    if (!AddPng(out, "Materials/glass/glass0" + n + "_fog", fog)) return false;
    out.Add("Materials/glass/glass_" + n + ".mat", GlassMaterialJson(design));
    // The stretch of beach with the sun, the sea and the umbrella.
    if (design == kPreviewDesign &&
        !AddPng(out, "preview/glass", MiniGameArtPreviews::GlassWipe(base, fog, 100, 450, 600)))
      return false;
  }
  return true;
}
