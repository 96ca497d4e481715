#pragma once
// Catalog preview picture of a downloadable slime: its body texture on a glossy dome
// seen slightly from the front, on the same soft pink as the built-in previews.

#include "engine/util/Png.h"

class PreviewPainter {
 public:
  static constexpr int kSize = 256;
  // `texture` is a tileable RGBA body texture of any size.
  static engine::Image Paint(const engine::Image& texture, double gloss);
};
