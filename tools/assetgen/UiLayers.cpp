/*
 * Paints layers onto a UiSurface from distance functions, with the order of the calls as the
 * stacking order. Raised lays the shadow, then lip and face together, then the rim, and passes any
 * gloss outline to Gloss. Icon lays its drop before the shape.
 */
#include "tools/assetgen/UiLayers.h"

using shade::Rgb;
using ui::Vec2;

const Rgb UiLayers::kShadow = shade::Hex(0x4A2D5E);

void UiLayers::Raised(UiSurface& s, const UiRaisedStyle& st) {
  // The smaller distance joins the face with its copy moved down by the lip depth.
  auto lipShape = [&](Vec2 p) {
    double face = st.face(p);
    double below = st.face(p - Vec2{0, st.lip});
    return face < below ? face : below;
  };
  s.Shadow(lipShape, 0, st.shadowOffset, st.shadowSpread, st.shadowSoftness, kShadow, st.shadowAlpha);
  s.FillNested(lipShape, st.lipColour, st.face, st.colour);
  if (st.rim > 0) {
    // A thin bright line just inside the upper half of the edge.
    double mid = st.top + (st.bottom - st.top) * 0.5;
    s.Draw(
        [&](Vec2 p) {
          // Full strength from 1.5 to 2.5 px inside the edge, fading out at 0.5 and 3.5 px.
          double d = st.face(p);
          return UiShapes::Coverage(d + 1) * (1 - UiShapes::Coverage(d + 3));
        },
        [&](Vec2 p) {
          double t = 1 - shade::Smoothstep(st.top, mid, p.y);
          return UiInk{{1, 1, 1}, st.rim * t};
        });
  }
  if (st.gloss) Gloss(s, st.gloss, st.glossY0, st.glossY1, st.glossTop, st.glossBottom);
}

void UiLayers::Gloss(UiSurface& s, const UiSurface::Distance& shape, double y0, double y1, double topAlpha,
                     double bottomAlpha) {
  s.Fill(shape, [&](Vec2 p) {
    // y0 and y1 must differ; rows beyond them keep the end opacities.
    double t = shade::Clamp01((p.y - y0) / (y1 - y0));
    return UiInk{{1, 1, 1}, shade::Mix(topAlpha, bottomAlpha, t)};
  });
}

void UiLayers::Icon(UiSurface& s, const UiSurface::Distance& shape, Rgb colour, Rgb dropColour, double dropAlpha) {
  if (dropAlpha > 0)
    s.Draw([&](Vec2 p) { return UiShapes::Soft(shape(p - Vec2{0, 1.5}), 1.2); },
           [&](Vec2) { return UiInk{dropColour, dropAlpha}; });
  s.Fill(shape, colour);
}
