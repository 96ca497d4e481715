#pragma once
// Home-page pictures of the two mini games, shown in their catalog cells as
// "preview/bubble" and "preview/glass". Framed like the rendered slime previews:
// 256 x 256, opaque on the same blush backdrop, the subject about 150 px across and a
// little below the middle. Both are put together from the mini games' own pictures
// (see MiniGameArt.h):
//   - bubble wrap: a small tilted piece of the plastic sheet with glossy bubbles in
//     staggered rows, two of them popped;
//   - glass wiping: a white-framed pane of fogged glass with one clear swipe across
//     it, the sharp picture showing through.
// Same bytes on every machine (see ShadeMath.h).

#include <vector>

#include "engine/util/Png.h"

class MiniGameArtPreviews {
 public:
  static constexpr int kSize = 256;

  // `bubbles` and `popped`: the bubble sprites, whole and popped (at least one of
  // each); `sheet`: the sheet background.
  static engine::Image BubbleWrap(const std::vector<engine::Image>& bubbles, const std::vector<engine::Image>& popped,
                                  const engine::Image& sheet);
  // `base`: a clear picture; `fog`: its fogged-glass texture (any size, same aspect).
  // The pane shows the part of `base` from (cropX, cropY) (its pixels, from the top
  // left), `cropWidth` wide and as tall as the pane's aspect makes it.
  static engine::Image GlassWipe(const engine::Image& base, const engine::Image& fog, double cropX, double cropY,
                                 double cropWidth);
};
