#pragma once
// Pictures of the two mini games, painted from code:
//   - bubble wrap: "UI/bubble/bubble01".."bubble04" (glossy clear plastic bubbles,
//     124 x 124, each with its own faint tint and highlight), "UI/bubble/
//     bubble_pressed01".."04" (the same bubbles popped: a flat, clearer film with dark
//     creases, a few sharp glints on its folds and a torn lip) and
//     "UI/bubble/sheet_bg" (the plastic sheet behind them, stretched over the screen);
//   - glass wiping: the clear pictures "Materials/glass/glass01_base".."glass03_base"
//     (750 x 1334: a candy slime shop window, a pastel beach, a starry night), their
//     fogged-glass textures "Materials/glass/glass01_fog".."glass03_fog" (300 x 534:
//     the picture blurred under bright mist; plain, with droplets, with steam and
//     running drips) and the materials "Materials/glass/glass_1".."glass_3" (shader
//     "UI/GlassFog", the fog as "_MainTex");
//   - the home page's pictures of both games, "preview/bubble" and "preview/glass"
//     (see MiniGameArtPreviews.h), made from the pictures above.
// Same bytes on every machine (see ShadeMath.h).

#include "engine/util/Png.h"
#include "tools/assetgen/OutputSet.h"

class MiniGameArt {
 public:
  static constexpr int kBubbleSize = 124;
  static constexpr int kBaseWidth = 750, kBaseHeight = 1334;
  static constexpr int kFogWidth = 300, kFogHeight = 534;

  // Adds every picture and material, the two previews included, to `out`. False (with
  // a log line) when a picture cannot be encoded.
  static bool Generate(OutputSet& out);

  // The pieces, for looking at them one by one. `variant` 0 to 3, `design` 1 to 3.
  static engine::Image Bubble(int variant);
  static engine::Image PoppedBubble(int variant);
  static engine::Image SheetBackground();
  static engine::Image GlassBase(int design);
  static engine::Image GlassFog(int design, const engine::Image& base);
};
