#pragma once
// Paints the tileable body textures of the slimes. Same parameters, same pixels.
//
// Palette use per kind (index: role):
//   Cloud:      0 body, 1 soft shadow, 2 puff highlight
//   Marble:     0 body, 1 main veins, 2 fine veins, 3 body variation
//   Glitter:    0..2 pastel base blend, 3 metallic speck tint
//   Pastel:     0..3 gradient stops
//   Neon:       0 neon body, 1 deep shade, 2 glow colour
//   Jelly:      0 tint, 1 tint variation, 2 bubble rim, 3 sparkle colour
//   Galaxy:     0 deep space, 1 nebula, 2 second nebula, 3 third nebula
//   Butter:     0 butter, 1 cream, 2 honey ribbons
//   Strawberry: 0 pink milk, 1 milk swirl, 2 fruit bits, 3 seeds

#include "engine/util/Png.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SlimeDef.h"

class SlimeLooks {
 public:
  static constexpr int kSize = 256;
  // A kSize x kSize RGBA texture.
  static engine::Image Paint(const LookParams& look);

 private:
  static void PaintCloud(Canvas& c, const LookParams& p);
  static void PaintMarble(Canvas& c, const LookParams& p);
  static void PaintGlitter(Canvas& c, const LookParams& p);
  static void PaintPastel(Canvas& c, const LookParams& p);
  static void PaintNeon(Canvas& c, const LookParams& p);
  static void PaintJelly(Canvas& c, const LookParams& p);
  static void PaintGalaxy(Canvas& c, const LookParams& p);
  static void PaintButter(Canvas& c, const LookParams& p);
  static void PaintStrawberry(Canvas& c, const LookParams& p);
};
