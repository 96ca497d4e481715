/*
 * Noise values come from hashed lattice corners, blended inside each cell and summed over octaves.
 * Lattice indices wrap before hashing, which makes the pattern repeat; no state changes between
 * calls.
 */
#include "tools/assetgen/TileNoise.h"

#include <cmath>

namespace {

// Eight directions; the diagonals are scaled to unit length.
constexpr double kD = 0.70710678118654752;
constexpr double kGx[8] = {1, -1, 0, 0, kD, -kD, kD, -kD};
constexpr double kGy[8] = {0, 0, 1, -1, kD, kD, -kD, -kD};

// First and second derivatives are 0 at t = 0 and t = 1, so neighbouring cells join without
// visible creases.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

uint32_t Mix32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// C++ remainders keep the sign of i: -1 % 8 is -1, which becomes 7, the last cell.
int Wrap(int i, int n) {
  int m = i % n;
  return m < 0 ? m + n : m;
}

}  // namespace

uint32_t TileNoise::Hash(int x, int y, int cells) const {
  uint32_t h = Mix32(uint32_t(Wrap(x, cells)) * 0x9E3779B1U ^ seed_);
  h = Mix32(h ^ (uint32_t(Wrap(y, cells)) * 0x85EBCA77U));
  // Mixing in the cell count gives lattices of different sizes unrelated patterns under one seed.
  return Mix32(h ^ uint32_t(cells) * 0xC2B2AE3DU);
}

double TileNoise::Gradient(double u, double v, int cells) const {
  double x = u * cells, y = v * cells;
  double fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  auto corner = [&](int dx, int dy) {
    uint32_t g = Hash(ix + dx, iy + dy, cells) & 7u;
    return kGx[g] * (tx - dx) + kGy[g] * (ty - dy);
  };
  double sx = Fade(tx), sy = Fade(ty);
  double a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
  double b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
  // Gradient noise peaks near +-0.7 in 2D; scale to about +-1.
  return (a + (b - a) * sy) * 1.41;
}

double TileNoise::Fbm(double u, double v, int cells, int octaves, double gain) const {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    TileNoise layer = Derived(uint32_t(o) * 7919u + 1u);
    // Doubling keeps the cell count whole, so each octave still tiles: 4 cells become 8, then 16.
    // The shift must not overflow an int.
    sum += amp * layer.Gradient(u, v, cells << o);
    norm += amp;
    amp *= gain;
  }
  return sum / norm;
}

double TileNoise::Fbm01(double u, double v, int cells, int octaves, double gain) const {
  double n = Fbm(u, v, cells, octaves, gain) * 0.5 + 0.5;
  return n < 0 ? 0 : (n > 1 ? 1 : n);
}

double TileNoise::Warped(double u, double v, int cells, int octaves, double strength) const {
  TileNoise wx = Derived(101u), wy = Derived(202u);
  double qx = wx.Fbm(u, v, cells, octaves);
  double qy = wy.Fbm(u, v, cells, octaves);
  // Both pushes have period 1 themselves, so the warped lookup still wraps.
  return Fbm(u + strength * qx, v + strength * qy, cells, octaves);
}

TileNoise TileNoise::Derived(uint32_t salt) const { return TileNoise(Mix32(seed_ ^ Mix32(salt + 0x68E31DA4U))); }
