#pragma once
// Tileable 2D gradient noise over the unit square: every function here is periodic
// in u and v with period 1, so textures painted from it wrap without a seam.

#include <cstdint>

class TileNoise {
 public:
  explicit TileNoise(uint32_t seed) : seed_(seed) {}

  // One octave on a lattice of `cells` x `cells` cells across the square (cells >= 1).
  // Result roughly in [-1, 1], smooth (quintic fade), 0 at lattice points.
  double Gradient(double u, double v, int cells) const;
  // Fractal sum of `octaves` octaves starting at `cells`, each twice as fine and
  // `gain` times as strong; normalised to roughly [-1, 1].
  double Fbm(double u, double v, int cells, int octaves, double gain = 0.5) const;
  // Fbm remapped to [0, 1].
  double Fbm01(double u, double v, int cells, int octaves, double gain = 0.5) const;
  // Fbm sampled at a point pushed by two other fbm fields (domain warp): swirls.
  // `strength` is the push in units of the square.
  double Warped(double u, double v, int cells, int octaves, double strength) const;
  // The same noise field with a different seed (independent pattern).
  TileNoise Derived(uint32_t salt) const;

 private:
  uint32_t Hash(int x, int y, int cells) const;
  uint32_t seed_;
};
