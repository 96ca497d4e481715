#pragma once
// The shared UI pictures, written as assets/UI/<name>.png and loaded as the sprites
// "UI/<name>": buttons, cards, panels, badges, icons, backgrounds and the logo.
// Sliced pictures are drawn 9-sliced with the border given here; every row and column
// inside the border is the same (or, for the progress fill's colour ramp, changes
// linearly), so the middle stretches cleanly.

#include <string>
#include <vector>

#include "engine/util/Png.h"
#include "tools/assetgen/OutputSet.h"

class UiArt {
 public:
  struct Sprite {
    std::string name;
    int width = 0, height = 0;
    int border[4] = {0, 0, 0, 0};  // left, bottom, right, top in pixels; all 0: not sliced
  };

  static const std::vector<Sprite>& Sprites();
  // The picture of the sprite `name`; an empty image for unknown names.
  static engine::Image Paint(const std::string& name);
  // Adds UI/<name>.png for every sprite. False (with a log line) when one cannot be
  // encoded.
  static bool AddAll(OutputSet& out);
};
