/*
 * Paints the interface pictures in code and hands them out as images or as PNG entries of an
 * OutputSet. A table pairs each picture's name, size and border with a painter function; Sprites()
 * lists the table, Paint() runs one row and AddAll() runs them all. A painter creates a UiSurface,
 * lays shapes on it from back to front and converts it to an image. Shapes are signed distance
 * functions in pixels, negative inside and with y growing downward, and colours are functions of
 * the same point. The scattered bubbles and glows come from generators with fixed seeds, so the
 * order of random draws is part of the picture.
 */
#include "tools/assetgen/UiArt.h"

#include <cmath>
#include <functional>

#include "engine/util/Log.h"
#include "tools/assetgen/Pcg32.h"
#include "tools/assetgen/UiLayers.h"
#include "tools/assetgen/UiLettering.h"
#include "tools/assetgen/UiShapes.h"
#include "tools/assetgen/UiSurface.h"

using shade::Clamp01;
using shade::Hex;
using shade::Mix;
using shade::Rgb;
using shade::Smoothstep;
using ui::Box;
using ui::Vec2;
using Distance = UiSurface::Distance;
using ColourAt = std::function<Rgb(Vec2)>;

namespace {

// Channels run from 0 to 1. The palette is shared by all painters, so changing a tone here
// recolours several pictures at once. The Lip tones are the darker edges under raised faces, and
// each belongs with the face colour of the same name.
const Rgb kWhite{1, 1, 1};
const Rgb kPink = Hex(0xFF5BB5);
const Rgb kPinkLight = Hex(0xFF8ACB);
const Rgb kPinkDeep = Hex(0xE23A96);
const Rgb kPinkLip = Hex(0xD4338A);
const Rgb kLilac = Hex(0xB89CFF);
const Rgb kLilacDeep = Hex(0x9174EE);
const Rgb kMint = Hex(0x6FE3C8);
const Rgb kMintLip = Hex(0x3CB89B);
const Rgb kSky = Hex(0x7CC8FF);
// Deeper mint and sky under white icons: the light palette tones are too close to white.
const Rgb kMintDeep = Hex(0x48D3B4);
const Rgb kSkyDeep = Hex(0x5AAFF5);
const Rgb kSkyLip = Hex(0x4C9EE6);
const Rgb kSun = Hex(0xFFD35C);
const Rgb kOrange = Hex(0xFF9A57);
const Rgb kOrangeLip = Hex(0xE2722E);
const Rgb kPlum = Hex(0x4A2D5E);
const Rgb kWhiteLip = Hex(0xE4D5EE);
const Rgb kWhiteShade = Hex(0xF7EFF8);

double Min(double a, double b) { return a < b ? a : b; }
// On signed distances Max is an intersection: the result is negative only where both inputs are.
// Max(a, -b) therefore cuts shape b out of shape a, which is how the glossy crescents are made.
double Max(double a, double b) { return a > b ? a : b; }

Distance RoundRect(Box b, double r) {
  // The box and radius are captured by value because the returned function outlives this call.
  // Painters store it in a style or reuse it for several layers.
  return [b, r](Vec2 p) { return UiShapes::RoundBox(p, b, r); };
}
Distance Disc(Vec2 c, double r) {
  return [c, r](Vec2 p) { return UiShapes::Circle(p, c, r); };
}
ColourAt Solid(Rgb c) {
  return [c](Vec2) { return c; };
}

// Top colour easing into `mid` at row flat0, `mid` down to row flat1, then toward
// `bottom`. Sliced pictures keep the flat rows inside their stretched middle band.
ColourAt Vertical(double y0, Rgb top, double flat0, Rgb mid, double flat1, double y1, Rgb bottom) {
  // The rows must satisfy y0 <= flat0 <= flat1 <= y1. For the pill button they are 5, 44, 52 and
  // 83: row 24.5 is halfway from top to mid, rows 44 to 52 are exactly mid, and row 83 has reached
  // bottom. Passing the same row for flat0 and flat1 removes the flat band and leaves a single
  // turning point.
  return [=](Vec2 p) {
    if (p.y < flat0) return Mix(top, mid, Smoothstep(y0, flat0, p.y));
    if (p.y > flat1) return Mix(mid, bottom, Smoothstep(flat1, y1, p.y));
    return mid;
  };
}

// Diagonal blend from the top-left to the bottom-right of `b`, a little lighter on top.
ColourAt Diagonal(Box b, Rgb from, Rgb to, double lighten) {
  // The blend follows the sum of the x and y offsets, so t is 0 at the top-left corner, 0.5 at the
  // centre and 1 at the bottom-right. The added white is strongest at the top edge and gone by the
  // middle row, leaving the lower half in pure blend colours.
  return [=](Vec2 p) {
    double t = Clamp01(((p.x - b.x0) + (p.y - b.y0)) / ((b.x1 - b.x0) + (b.y1 - b.y0)));
    Rgb c = Mix(from, to, t);
    return Mix(c, kWhite, lighten * (1 - Smoothstep(b.y0, b.Centre().y, p.y)));
  };
}

// Ring `width` px wide just inside the edge of `shape`.
double InnerRing(const Distance& shape, Vec2 p, double width) {
  // Adding `width` to the distance shrinks the shape by that much, and the ring is what lies in
  // the shape but not in the shrunken copy. With width 2.5, a point 1 px inside has d = -1 and d +
  // width = 1.5, so it is painted; at 5 px inside both distances are negative and the product is
  // 0.
  double d = shape(p);
  return UiShapes::Coverage(d) * (1 - UiShapes::Coverage(d + width));
}

// A jelly dome with a flat bottom at `baseY`, `height` tall and 2 * `halfWidth` wide.
double SlimeBlob(Vec2 p, double cx, double baseY, double halfWidth, double height) {
  // A round top over a squarer bottom: both halves are widest, and vertical, at the
  // same row, so they join without a crease.
  double waist = baseY - height * 0.36;
  // The upper radius is 0.64 of the height and the waist sits 0.36 above the base, so the top
  // lands exactly at baseY - height. For baseY 168 and height 100 the waist is at 132 and the top
  // at 68.
  double d = p.y < waist ? UiShapes::Ellipse(p, {cx, waist}, {halfWidth, height * 0.64})
                         : UiShapes::Superellipse(p, {cx, waist}, {halfWidth, height * 0.4});
  // The lower half alone would reach 0.04 of the height below the base, because its radius is 0.4
  // and not 0.36. Intersecting with the half-plane above baseY trims that off and makes the flat
  // bottom.
  return Max(d, p.y - baseY);
}

// ---- Buttons ---------------------------------------------------------------------

struct Candy {
  // The first three go to Vertical() as its top, flat middle and bottom tones. `gloss` is the
  // strength of the highlight at its upper end, so paler buttons can use a different value.
  Rgb top, mid, bottom, lip;
  double gloss;
};

// Paints the face for a button that is stretched to any width, so everything that varies along x
// must stay within the 44 px side borders. The table row of each pill button carries the same 44,
// and the two have to change together.
engine::Image PillButton(const Candy& c) {
  UiSurface s(160, 96);
  // The corners stay inside the 44 px border; rows 44..52 and columns 44..116 are flat.
  Box face{6, 5, 154, 83};
  // Radius 31 puts the ends of the curves at columns 37 and 123, and the lower corners start at
  // row 83 - 31 = 52, just where the flat rows end. A larger radius would bring the curve into the
  // stretched band.
  UiRaisedStyle st;
  st.face = RoundRect(face, 31);
  st.colour = Vertical(face.y0, c.top, 44, c.mid, 52, face.y1, c.bottom);
  st.lip = 5;
  st.lipColour = Solid(c.lip);
  st.top = face.y0;
  st.bottom = face.y1;
  // The highlight covers rows 9 to 39, so it ends above the flat rows and is not stretched with
  // them. Its vertical limits are passed on below so that the fade spans exactly this box.
  Box gloss{face.x0 + 12, face.y0 + 4, face.x1 - 12, face.y0 + 30};
  st.gloss = RoundRect(gloss, 13);
  st.glossY0 = gloss.y0;
  st.glossY1 = gloss.y1;
  st.glossTop = c.gloss;
  UiLayers::Raised(s, st);
  return s.ToImage();
}

// A round 96 px button with an icon centred on its face.
engine::Image RoundButton(bool pink, const Distance& icon) {
  // Icons arrive already placed in picture coordinates, so this centre must stay equal to
  // kRoundCentre, which the callers use. Moving one without the other leaves the icon off the
  // face.
  UiSurface s(96, 96);
  Vec2 c{48, 43};
  double r = 39;
  UiRaisedStyle st;
  st.face = Disc(c, r);
  st.top = c.y - r;
  st.bottom = c.y + r;
  st.lip = 4;
  if (pink) {
    st.colour = Vertical(st.top, kPinkLight, c.y, kPink, c.y, st.bottom, kPinkDeep);
    st.lipColour = Solid(kPinkLip);
    st.gloss = [c](Vec2 p) { return UiShapes::Ellipse(p, c + Vec2{0, -21}, {25, 12.5}); };
    st.glossY0 = c.y - 34;
    st.glossY1 = c.y - 8;
  } else {
    // The white variant stays pure white down to 10 px above the centre and then shades slightly
    // toward the bottom. It sets no gloss shape and turns the rim off, since a white highlight
    // would not show on a white face.
    st.colour = Vertical(st.top, kWhite, c.y - 10, kWhite, c.y - 10, st.bottom, kWhiteShade);
    st.lipColour = Solid(kWhiteLip);
    st.rim = 0;
  }
  UiLayers::Raised(s, st);
  if (pink)
    UiLayers::Icon(s, icon, kWhite, kPinkLip, 0.35);
  else
    UiLayers::Icon(s, icon, kPlum, kPlum, 0);
  return s.ToImage();
}

// A rounded-square 96 px badge with a white icon.
engine::Image Badge(Rgb from, Rgb to, Rgb lipFrom, Rgb lipTo, const Distance& icon) {
  UiSurface s(96, 96);
  // The centre of this box is (48, 44), the point where the callers place their icons. Keep them
  // in step when the face moves.
  Box face{9, 6, 87, 82};
  UiRaisedStyle st;
  st.face = RoundRect(face, 25);
  st.colour = Diagonal(face, from, to, 0.2);
  st.lip = 5;
  // The lip blends from left to right only, while the face blends along the diagonal. Along the
  // bottom edge, where the lip shows, the two gradients run in the same direction.
  st.lipColour = [=](Vec2 p) { return Mix(lipFrom, lipTo, Clamp01((p.x - face.x0) / (face.x1 - face.x0))); };
  st.top = face.y0;
  st.bottom = face.y1;
  Box gloss{face.x0 + 8, face.y0 + 4, face.x1 - 8, face.y0 + 30};
  st.gloss = RoundRect(gloss, 13);
  st.glossY0 = gloss.y0;
  st.glossY1 = gloss.y1;
  st.glossTop = 0.5;
  UiLayers::Raised(s, st);
  UiLayers::Icon(s, icon, kWhite, Mix(lipFrom, lipTo, 0.5), 0.4);
  return s.ToImage();
}

// A big 128 px disc with a white icon, for dialogs.
engine::Image BigIcon(Rgb from, Rgb to, Rgb lipFrom, Rgb lipTo, const Distance& icon) {
  // The icons are placed by the callers at (64, 58), the disc centre set here. The face box around
  // the disc exists for the gradients: Diagonal() and the lip both need the extent of the disc to
  // scale their blend.
  UiSurface s(128, 128);
  Vec2 c{64, 58};
  double r = 51;
  Box face{c.x - r, c.y - r, c.x + r, c.y + r};
  UiRaisedStyle st;
  st.face = Disc(c, r);
  st.colour = Diagonal(face, from, to, 0.22);
  st.lip = 6;
  st.lipColour = [=](Vec2 p) { return Mix(lipFrom, lipTo, Clamp01((p.x - face.x0) / (face.x1 - face.x0))); };
  st.shadowOffset = 4;
  st.shadowSoftness = 5;
  st.top = face.y0;
  st.bottom = face.y1;
  // The ellipse spans 15 px above and below row 30, so its fade limits are rows 15 and 45, written
  // as offsets from the disc centre. Change the offset or radius together with those limits.
  st.gloss = [c](Vec2 p) { return UiShapes::Ellipse(p, c + Vec2{0, -28}, {33, 15}); };
  st.glossY0 = c.y - 43;
  st.glossY1 = c.y - 13;
  st.glossTop = 0.5;
  UiLayers::Raised(s, st);
  // A faint inner ring makes the disc read as a button face.
  s.Draw([&](Vec2 p) { return InnerRing(Disc(c, r - 7), p, 2.5); },
         [](Vec2) { return UiInk{kWhite, 0.28}; });
  UiLayers::Icon(s, icon, kWhite, Mix(lipFrom, lipTo, 0.5), 0.4);
  return s.ToImage();
}

engine::Image BtnPink() { return PillButton({kPinkLight, kPink, Hex(0xF34CA8), kPinkLip, 0.5}); }
engine::Image BtnMint() { return PillButton({Hex(0xA3F1DE), kMint, Hex(0x5DD6BA), kMintLip, 0.55}); }
engine::Image BtnGrey() { return PillButton({Hex(0xF3EEF6), Hex(0xE6DEEB), Hex(0xDDD3E4), Hex(0xC6B8D0), 0.45}); }

// The face centre in RoundButton(). The half-pixel shifts that some icons add to it are optical
// corrections for shapes that are not symmetric.
const Vec2 kRoundCentre{48, 43};

engine::Image BtnBack() {
  return RoundButton(false, [](Vec2 p) { return UiShapes::IconBack(p, kRoundCentre + Vec2{-0.5, 0}, 1, 7); });
}
engine::Image BtnClose() {
  return RoundButton(false, [](Vec2 p) { return UiShapes::IconClose(p, kRoundCentre, 1, 7); });
}
engine::Image BtnShare() {
  return RoundButton(false, [](Vec2 p) { return UiShapes::IconShare(p, kRoundCentre, 1, 7); });
}
engine::Image BtnMore() {
  return RoundButton(true, [](Vec2 p) { return UiShapes::IconGrid(p, kRoundCentre, 1); });
}
engine::Image BtnRetry() {
  return RoundButton(false, [](Vec2 p) { return UiShapes::IconRetry(p, kRoundCentre + Vec2{-0.5, 0.5}, 1, 7); });
}

engine::Image IconAds() {
  return Badge(kPink, kOrange, kPinkLip, kOrangeLip,
               [](Vec2 p) { return UiShapes::IconPlay(p, Vec2{48, 44}, 1.05); });
}
engine::Image IconDownloadBadge() {
  return Badge(kMintDeep, kSkyDeep, kMintLip, kSkyLip, [](Vec2 p) { return UiShapes::IconDownload(p, Vec2{48, 44}, 1, 7.5); });
}
engine::Image IconVideo() {
  return BigIcon(kPink, kLilac, kPinkLip, kLilacDeep, [](Vec2 p) { return UiShapes::IconPlay(p, Vec2{64, 58}, 1.4); });
}
engine::Image IconDownloadBig() {
  return BigIcon(kMintDeep, kSkyDeep, kMintLip, kSkyLip,
                 [](Vec2 p) { return UiShapes::IconDownload(p, Vec2{64, 58}, 1.3, 7.5); });
}

engine::Image IconStar() {
  UiSurface s(64, 64);
  Vec2 c{32, 31};
  // Subtracting 3.5 from the distance grows the star by that much and rounds its points. The outer
  // radius becomes 24 + 3.5 = 27.5, which is why the top of the gradient is set to c.y - 27.5.
  Distance star = [c](Vec2 p) { return UiShapes::Star(p, c, 24, 0.5) - 3.5; };
  UiRaisedStyle st;
  st.face = star;
  st.top = c.y - 27.5;
  st.bottom = c.y + 22;
  st.colour = Vertical(st.top, Hex(0xFFE488), c.y - 4, kSun, c.y - 4, st.bottom, Hex(0xFFBE3A));
  st.lip = 3;
  st.lipColour = Solid(Hex(0xE5962A));
  st.shadowOffset = 2;
  st.shadowSoftness = 2.5;
  st.shadowSpread = -0.5;
  st.shadowAlpha = 0.28;
  st.rim = 0.5;
  // The highlight is the star shrunk by 4.5 px and cut off just below the centre row. It follows
  // the outline of the points while leaving the lower half plain.
  st.gloss = [star, c](Vec2 p) { return Max(star(p) + 4.5, p.y - (c.y + 1)); };
  st.glossY0 = st.top;
  st.glossY1 = c.y + 1;
  st.glossTop = 0.6;
  st.glossBottom = 0.12;
  UiLayers::Raised(s, st);
  return s.ToImage();
}

// ---- Cards, panels, bars -----------------------------------------------------------

engine::Image CellFrame() {
  UiSurface s(128, 160);
  // Corners of 22 px inside the [36, 44, 36, 36] border.
  Box face{6, 4, 122, 146};
  UiRaisedStyle st;
  // With radius 22 the curves end at columns 28 and 100 and at rows 26 and 124. That leaves 8 px
  // or more to the stretched middle on every side.
  st.face = RoundRect(face, 22);
  st.colour = Solid(kWhite);
  st.lip = 4;
  st.lipColour = Solid(Hex(0xEBDDF3));
  st.shadowOffset = 4;
  st.shadowSoftness = 6;
  st.shadowSpread = -1;
  st.shadowAlpha = 0.2;
  st.rim = 0;
  UiLayers::Raised(s, st);
  return s.ToImage();
}

engine::Image CellName() {
  UiSurface s(96, 48);
  Box pill{1, 5, 95, 43};
  // The radius is half of the pill's 38 px height, so the ends are full half circles that stop at
  // column 20, the width of the side border. The alpha of 0.62 lets whatever lies behind the name
  // show through.
  s.Fill(RoundRect(pill, 19), [&](Vec2 p) {
    Rgb c = Mix(Hex(0x6A4A80), kPlum, Smoothstep(pill.y0, pill.y1, p.y));
    return UiInk{c, 0.62};
  });
  return s.ToImage();
}

engine::Image Panel() {
  UiSurface s(128, 128);
  Box face{8, 6, 120, 114};
  Distance shape = RoundRect(face, 28);
  // The shadow is painted before the face, so only the part that reaches beyond the face stays
  // visible. The corners end 36 px from the left, inside the 44 px border.
  s.Shadow(shape, 0, 5, -2, 9, UiLayers::kShadow, 0.2);
  s.Fill(shape, kWhite);
  return s.ToImage();
}

engine::Image ProgressBg() {
  UiSurface s(64, 32);
  // Radius 15 plus the 1 px margin makes each round cap exactly as wide as the 16 px border. The
  // middle columns are straight and can be stretched without deforming the caps.
  Box track{1, 1, 63, 31};
  Distance shape = RoundRect(track, 15);
  s.Fill(shape, Hex(0xE8DEF3));
  // Inner shadow along the top edge: the track looks pressed in.
  s.Draw(
      [&](Vec2 p) {
        // Sampling the shape at p - (0, 3) moves it down by 3 px. Pixels inside the track but
        // outside the moved copy form a thin crescent along the upper edge, softened by 1.5 px.
        return UiShapes::Coverage(shape(p)) * (1 - UiShapes::Soft(shape(p - Vec2{0, 3}), 1.5));
      },
      [](Vec2) { return UiInk{Hex(0xCDBEE2), 0.9}; });
  return s.ToImage();
}

engine::Image ProgressFill() {
  UiSurface s(64, 32);
  // Two pixels smaller than the track on each side, so a rim of the track stays visible around the
  // bar. Caps of radius 13 end at column 16, again the border width.
  Box bar{3, 3, 61, 29};
  // Pink in the left cap, lilac in the right one, a straight ramp in between so that
  // the stretched middle keeps blending evenly.
  s.Fill(RoundRect(bar, 13), [&](Vec2 p) {
    // The ramp starts at column 16 and ends at column 48, exactly the stretched columns. Column 32
    // is an even mix. The clamp holds each cap at one colour, so the ramp meets the caps without a
    // jump however long the bar becomes.
    Rgb c = Mix(kPink, kLilac, Clamp01((p.x - 16) / 32));
    c = Mix(c, kWhite, 0.18 * (1 - Smoothstep(bar.y0, 16, p.y)));
    return UiInk{c, 1};
  });
  UiLayers::Gloss(s, RoundRect({9, 6, 55, 14}, 4), 6, 14, 0.45, 0.1);
  return s.ToImage();
}

engine::Image SliderHandle() {
  UiSurface s(64, 64);
  Vec2 c{32, 29};
  double r = 24;
  UiRaisedStyle st;
  st.face = Disc(c, r);
  st.top = c.y - r;
  st.bottom = c.y + r;
  st.colour = Vertical(st.top, kWhite, c.y - 6, kWhite, c.y - 6, st.bottom, kWhiteShade);
  st.lip = 3;
  st.lipColour = Solid(kWhiteLip);
  st.shadowOffset = 2.5;
  st.shadowSoftness = 4;
  st.shadowAlpha = 0.3;
  st.rim = 0;
  UiLayers::Raised(s, st);
  // The pink dot shares the centre of the disc, so it stays concentric when the handle is moved.
  // Its gradient spans just its own 14 px.
  s.Fill(Disc(c, 7), [&](Vec2 p) { return UiInk{Mix(kPinkLight, kPink, Smoothstep(c.y - 7, c.y + 7, p.y)), 1}; });
  return s.ToImage();
}

engine::Image TabIndicator() {
  UiSurface s(96, 16);
  Box pill{2, 2, 94, 14};
  s.Fill(RoundRect(pill, 6), [&](Vec2 p) { return UiInk{Mix(kPinkLight, kPink, Smoothstep(pill.y0, 9, p.y)), 1}; });
  return s.ToImage();
}

engine::Image White() {
  UiSurface s(8, 8);
  // Coverage is 1 at every pixel instead of coming from a shape, so there is no softened edge. The
  // picture stays fully opaque up to its border and can be stretched into any rectangle.
  s.Draw([](Vec2) { return 1.0; }, [](Vec2) { return UiInk{kWhite, 1}; });
  return s.ToImage();
}

engine::Image ShadowBlob() {
  UiSurface s(64, 64);
  // Full strength from 14 px inside the edge: the 28 px border's middle band is flat.
  Distance shape = RoundRect({14, 14, 50, 50}, 10);
  s.Draw([&](Vec2 p) { return UiShapes::Soft(shape(p), 14); },
         [](Vec2) { return UiInk{Hex(0x2C1A3A), 0.5}; });
  return s.ToImage();
}

// ---- Pictures -------------------------------------------------------------------------

engine::Image Placeholder() {
  UiSurface s(256, 256);
  Box card{6, 6, 250, 250};
  s.Fill(RoundRect(card, 44), [&](Vec2 p) {
    return UiInk{Mix(Hex(0xF5EAF1), Hex(0xEADCE6), Smoothstep(card.y0, card.y1, p.y)), 1};
  });
  s.Fill([](Vec2 p) { return SlimeBlob(p, 128, 168, 70, 100); }, kWhite, 0.5);
  const double alphas[3] = {0.95, 0.7, 0.45};
  // Three dots 28 px apart at columns 100, 128 and 156, centred under the blob at column 128. They
  // fade from left to right like a loading indicator.
  for (int i = 0; i < 3; ++i) s.Fill(Disc({100.0 + 28 * i, 202}, 8.5), Hex(0xD9C6D4), alphas[i]);
  return s.ToImage();
}

engine::Image EmojiFailed() {
  UiSurface s(256, 256);
  Box card{6, 6, 250, 250};
  Distance cardShape = RoundRect(card, 44);
  s.Fill(cardShape, [&](Vec2 p) {
    return UiInk{Mix(Hex(0xFDF7FA), Hex(0xF7EBF3), Smoothstep(card.y0, card.y1, p.y)), 1};
  });
  s.Draw([&](Vec2 p) { return InnerRing(cardShape, p, 2.5); }, [](Vec2) { return UiInk{Hex(0xEBDAE6), 1}; });

  const double cx = 128, base = 196, halfWidth = 80, height = 122;
  // The contact shadow goes on before the blob, which then covers its upper part. The ellipse is
  // narrower than the blob's 80 px half width, so the shadow does not stick out far at the sides.
  s.Draw([&](Vec2 p) { return UiShapes::Soft(UiShapes::Ellipse(p, {cx, base}, {74, 9}), 5); },
         [](Vec2) { return UiInk{UiLayers::kShadow, 0.16}; });
  Distance blob = [=](Vec2 p) { return SlimeBlob(p, cx, base, halfWidth, height); };
  double top = base - height;
  s.Fill(blob, [&](Vec2 p) {
    return UiInk{Vertical(top, Hex(0xDCCFFF), top + 50, kLilac, top + 50, base, Hex(0xA285F4))(p), 1};
  });
  // The ring follows the whole outline, and the second factor fades it in over the last 40 rows.
  // Only the underside gets the darker edge.
  s.Draw([&](Vec2 p) { return InnerRing(blob, p, 3) * Smoothstep(base - 40, base, p.y); },
         [](Vec2) { return UiInk{Hex(0x8E6EE8), 0.45}; });
  UiLayers::Gloss(s, [&](Vec2 p) { return UiShapes::Ellipse(p, {cx - 32, top + 26}, {22, 11}); }, top + 15,
                  top + 37, 0.7, 0.25);
  s.Fill(Disc({cx + 30, top + 20}, 5), kWhite, 0.75);

  // Sad face: drooping brows, a frown and a tear.
  for (int side = -1; side <= 1; side += 2) {
    // `side` is -1 for the left eye and 1 for the right. Offsets multiplied by it are mirrored
    // about the centre line, while the glints use a fixed offset so that the light comes from the
    // same direction in both eyes.
    Vec2 eye{cx + side * 24, 150};
    s.Fill([eye](Vec2 p) { return UiShapes::Ellipse(p, eye, {7.5, 9.5}); }, kPlum);
    s.Fill(Disc(eye + Vec2{2, -3.5}, 2.6), kWhite);
    // The inner end is 19 px above the eye centre and the outer end only 14 px, so each brow
    // slopes down toward the outside. Swapping the two heights would make the face look angry.
    Vec2 inner = eye + Vec2{-side * 5.0, -19}, outer = eye + Vec2{side * 8.0, -14};
    s.Fill([=](Vec2 p) { return UiShapes::Segment(p, inner, outer) - 2.2; }, kPlum);
  }
  // The range from 0.62 to 0.88 of a turn is centred on 0.75, the top of the circle because y
  // grows downward. The mouth therefore arches up into a frown. Subtracting 2.4 turns the thin arc
  // into a stroke 4.8 px thick.
  s.Fill([&](Vec2 p) { return UiShapes::Arc(p, {cx, 186}, 13, 0.62, 0.88) - 2.4; }, kPlum);
  Distance tear = [&](Vec2 p) {
    Vec2 c{cx + 36, 170};
    // The drop is a circle joined to a triangle whose tip is 13 px above the circle's centre. The
    // smooth union rounds the joint, where a plain minimum would leave a crease.
    double drop = UiShapes::SmoothUnion(UiShapes::Circle(p, c, 5.5),
                                        UiShapes::Triangle(p, c + Vec2{-4.6, -3}, c + Vec2{0, -13}, c + Vec2{4.6, -3}),
                                        2);
    return drop;
  };
  s.Fill(tear, kSky);
  s.Fill(Disc({cx + 34.5, 170}, 1.7), kWhite, 0.9);
  return s.ToImage();
}

// Floating soap bubbles: a faint body, a bright rim and a glint.
void Bubbles(UiSurface& s, Pcg32& rng, int count, double rMin, double rMax, Box area, double strength) {
  for (int i = 0; i < count; ++i) {
    // Every bubble takes four draws in a fixed order: x, y, size and strength. Adding, removing or
    // reordering a draw changes this bubble and everything painted later from the same generator.
    double x = rng.Range(area.x0, area.x1);
    double y = rng.Range(area.y0, area.y1);
    double k = rng.NextDouble();
    // Squaring k favours small bubbles. With radii from 10 to 58, k = 0.5 gives 10 + 48 * 0.25 =
    // 22, so half of the bubbles are smaller than 22, where a linear choice would put the middle
    // at 34.
    double r = rMin + (rMax - rMin) * k * k;
    double a = strength * rng.Range(0.7, 1.0);
    Vec2 c{x, y};
    // Limits each layer to the bubble's surroundings, with 2 px to spare for the softened edge.
    // Without the box every bubble would be evaluated over the whole picture.
    Box reach{x - r - 2, y - r - 2, x + r + 2, y + r + 2};
    Distance body = Disc(c, r);
    s.Fill(body, kWhite, 0.13 * a, reach);
    s.Draw([&](Vec2 p) { return InnerRing(body, p, 1.8); },
           [&](Vec2 p) {
             // Brighter where the light comes in (upper left) and leaves (lower right).
             double side = std::fabs((p.x - x) + (p.y - y)) / (1.4143 * r);
             // `side` is about 1 where the rim meets the light's diagonal and 0 a quarter turn
             // away, so the rim's alpha varies between 0.35 and 0.75 of `a`.
             return UiInk{kWhite, a * (0.35 + 0.4 * side)};
           },
           reach);
    s.Fill([&](Vec2 p) { return UiShapes::Ellipse(p, c + Vec2{-r * 0.4, -r * 0.42}, {r * 0.22, r * 0.13}); },
           kWhite, 0.7 * a, reach);
  }
}

// Large soft colour glows behind everything.
void Glows(UiSurface& s, Pcg32& rng, int count, const Rgb* colours, int colourCount, double strength) {
  for (int i = 0; i < count; ++i) {
    double x = rng.Range(0, s.width());
    double y = rng.Range(0, s.height());
    double r = rng.Range(140, 280);
    // `colours` must hold at least `colourCount` entries, and the count must be above 0 for there
    // to be an index to draw. Repeating a colour in the array makes it more frequent.
    Rgb col = colours[rng.Below(uint32_t(colourCount))];
    double a = strength * rng.Range(0.6, 1.0);
    Vec2 c{x, y};
    // The core radius of 0.35 r and the fade of 0.65 r add up to r, so the glow has vanished at
    // the edge of the box given below. For r = 200 that is a 70 px core and a 130 px fade. A wider
    // fade would need a wider box, or its edge would show as a straight line.
    s.Draw([&](Vec2 p) { return UiShapes::Soft(UiShapes::Circle(p, c, r * 0.35), r * 0.65); },
           [&](Vec2) { return UiInk{col, a}; }, Box{x - r - 1, y - r - 1, x + r + 1, y + r + 1});
  }
}

void Gradient(UiSurface& s, Rgb top, Rgb mid, Rgb bottom) {
  double h = s.height();
  s.Draw([](Vec2) { return 1.0; },
         [&](Vec2 p) {
           // Both halves give `mid` at t = 0.5, so they meet without a step. On a 1334 px
           // background that is row 667.
           double t = p.y / h;
           Rgb c = t < 0.5 ? Mix(top, mid, t * 2) : Mix(mid, bottom, (t - 0.5) * 2);
           return UiInk{c, 1};
         });
}

// The word "slimetoy": candy letters from pink to lilac with a white outline, a soft
// plum drop, a glossy upper edge and a sun-yellow dot on the i. `origin` is the left
// end of the baseline.
void PaintWord(UiSurface& s, const UiLettering& word, Vec2 origin) {
  // Recovers the lettering's scale, in pixels per x-height, from its stroke width. All the offsets
  // below are multiples of it, so the outline, drop and highlights keep their proportions at any
  // size.
  double unit = word.halfStroke() / introgen::RoundFont::kHalfStroke;
  double outline = 0.1 * unit;
  // Converts from picture to lettering coordinates by moving the baseline origin to zero. `d` and
  // `ring` hold references to locals, so they must not be kept beyond this call.
  Distance d = [&](Vec2 p) { return word.Distance(p - origin); };
  Distance ring = [&](Vec2 p) { return d(p) - outline; };
  // Shadow, white outline and coloured letters are painted in that order. The ring includes the
  // letters' interior as well, so filling it after them would cover them in white.
  s.Shadow(ring, 0, 0.085 * unit, 0, 0.04 * unit, UiLayers::kShadow, 0.4);
  s.Fill(ring, kWhite);
  s.Fill(d, [&](Vec2 p) {
    bool accent = false;
    word.Distance(p - origin, nullptr, &accent);
    double up = (origin.y - p.y) / unit;  // x-heights above the baseline
    Rgb base = accent ? kSun : Mix(kPink, kLilac, Clamp01((p.x - origin.x) / word.width()));
    // Lightening starts 0.3 x-heights above the baseline and grows to 30% white at 1.3. The next
    // line darkens from the other end and has faded out at 0.55. With the baseline at row 968 and
    // a unit of 64, row 904 is `up` = 1.
    Rgb c = Mix(base, kWhite, 0.3 * Smoothstep(0.3, 1.3, up));
    c = Mix(c, Mix(base, kPlum, 0.3), 0.45 * (1 - Smoothstep(-0.3, 0.55, up)));
    return UiInk{c, 1};
  });
  // Darker lower edge and a bright crescent on the upper edge of every stroke.
  double drop = 0.07 * unit, inset = 0.035 * unit;
  // Sampling at p + (0, drop) moves the letters up by `drop`. What lies in a stroke but outside
  // the raised copy is its lower edge, and only that strip is tinted.
  s.Draw([&](Vec2 p) { return UiShapes::Coverage(d(p)) * (1 - UiShapes::Soft(d(p + Vec2{0, drop}), 1)); },
         [&](Vec2 p) {
           bool accent = false;
           word.Distance(p - origin, nullptr, &accent);
           Rgb base = accent ? Hex(0xF0A030) : Mix(kPinkDeep, kLilacDeep, Clamp01((p.x - origin.x) / word.width()));
           return UiInk{base, 0.45};
         });
  s.Draw(
      [&](Vec2 p) {
        // The same method with the copy moved down, which leaves the upper edges. Adding `inset`
        // to both distances shrinks them first, so the highlight runs slightly inside the stroke
        // and not along its border.
        return UiShapes::Coverage(d(p) + inset) * (1 - UiShapes::Soft(d(p - Vec2{0, drop}) + inset, 1.2));
      },
      [&](Vec2 p) {
        // Only the upper edges catch the light, not the insides of bowls near the baseline.
        double up = (origin.y - p.y) / unit;
        return UiInk{kWhite, 0.6 * Smoothstep(0.35, 0.8, up)};
      });
}

engine::Image Logo() {
  const int w = 560, h = 180;
  UiSurface s(w, h);
  const double gap = 0.12, margin = 3;
  // A trial lettering at unit 1 measures the word. Its dimensions scale with the unit, so dividing
  // the available pixels by them gives the largest unit that fits each direction, and the smaller
  // one fits both.
  UiLettering probe("slimetoy", 1, gap);
  // PaintWord's outline (0.1 units) on every side and its drop (0.085 + 0.04) below.
  double fitW = (w - 2 * margin) / (probe.width() + 0.2);
  double fitH = (h - 2 * margin) / (probe.ascent() + probe.descent() + 0.2 + 0.125);
  double unit = Min(fitW, fitH);
  UiLettering word("slimetoy", unit, gap);
  double extent = word.ascent() + word.descent() + (0.2 + 0.125) * unit;
  // Centres the whole painted extent, outline and drop included, and not just the letters. `top`
  // is the upper limit of the letters, one outline width below that extent, and adding the ascent
  // gives the baseline.
  double top = (h - extent) / 2 + 0.1 * unit;
  Vec2 origin{(w - word.width()) / 2, top + word.ascent()};
  PaintWord(s, word, origin);
  return s.ToImage();
}

engine::Image BgHome() {
  UiSurface s(750, 1334);
  Gradient(s, Hex(0xFBEEF4), Hex(0xF6E6EE), Hex(0xE9DDFA));
  // One generator feeds the glows and then the bubbles. Changing the number of glows therefore
  // also moves every bubble.
  Pcg32 rng(0xB0BB1E5, 3);
  const Rgb glows[3] = {Hex(0xFFD0E8), Hex(0xDCCBFF), kWhite};
  Glows(s, rng, 7, glows, 3, 0.35);
  // The area extends 20 px past the picture on each side, so some bubbles are cut by the edge and
  // the scatter does not stop short of it.
  Bubbles(s, rng, 24, 10, 58, {-20, -20, 770, 1354}, 1);
  return s.ToImage(0x51AE70);
}

engine::Image BgLaunch() {
  UiSurface s(750, 1334);
  Gradient(s, Hex(0xFFE3F1), Hex(0xF9D6EC), Hex(0xD9C8FF));
  Pcg32 rng(0x1A0C4, 5);
  const Rgb glows[3] = {Hex(0xFFC4E4), Hex(0xD2BFFF), kWhite};
  Glows(s, rng, 6, glows, 3, 0.4);
  Bubbles(s, rng, 14, 10, 46, {-20, -20, 770, 1354}, 0.9);

  // The slime: a glossy candy dome with a face.
  const double cx = 375, base = 760, halfWidth = 240, height = 370;
  // With base 760 and height 370 the top is row 390. Eyes, cheeks, mouth and glints are placed
  // relative to `top` or `base`, so the character moves as a whole, but the boxes written as plain
  // numbers have to be moved by hand.
  const double top = base - height;
  s.Draw([&](Vec2 p) { return UiShapes::Soft(UiShapes::Ellipse(p, {cx, base + 2}, {230, 26}), 16); },
         [](Vec2) { return UiInk{UiLayers::kShadow, 0.22}; }, Box{100, 690, 650, 820});
  Distance blob = [=](Vec2 p) { return SlimeBlob(p, cx, base, halfWidth, height); };
  Box blobArea{cx - halfWidth - 4, top - 4, cx + halfWidth + 4, base + 4};
  s.Fill(blob,
         [&](Vec2 p) {
           Rgb c = Vertical(top, Hex(0xFFA2D6), top + 150, Hex(0xFF6EBF), top + 150, base, Hex(0xEC4AA6))(p);
           // A lighter heart of the jelly.
           double glow = UiShapes::Soft(UiShapes::Ellipse(p, {cx - 20, top + 170}, {150, 110}), 90);
           return UiInk{Mix(c, Hex(0xFFC2E4), 0.45 * glow), 1};
         },
         blobArea);
  // Light bouncing back from the ground along the lower edge.
  s.Draw([&](Vec2 p) { return UiShapes::Coverage(blob(p)) * Smoothstep(-18, -2, blob(p)); },
         [&](Vec2 p) { return UiInk{Hex(0xC9A8FF), 0.6 * Smoothstep(base - 150, base - 20, p.y)}; }, blobArea);
  // Glossy crescent along the top and two glints.
  s.Draw(
      [&](Vec2 p) {
        double inner = blob(p) + 16;
        // The second copy of the shrunken blob is moved 18 px right and 34 px down. Subtracting it
        // from the first leaves a crescent at the upper left, which then fades out between columns
        // 335 and 545.
        double shifted = blob(p - Vec2{18, 34}) + 16;
        return UiShapes::Coverage(Max(inner, -shifted)) * (1 - Smoothstep(cx - 40, cx + 170, p.x));
      },
      [&](Vec2 p) { return UiInk{kWhite, 0.7 * (1 - Smoothstep(top + 20, top + 200, p.y))}; }, blobArea);
  s.Fill(Disc({cx + 118, top + 64}, 15), kWhite, 0.9);
  s.Fill(Disc({cx + 146, top + 90}, 6.5), kWhite, 0.8);
  for (int side = -1; side <= 1; side += 2) {
    Vec2 eye{cx + side * 58, top + 220};
    s.Fill([eye](Vec2 p) { return UiShapes::Ellipse(p, eye, {17, 22}); }, kPlum);
    s.Fill(Disc(eye + Vec2{5, -8}, 6), kWhite);
    s.Fill(Disc(eye + Vec2{-5, 8}, 2.6), kWhite, 0.8);
    // The cheek sits 32 px outward from the eye and 44 px below it. The box clips it to the blob's
    // area, which it stays well within.
    s.Draw([&](Vec2 p) { return UiShapes::Soft(UiShapes::Ellipse(p, eye + Vec2{side * 32.0, 44}, {24, 13}), 6); },
           [](Vec2) { return UiInk{kPinkDeep, 0.35}; }, blobArea);
  }
  s.Fill([&](Vec2 p) { return UiShapes::Arc(p, {cx, top + 240}, 26, 0.08, 0.42) - 4.5; }, kPlum);

  const Vec2 sparkles[4] = {{150, 380}, {610, 330}, {640, 640}, {112, 700}};
  const double sizes[4] = {18, 24, 14, 12};
  for (int i = 0; i < 4; ++i)
    s.Fill([&](Vec2 p) { return UiShapes::Sparkle(p, sparkles[i], sizes[i]); }, kWhite, 0.85,
           Box{sparkles[i].x - 30, sparkles[i].y - 30, sparkles[i].x + 30, sparkles[i].y + 30});

  UiLettering word("slimetoy", 64, 0.12);
  // Centred on the slime's axis. The baseline at row 968 is a fixed row, 208 px below the base of
  // the dome, and does not follow it.
  Vec2 origin{cx - word.width() / 2, 968};
  PaintWord(s, word, origin);
  return s.ToImage(0x1A0C45);
}

// The sandbox networks' test creative: a mint jelly on a sky card with a play badge.
engine::Image AdCreative() {
  const int w = 560, h = 336;
  UiSurface s(w, h);
  Box card{0, 0, double(w), double(h)};
  Distance cardShape = RoundRect(card, 36);
  s.Fill(cardShape, [&](Vec2 p) {
    double t = Smoothstep(card.y0, card.y1, p.y);
    return UiInk{Mix(Hex(0xBFE9FF), Hex(0xD9CCFF), t), 1};
  });
  Pcg32 rng(0xAD5A7D, 9);
  Bubbles(s, rng, 12, 8, 30, {10, 10, double(w) - 10, double(h) - 10}, 0.9);

  // The jelly is left of the middle and its right edge ends at column 400, exactly where the 52 px
  // badge around column 452 begins. Widening either one makes them overlap.
  const double cx = 250, base = 282, halfWidth = 150, height = 200;
  const double top = base - height;
  s.Draw(
      [&](Vec2 p) {
        return UiShapes::Soft(UiShapes::Ellipse(p, {cx, base + 2}, {140, 14}), 10);
      },
      [](Vec2) {
        return UiInk{UiLayers::kShadow, 0.2};
      },
      Box{80, 250, 420, 320});
  Distance blob = [=](Vec2 p) { return SlimeBlob(p, cx, base, halfWidth, height); };
  Box blobArea{cx - halfWidth - 4, top - 4, cx + halfWidth + 4, base + 4};
  s.Fill(
      blob,
      [&](Vec2 p) {
        return UiInk{Vertical(top, Hex(0xB4F7E6), top + 80, kMint, top + 80, base, Hex(0x3FC7A8))(p), 1};
      },
      blobArea);
  s.Draw(
      [&](Vec2 p) {
        double inner = blob(p) + 10;
        double shifted = blob(p - Vec2{12, 22}) + 10;
        return UiShapes::Coverage(Max(inner, -shifted)) * (1 - Smoothstep(cx - 30, cx + 110, p.x));
      },
      [&](Vec2 p) {
        return UiInk{kWhite, 0.7 * (1 - Smoothstep(top + 10, top + 110, p.y))};
      },
      blobArea);
  s.Fill(Disc({cx + 72, top + 40}, 9), kWhite, 0.9);
  for (int side = -1; side <= 1; side += 2) {
    Vec2 eye{cx + side * 36, top + 122};
    s.Fill([eye](Vec2 p) { return UiShapes::Ellipse(p, eye, {10, 13}); }, kPlum);
    s.Fill(Disc(eye + Vec2{3, -5}, 3.6), kWhite);
  }
  s.Fill([&](Vec2 p) { return UiShapes::Arc(p, {cx, top + 134}, 15, 0.08, 0.42) - 3; }, kPlum);

  // The play badge.
  Vec2 badge{452, 228};
  s.Shadow(Disc(badge, 52), 0, 6, 0, 10, UiLayers::kShadow, 0.25);
  // The gradient limits 176 and 280 are the badge's top and bottom rows, 228 - 52 and 228 + 52,
  // written out as numbers. Adjust them when the badge moves.
  s.Fill(Disc(badge, 52), [&](Vec2 p) { return UiInk{Mix(kPinkLight, kPinkDeep, Smoothstep(176, 280, p.y)), 1}; });
  s.Fill([&](Vec2 p) { return UiShapes::IconPlay(p, badge + Vec2{2, -2}, 1.2); }, kWhite);
  const Vec2 sparkles[3] = {{86, 70}, {468, 64}, {390, 120}};
  const double sizes[3] = {14, 18, 10};
  for (int i = 0; i < 3; ++i)
    s.Fill([&](Vec2 p) { return UiShapes::Sparkle(p, sparkles[i], sizes[i]); }, kWhite, 0.9,
           Box{sparkles[i].x - 24, sparkles[i].y - 24, sparkles[i].x + 24, sparkles[i].y + 24});
  return s.ToImage(0xAD5A7D);
}

// `paint` takes no arguments, so everything a picture needs is fixed inside its painter. The four
// border numbers are given in pixels, and zeros mark a picture that is not sliced.
struct Entry {
  UiArt::Sprite sprite;
  engine::Image (*paint)();
};

// Built on first use and unchanged afterwards. It holds only descriptions and function pointers,
// so reading it paints nothing. The sizes repeat those in the painters, and AddAll() fails when
// they disagree; the borders are not checked and must be kept in line by hand.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {{"placeholder", 256, 256, {0, 0, 0, 0}}, Placeholder},
      {{"img_emojifailed", 256, 256, {0, 0, 0, 0}}, EmojiFailed},
      {{"iconAds", 96, 96, {0, 0, 0, 0}}, IconAds},
      {{"icondownload", 96, 96, {0, 0, 0, 0}}, IconDownloadBadge},
      {{"bg_home", 750, 1334, {0, 0, 0, 0}}, BgHome},
      {{"bg_launch", 750, 1334, {0, 0, 0, 0}}, BgLaunch},
      {{"logo", 560, 180, {0, 0, 0, 0}}, Logo},
      {{"cell_frame", 128, 160, {36, 44, 36, 36}}, CellFrame},
      {{"cell_name", 96, 48, {20, 20, 20, 20}}, CellName},
      {{"panel", 128, 128, {44, 44, 44, 44}}, Panel},
      {{"btn_pink", 160, 96, {44, 44, 44, 44}}, BtnPink},
      {{"btn_mint", 160, 96, {44, 44, 44, 44}}, BtnMint},
      {{"btn_grey", 160, 96, {44, 44, 44, 44}}, BtnGrey},
      {{"btn_back", 96, 96, {0, 0, 0, 0}}, BtnBack},
      {{"btn_close", 96, 96, {0, 0, 0, 0}}, BtnClose},
      {{"btn_share", 96, 96, {0, 0, 0, 0}}, BtnShare},
      {{"btn_more", 96, 96, {0, 0, 0, 0}}, BtnMore},
      {{"btn_retry", 96, 96, {0, 0, 0, 0}}, BtnRetry},
      {{"progress_bg", 64, 32, {16, 16, 16, 16}}, ProgressBg},
      {{"progress_fill", 64, 32, {16, 16, 16, 16}}, ProgressFill},
      {{"slider_handle", 64, 64, {0, 0, 0, 0}}, SliderHandle},
      {{"tab_indicator", 96, 16, {8, 8, 8, 8}}, TabIndicator},
      {{"icon_video", 128, 128, {0, 0, 0, 0}}, IconVideo},
      {{"icon_download", 128, 128, {0, 0, 0, 0}}, IconDownloadBig},
      {{"icon_star", 64, 64, {0, 0, 0, 0}}, IconStar},
      {{"white", 8, 8, {2, 2, 2, 2}}, White},
      {{"shadow", 64, 64, {28, 28, 28, 28}}, ShadowBlob},
      {{"ad_creative", 560, 336, {0, 0, 0, 0}}, AdCreative},
  };
  return entries;
}

}  // namespace

