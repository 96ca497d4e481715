#include "tools/assetgen/MiniGameArtPreviews.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/ShadeMath.h"
#include "tools/assetgen/UiLayers.h"
#include "tools/assetgen/UiShapes.h"
#include "tools/assetgen/UiSurface.h"

using shade::Clamp01;
using shade::Hex;
using shade::Mix;
using shade::Rgb;
using shade::Smoothstep;
using ui::Box;
using ui::Vec2;

namespace {

const Rgb kWhite{1, 1, 1};
// The slime previews' camera clears to this.
const Rgb kBackdrop{0.97, 0.93, 0.95};
const Rgb kWhiteLip = Hex(0xE4D5EE);
const Rgb kLilacDeep = Hex(0x9174EE);
const Rgb kPink = Hex(0xFF5BB5);
const Rgb kPlum = Hex(0x4A2D5E);

constexpr int kSize = MiniGameArtPreviews::kSize;

double Sq(double x) { return x * x; }
// Where the slime previews' body sits: about 150 x 135 px around this point.
const Vec2 kCentre{128, 141};

// Premultiplied colour.
struct Px {
  double r = 0, g = 0, b = 0, a = 0;
  Px operator+(const Px& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Px operator*(double s) const { return {r * s, g * s, b * s, a * s}; }
  Rgb Straight() const { return a > 0 ? Rgb{r / a, g / a, b / a} : Rgb{}; }
};

Px Texel(const engine::Image& img, int x, int y) {
  x = std::clamp(x, 0, img.width - 1);
  y = std::clamp(y, 0, img.height - 1);
  const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
  double a = p[3] / 255.0;
  return {p[0] / 255.0 * a, p[1] / 255.0 * a, p[2] / 255.0 * a, a};
}

// Bilinear, in image pixels (pixel centres at +0.5), clamped at the borders.
Px Sample(const engine::Image& img, double x, double y) {
  double fx = x - 0.5, fy = y - 0.5;
  double x0 = std::floor(fx), y0 = std::floor(fy);
  double tx = fx - x0, ty = fy - y0;
  int ix = int(x0), iy = int(y0);
  Px top = Texel(img, ix, iy) * (1 - tx) + Texel(img, ix + 1, iy) * tx;
  Px bottom = Texel(img, ix, iy + 1) * (1 - tx) + Texel(img, ix + 1, iy + 1) * tx;
  return top * (1 - ty) + bottom * ty;
}

// Image point `origin` lands on `at`; the image is scaled by `scale` and turned
// clockwise on screen by `turns`.
struct Placement {
  Vec2 at;
  Vec2 origin;
  double scale = 1;
  double turns = 0;

  Vec2 ToImage(Vec2 p) const {
    double s = shade::SinTurns(turns), c = shade::SinTurns(turns + 0.25);
    Vec2 d = p - at;
    return origin + Vec2{c * d.x + s * d.y, -s * d.x + c * d.y} * (1 / scale);
  }
  Vec2 FromImage(Vec2 q) const {
    double s = shade::SinTurns(turns), c = shade::SinTurns(turns + 0.25);
    Vec2 d = (q - origin) * scale;
    return at + Vec2{c * d.x - s * d.y, s * d.x + c * d.y};
  }
};

// Lays `img` over `s` as placed, averaging n x n samples per pixel so that shrinking
// stays smooth.
void Stamp(UiSurface& s, const engine::Image& img, const Placement& place, int n) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (Vec2 corner : {Vec2{0, 0}, Vec2{double(img.width), 0}, Vec2{0, double(img.height)},
                      Vec2{double(img.width), double(img.height)}}) {
    Vec2 p = place.FromImage(corner);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
  int ix1 = std::min(s.width(), int(std::ceil(x1))), iy1 = std::min(s.height(), int(std::ceil(y1)));
  const double w = 1.0 / double(n * n);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      Px sum;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          Vec2 q = place.ToImage({x + (i + 0.5) / n, y + (j + 0.5) / n});
          if (q.x < 0 || q.y < 0 || q.x > img.width || q.y > img.height) continue;
          sum = sum + Sample(img, q.x, q.y);
        }
      sum = sum * w;
      if (sum.a > 0) s.Over(x, y, sum.Straight(), sum.a);
    }
}

// Average of `img` over the image-space square of side `footprint` around `q`, from
// n x n bilinear samples.
Px Area(const engine::Image& img, Vec2 q, double footprint, int n) {
  Px sum;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      sum = sum + Sample(img, q.x + ((i + 0.5) / n - 0.5) * footprint, q.y + ((j + 0.5) / n - 0.5) * footprint);
  return sum * (1.0 / double(n * n));
}

