/*
 * Turns an id into a tileable picture in two steps. LookFor hashes the id into tints, a seed and
 * pattern amounts, and Paint computes each pixel from that Look alone. Paint layers warped swirl
 * bands, cloud noise, cream streaks, bubbles and sparkles, in that order. Nothing is kept between
 * calls, and the noise, bands and spots all repeat after one unit in u and v, which is what keeps
 * the tile edges seamless.
 */
#include "tools/packgen/PackTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTau = 6.283185307179586;

// Scrambles the bits so that nearby inputs give unrelated outputs. The steps are reversible, so
// different inputs never collide, and 0 stays 0.
uint32_t Mix32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Value noise on a `cells` x `cells` lattice that wraps around the unit square.
double Lattice(int x, int y, int cells, uint32_t seed) {
  // The remainder of a negative number is negative in C++, hence the second step: with 3 cells, x
  // = -1 gives -1, then 2, the last column. Warped coordinates do go below 0, and column 3 must
  // equal column 0 for the tile to close.
  x = ((x % cells) + cells) % cells;
  y = ((y % cells) + cells) % cells;
  return double(Mix32(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^ seed) & 0xffffff) / double(0xffffff);
}

// Quintic fade from 0 to 1 whose slope and curvature are zero at both ends, so lattice cells join
// without visible creases.
double Smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Blends the four lattice values around the point, first along x, then along y. The result stays
// in [0, 1].
double Noise(double u, double v, int cells, uint32_t seed) {
  double x = u * cells, y = v * cells;
  int ix = int(std::floor(x)), iy = int(std::floor(y));
  double fx = Smooth(x - ix), fy = Smooth(y - iy);
  double a = Lattice(ix, iy, cells, seed), b = Lattice(ix + 1, iy, cells, seed);
  double c = Lattice(ix, iy + 1, cells, seed), d = Lattice(ix + 1, iy + 1, cells, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Adds finer layers at half the strength of the one before. Doubling cells keeps it whole, so each
// layer still tiles. Dividing by norm (0.9375 for 4 octaves) brings the sum back to [0, 1];
// octaves must be at least 1.
double Fbm(double u, double v, int cells, int octaves, uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Noise(u, v, cells, seed + uint32_t(i) * 1013U);
    norm += amp;
    amp *= 0.5;
    cells *= 2;
  }
  return sum / norm;
}

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Shortest signed way around a circle of length 1, in [-0.5, 0.5): a difference of 0.9 becomes
// -0.1.
double WrapDelta(double d) { return d - std::floor(d + 0.5); }

}  // namespace

uint32_t PackTexture::Hash(std::string_view text) {
  uint32_t h = 2166136261U;
  for (char c : text) {
    // The cast keeps bytes above 127 from being sign-extended, so the hash does not depend on
    // whether char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619U;
  }
  return h;
}

void PackTexture::HsvToRgb(double h, double s, double v, double rgb[3]) {
  // Any hue is accepted and wrapped, so callers may add offsets: -0.03 acts as 0.97. The % 6 below
  // covers a tiny negative hue that rounds up to a full turn.
  h = (h - std::floor(h)) * 6;
  int i = int(h) % 6;
  double f = h - std::floor(h);
  double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  for (int k = 0; k < 3; ++k) rgb[k] = table[i][k];
}

PackTexture::Look PackTexture::LookFor(std::string_view metaId) {
  struct Tint {
    const char* word;
    double hue, saturation, value;
  };
  static const Tint kTints[] = {
      {"caramel", 0.08, 0.62, 0.86}, {"honey", 0.11, 0.7, 0.95},   {"butter", 0.14, 0.45, 1.0},
      {"lemon", 0.16, 0.62, 1.0},    {"matcha", 0.27, 0.48, 0.78}, {"mint", 0.42, 0.35, 0.92},
      {"lime", 0.25, 0.7, 0.92},     {"ocean", 0.55, 0.55, 0.9},   {"blue", 0.6, 0.58, 0.95},
      {"lavender", 0.74, 0.32, 0.92}, {"midnight", 0.7, 0.6, 0.45}, {"galaxy", 0.76, 0.6, 0.5},
      {"cotton", 0.84, 0.3, 1.0},    {"bubblegum", 0.92, 0.45, 1.0}, {"strawberry", 0.97, 0.4, 1.0},
      {"rose", 0.95, 0.35, 0.95},    {"raspberry", 0.93, 0.6, 0.85}, {"peach", 0.05, 0.42, 1.0},
      {"cookie", 0.07, 0.45, 0.62},  {"chocolate", 0.05, 0.55, 0.45},
  };
  uint32_t h = Hash(metaId);
  Look look;
  // Golden-ratio steps keep neighbouring hashes far apart on the colour wheel.
  look.hue = std::fmod(double(h) * 0.618033988749895, 1.0);
  // Gives 0.35 to 0.74. Without a flavour word this and the hashed hue stay, and value keeps its
  // default.
  look.saturation = 0.35 + double((h >> 10) % 40) / 100.0;
  // The first flavour word of the id wins: "blue_raspberry" is blue.
  size_t best = std::string_view::npos;
  for (const Tint& t : kTints) {
    // A word that is absent gives npos, which is never below best. Words are found anywhere in the
    // id, also inside longer words.
    size_t at = metaId.find(t.word);
    if (at < best) {
      best = at;
      look.hue = t.hue;
      look.saturation = t.saturation;
      look.value = t.value;
    }
  }
  look.seed = Mix32(h);
  // 2 to 4 bands, and below a sparkle of 0 to 0.99, from separate bit ranges of the hash.
  look.bands = 2 + int((h >> 16) % 3);
  look.sparkle = double((h >> 20) % 100) / 100.0;
  return look;
}