// Copies the descriptions out once, in table order, and returns the same vector on every call. The
// painters stay private to this file.
const std::vector<UiArt::Sprite>& UiArt::Sprites() {
  static const std::vector<Sprite> sprites = [] {
    std::vector<Sprite> out;
    for (const Entry& e : Entries()) out.push_back(e.sprite);
    return out;
  }();
  return sprites;
}

// Paints afresh on each call and keeps no copy. The name must match exactly, and an unknown name
// gives a default-constructed image, with nothing logged.
engine::Image UiArt::Paint(const std::string& name) {
  for (const Entry& e : Entries())
    if (e.sprite.name == name) return e.paint();
  return {};
}

bool UiArt::AddAll(OutputSet& out) {
  for (const Entry& e : Entries()) {
    engine::Image img = e.paint();
    // Catches a table row whose size no longer matches its painter. Users of Sprites() rely on
    // these numbers without painting the picture, so a mismatch has to stop the run.
    if (img.width != e.sprite.width || img.height != e.sprite.height) {
      engine::Log::Error("assetgen: UI picture " + e.sprite.name + " has the wrong size");
      return false;
    }
    std::string png, error;
    // Stops at the first failure, and pictures added before it remain in `out`. A false result
    // therefore means that the set is incomplete, not that it is empty.
    if (!engine::EncodePng(img, png, &error)) {
      engine::Log::Error("assetgen: UI picture " + e.sprite.name + ": " + error);
      return false;
    }
    out.Add("UI/" + e.sprite.name + ".png", std::move(png));
  }
  return true;
}