UiSurface Backdrop() {
  UiSurface s(kSize, kSize);
  s.Fill([](Vec2) { return -1e9; }, kBackdrop);
  return s;
}

// ---------------------------------------------------------------------------------
// Bubble wrap

// The sheet piece in its own pixels, at the bubble sprites' size.
constexpr double kPitch = 114;                    // bubble to bubble along a row
constexpr double kRowPitch = kPitch * 0.8660254;  // hexagonal rows
constexpr double kBubble = 108;                   // a bubble's diameter in its sprite
constexpr double kMargin = 15;                    // flat film around the bubbles
constexpr int kRows = 3, kColumns = 3;
constexpr double kSheetWidth = kMargin * 2 + kBubble + kPitch * (kColumns - 1) + kPitch / 2;
constexpr double kSheetHeight = kMargin * 2 + kBubble + kRowPitch * (kRows - 1);
constexpr double kSheetRadius = 30;
// The popped bubbles (row, column): the one at the top right was popped last and its
// burst shows beside the piece.
constexpr int kPopped[2][2] = {{0, 2}, {2, 0}};
// The dome's centre in the bubble sprites.
const Vec2 kBubbleCentre{62, 61};

Vec2 BubbleCentre(int row, int column) {
  return {kMargin + kBubble / 2 + (row % 2) * kPitch / 2 + column * kPitch, kMargin + kBubble / 2 + row * kRowPitch};
}

double SheetShape(Vec2 q) { return UiShapes::RoundBox(q, Box{0, 0, kSheetWidth, kSheetHeight}, kSheetRadius); }

engine::Image PaintSheetPiece(const std::vector<engine::Image>& bubbles, const std::vector<engine::Image>& popped,
                              const engine::Image& sheet) {
  UiSurface s(int(std::ceil(kSheetWidth)), int(std::ceil(kSheetHeight)));
  // The sheet's colours, squeezed into the piece so its whole fade shows.
  const double sx = sheet.width / kSheetWidth, sy = sheet.height / kSheetHeight;
  s.Fill(SheetShape, [&](Vec2 p) { return UiInk{Sample(sheet, p.x * sx, p.y * sy).Straight(), 1}; });
  // The cut film edge catches the light.
  s.Draw(
      [](Vec2 p) {
        double d = SheetShape(p);
        return UiShapes::Coverage(d + 2) * (1 - UiShapes::Coverage(d + 6));
      },
      [](Vec2 p) { return UiInk{kWhite, 0.55 - 0.25 * p.y / kSheetHeight}; });

  auto isPopped = [](int row, int column) {
    for (const auto& at : kPopped)
      if (at[0] == row && at[1] == column) return true;
    return false;
  };
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      Vec2 c = BubbleCentre(row, column);
      size_t k = size_t(row * kColumns + column);
      const engine::Image& sprite = isPopped(row, column) ? popped[k % popped.size()] : bubbles[k % bubbles.size()];
      Stamp(s, sprite, Placement{c, kBubbleCentre, 1, 0}, 1);
    }
  return s.ToImage();
}

}  // namespace

engine::Image MiniGameArtPreviews::BubbleWrap(const std::vector<engine::Image>& bubbles,
                                              const std::vector<engine::Image>& popped, const engine::Image& sheet) {
  UiSurface s = Backdrop();
  if (bubbles.empty() || popped.empty()) return s.ToImage();
  engine::Image piece = PaintSheetPiece(bubbles, popped, sheet);
  const double scale = 158.0 / kSheetWidth;
  Placement place{kCentre, {kSheetWidth / 2, kSheetHeight / 2}, scale, -0.018};
  auto shape = [&](Vec2 p) { return SheetShape(place.ToImage(p)) * scale; };
  s.Shadow(shape, 1, 6, -3, 9, UiLayers::kShadow, 0.22);
  s.Shadow(shape, 0, 1.5, 0, 1.5, kLilacDeep, 0.25);
  Stamp(s, piece, place, 4);

  // Pop! Short candy-pink dashes fanning out from the burst bubble, past the corner.
  const Vec2 burst = place.FromImage(BubbleCentre(kPopped[0][0], kPopped[0][1]));
  const double radius = kBubble / 2 * scale;
  auto dashes = [&](Vec2 p) {
    double d = 1e9;
    for (double turns : {-0.22, -0.125, -0.03}) {
      Vec2 dir = UiShapes::Direction(turns + place.turns);
      d = std::min(d, UiShapes::Segment(p, burst + dir * (radius + 7), burst + dir * (radius + 16)) - 2.1);
    }
    return d;
  };
  s.Fill(dashes, kPink);
  return s.ToImage();
}