engine::Image PackTexture::Paint(const Look& look) {
  const int n = kSize;
  engine::Image img;
  img.width = img.height = n;
  img.rgba.resize(size_t(n) * n * 4);

  double base[3], second[3], cream[3];
  HsvToRgb(look.hue, look.saturation, look.value, base);
  HsvToRgb(look.hue + 0.06, look.saturation * 0.9 + 0.1, look.value * 0.86, second);
  HsvToRgb(look.hue - 0.03, look.saturation * 0.25, std::min(1.0, look.value + 0.1), cream);

  // Bubbles and sparkles: positions on the torus so that they wrap with the tile.
  struct Spot {
    double u, v, r, strength;
  };
  std::vector<Spot> bubbles, sparkles;
  uint32_t state = look.seed;
  auto next = [&] {
    // One sequence feeds all spots. Braced lists evaluate left to right, so the draws land in the
    // same fields on every compiler; an added or removed draw changes every later spot.
    state = Mix32(state + 0x9e3779b9U);
    return double(state & 0xffffff) / double(0x1000000);
  };
  for (int i = 0; i < 14; ++i) bubbles.push_back({next(), next(), 0.012 + 0.03 * next(), 0.4 + 0.6 * next()});
  int sparkleCount = int(10 + 60 * look.sparkle);
  for (int i = 0; i < sparkleCount; ++i) sparkles.push_back({next(), next(), 0.004 + 0.006 * next(), next()});

  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double u = (x + 0.5) / n, v = (y + 0.5) / n;
      // Two noise fields centred on 0 push the swirl and the cloud lookup out of shape.
      double wu = Fbm(u, v, 3, 4, look.seed) - 0.5;
      double wv = Fbm(u, v, 3, 4, look.seed ^ 0xabcdefU) - 0.5;
      // bands is a whole number, so moving one tile along u or v adds full turns and the sine
      // matches at the seam.
      double swirl = 0.5 + 0.5 * std::sin(kTau * (look.bands * (u + v) + 1.6 * wu + 1.2 * wv));
      double cloud = Fbm(u + 0.3 * wv, v + 0.3 * wu, 4, 5, look.seed ^ 0x1234567U);
      // Runs from -0.4 to 1.1 before clamping. 0 is the base tint, 1 the second.
      double t = Clamp01(swirl * 0.7 + (cloud - 0.5) * 0.8);
      double c[3];
      for (int k = 0; k < 3; ++k) c[k] = base[k] + (second[k] - base[k]) * t;
      // Creamy streaks along the swirl crests.
      double crest = std::pow(Clamp01((swirl - 0.82) / 0.18), 2.0) * 0.55;
      // Starts where swirl passes 0.82 and reaches at most 55 % cream: a swirl of 0.91 gives 0.5
      // squared * 0.55, about 14 %.
      for (int k = 0; k < 3; ++k) c[k] += (cream[k] - c[k]) * crest;

      for (const Spot& b : bubbles) {
        // Distance is measured across the tile edges, so a bubble cut off on one side continues on
        // the other.
        double du = WrapDelta(u - b.u), dv = WrapDelta(v - b.v);
        double d = std::sqrt(du * du + dv * dv) / b.r;
        // At 1.2 radii the rim has faded to under 0.2 %, so the skip leaves no visible edge and
        // saves the exponentials.
        if (d >= 1.2) continue;
        // A thin bright rim with a faint highlight toward the upper left.
        double rim = std::exp(-std::pow((d - 0.92) / 0.12, 2.0)) * 0.35 * b.strength;
        double glint = d < 0.6 ? std::exp(-std::pow((du + dv) / b.r + 0.5, 2.0) * 6) * 0.25 * b.strength : 0;
        // Moves the colour a fraction of the way to white, so overlapping spots cannot push it
        // above 1.
        for (int k = 0; k < 3; ++k) c[k] += (1 - c[k]) * Clamp01(rim + glint);
      }
      for (const Spot& s : sparkles) {
        double du = WrapDelta(u - s.u), dv = WrapDelta(v - s.v);
        double d2 = (du * du + dv * dv) / (s.r * s.r);
        if (d2 >= 4) continue;
        double a = std::exp(-d2 * 2.5) * (0.5 + 0.5 * s.strength);
        for (int k = 0; k < 3; ++k) c[k] += (1 - c[k]) * Clamp01(a);
      }
      uint8_t* p = &img.rgba[(size_t(y) * n + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround(Clamp01(c[k]) * 255));
      p[3] = 255;
    }
  }
  return img;
}
