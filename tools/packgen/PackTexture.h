#pragma once
// Procedural body textures for the downloadable slimes: tileable swirls of two tints
// with soft bubbles and a few sparkles. The tint follows a flavour word in the slime's
// id ("lemon", "matcha", ...) or else a hash of it; the pattern details come from the
// hash. The same id always gives the same picture.

#include <cstdint>
#include <string_view>

#include "engine/util/Png.h"

class PackTexture {
 public:
  static constexpr int kSize = 256;

  struct Look {
    double hue = 0;         // [0, 1)
    double saturation = 0.5;
    double value = 0.96;    // brightness of the body tint
    uint32_t seed = 1;
    int bands = 3;          // swirl bands across the tile
    double sparkle = 0.5;   // 0 none .. 1 plenty
  };

  static Look LookFor(std::string_view metaId);
  // kSize x kSize RGBA, opaque, tiles seamlessly.
  static engine::Image Paint(const Look& look);
  // FNV-1a of `text`; the seed of every per-slime choice.
  static uint32_t Hash(std::string_view text);
  // HSV (all in [0, 1]) to RGB in [0, 1].
  static void HsvToRgb(double h, double s, double v, double rgb[3]);
};