engine::Image MiniGameArtPreviews::GlassWipe(const engine::Image& base, const engine::Image& fog, double cropX,
                                             double cropY, double cropWidth) {
  UiSurface s = Backdrop();
  const Box outer{48, 73, 208, 209};
  const double frame = 9;
  const Box inner = outer.Grow(-frame);

  UiRaisedStyle st;
  st.face = [&](Vec2 p) { return UiShapes::RoundBox(p, outer, 20); };
  st.colour = [](Vec2) { return kWhite; };
  st.lip = 4;
  st.lipColour = [](Vec2) { return kWhiteLip; };
  st.shadowOffset = 6;
  st.shadowSpread = -2;
  st.shadowSoftness = 9;
  st.shadowAlpha = 0.22;
  st.rim = 0;
  UiLayers::Raised(s, st);

  // Pane pixels to picture pixels.
  const double bw = cropWidth / (inner.x1 - inner.x0);
  auto toBase = [&](Vec2 p) { return Vec2{cropX + (p.x - inner.x0) * bw, cropY + (p.y - inner.y0) * bw}; };
  const double fx = double(fog.width) / base.width, fy = double(fog.height) / base.height;

  // The swipe: a finger dragged in a wave from the left edge up to the right.
  std::vector<Vec2> path;
  const double x0 = inner.x0 + 12, x1 = inner.x1 - 20, y0 = inner.y0 + 87, rise = 43;
  for (int k = 0; k <= 64; ++k) {
    double t = k / 64.0;
    path.push_back({x0 + (x1 - x0) * t, y0 - rise * t + 14 * shade::SinTurns(t * 0.95 + 0.03)});
  }
  const double halfWidth = 19;
  auto swipe = [&](Vec2 p) {
    double best = 1e9;
    for (size_t k = 1; k < path.size(); ++k) best = std::min(best, UiShapes::Segment(p, path[k - 1], path[k]));
    return best - halfWidth;
  };

  auto glass = [&](Vec2 p) { return UiShapes::RoundBox(p, inner, 12); };
  s.Fill(glass, [&](Vec2 p) {
    Vec2 q = toBase(p);
    Rgb clear = Area(base, q, bw, 5).Straight();
    Px f = Area(fog, {q.x * fx, q.y * fy}, bw * fx, 3);
    // As on the pane itself: fog fades over the trail's soft edge, where the pushed
    // water gathers in a bright line.
    double m = Smoothstep(-2.0, 2.0, swipe(p));
    double fogged = Smoothstep(0.1, 0.9, m);
    double edge = fogged * (1 - fogged) * 4;
    Rgb mist = Mix(Mix(f.Straight(), Hex(0xF4F2F8), 0.5), kWhite, 0.5 * edge);
    double alpha = Clamp01(fogged + 0.3 * edge);
    Rgb colour = Mix(clear, mist, alpha);
    // Wiped glass still catches a faint diagonal reflection.
    double along = (p.x - inner.x0) * 0.75 + (p.y - inner.y0) * 0.66;
    double sheen = 0.10 * shade::Bump(Sq((along - 150) / 16)) + 0.08 * shade::Bump(Sq((along - 176) / 5));
    colour = Mix(colour, kWhite, sheen * (1 - alpha));
    // The frame's top and left edges shade the glass next to them.
    double depth = 1 - Smoothstep(0, 6, -glass(p + Vec2{-1.5, -3}));
    colour = Mix(colour, kPlum, 0.12 * depth);
    return UiInk{colour, 1};
  });
  // Beads of the pushed-aside water left along the trail's lower edge.
  for (size_t k : {size_t(9), size_t(22), size_t(30), size_t(47), size_t(55)}) {
    Vec2 along = path[k + 1] - path[k - 1];
    Vec2 normal = Vec2{-along.y, along.x} * (1 / UiShapes::Length(along));
    if (normal.y < 0) normal = normal * -1;
    const double r = k % 2 ? 2.4 : 1.8;
    const Vec2 at = path[k] + normal * (halfWidth + r + 0.5);
    s.Fill([&](Vec2 p) { return UiShapes::Circle(p, at, r); }, [&](Vec2 p) {
      double up = (at.y - p.y) / r;
      Rgb c = Mix(kWhite, Mix(kWhite, kPlum, 0.25), Clamp01(0.5 + 0.6 * up));
      return UiInk{c, 0.85};
    });
    s.Fill([&](Vec2 p) { return UiShapes::Circle(p, at + Vec2{-r * 0.35, -r * 0.4}, r * 0.35); }, kWhite);
  }
  return s.ToImage();
}
