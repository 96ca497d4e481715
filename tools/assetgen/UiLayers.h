#pragma once
// The layers the UI pictures share: raised candy bodies (soft shadow, darker lip, face,
// light rim and glossy top) and icons with a faint drop.

#include <functional>

#include "tools/assetgen/UiSurface.h"

struct UiRaisedStyle {
  UiSurface::Distance face;                     // the face's outline
  std::function<shade::Rgb(ui::Vec2)> colour;   // face colour at a pixel
  double lip = 4;                               // depth of the lip shown under the face, px
  std::function<shade::Rgb(ui::Vec2)> lipColour;
  // Soft shadow under the lip: offset down, spread (negative shrinks), softness, px.
  double shadowOffset = 3, shadowSpread = -1, shadowSoftness = 4, shadowAlpha = 0.25;
  double rim = 0.35;  // strength of the thin light rim inside the upper edge
  // Glossy highlight: its outline and the rows over which it fades from glossTop to
  // glossBottom opacity. No gloss when `gloss` is empty.
  UiSurface::Distance gloss;
  double glossY0 = 0, glossY1 = 1, glossTop = 0.5, glossBottom = 0.06;
  double top = 0, bottom = 1;  // the face's top and bottom rows, for the rim
};

class UiLayers {
 public:
  static const shade::Rgb kShadow;  // plum-tinted shadows read softer than grey ones

  static void Raised(UiSurface& s, const UiRaisedStyle& style);
  // Glossy highlight: `shape` fading from `topAlpha` at row y0 to `bottomAlpha` at y1.
  static void Gloss(UiSurface& s, const UiSurface::Distance& shape, double y0, double y1, double topAlpha,
                    double bottomAlpha);
  // An icon in `colour`, with a faint drop of `dropColour` 1.5 px below when
  // dropAlpha > 0.
  static void Icon(UiSurface& s, const UiSurface::Distance& shape, shade::Rgb colour, shade::Rgb dropColour,
                   double dropAlpha);
};
