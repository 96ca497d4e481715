/*
 * Turns a LookParams into a square RGBA texture whose pixels are fixed by its seed, palette and
 * amounts. Paint makes one canvas, hands it to the painter for the look's kind and converts the
 * result. A painter first fills the canvas with a base colour per pixel, mixed from noise fields
 * derived from the seed; some kinds then stamp flakes, sparkles, bubbles or seeds on top, placed
 * by a random generator. Within a painter that generator is one running sequence, so adding or
 * removing a draw moves whatever is stamped after it.
 */
#include "tools/assetgen/SlimeLooks.h"

#include <cmath>

#include "tools/assetgen/Pcg32.h"
#include "tools/assetgen/TileNoise.h"

using shade::Clamp01;
using shade::Mix;
using shade::Rgb;
using shade::Smoothstep;

namespace {

const Rgb kWhite{1, 1, 1};

// Piecewise-linear blend through `n` evenly spaced colour stops.
Rgb Ramp(const Rgb* stops, int n, double t) {
  // Scales t to stop units: with four stops, t = 0.5 becomes 1.5, which is stop 1 mixed halfway to
  // stop 2.
  t = Clamp01(t) * (n - 1);
  int i = int(std::floor(t));
  // At t = 1 the index is n - 1, and reading stops[i + 1] would run past the array.
  if (i >= n - 1) return stops[n - 1];
  return Mix(stops[i], stops[i + 1], t - i);
}

// |sin(pi t)|: 0 on integer t. Contour lines of a field are where this is small.
double Contour(double t) { return std::fabs(shade::SinTurns(t * 0.5)); }

// Fine fibrous grain in about [-1, 1].
double Grain(const TileNoise& n, double u, double v) {
  return n.Gradient(u, v, 64) * 0.6 + n.Derived(9).Gradient(u, v, 128) * 0.4;
}

// Small coloured flakes scattered over the canvas. Bigger ones are rarer.
// (Random draws are made one per statement throughout: the order in which function
// arguments are evaluated differs between compilers, and so would the pictures.)
void Specks(Canvas& c, Pcg32& rng, int count, const Rgb* colours, int colourCount, double rMin, double rMax,
            double strength) {
  for (int i = 0; i < count; ++i) {
    // Declarators in one statement are evaluated left to right, so x is drawn before y on every
    // compiler.
    double x = rng.Range(0, c.size()), y = rng.Range(0, c.size());
    double k = rng.NextDouble();
    // Cubing k crowds the radii toward rMin: from 0.45 to 1.5, k = 0.5 gives about 0.58 instead of
    // the midpoint 0.98. The glint below needs k above about 0.77, so a little under a quarter of
    // the flakes get one.
    double r = rMin + (rMax - rMin) * k * k * k;
    Rgb col = colours[rng.Below(uint32_t(colourCount))];
    double s = strength * rng.Range(0.55, 1.0);
    c.Dot(x, y, r, 0.8, col, s, 1);
    // A white glint in the larger flakes reads as a facet catching the light.
    if (r > rMin + (rMax - rMin) * 0.45) c.Dot(x - r * 0.25, y - r * 0.25, r * 0.3, 0.6, kWhite, s * 0.8, 1);
  }
}

void Sparkles(Canvas& c, Pcg32& rng, int count, Rgb colour, double raysMin, double raysMax, double strength) {
  for (int i = 0; i < count; ++i) {
    double x = rng.Range(0, c.size()), y = rng.Range(0, c.size());
    double rays = rng.Range(raysMin, raysMax);
    c.Sparkle(x, y, rays, colour, strength * rng.Range(0.6, 1.0));
  }
}

// A gas bubble in jelly: clearer inside, a bright thin rim and a glint up-left.
void Bubble(Canvas& c, double cx, double cy, double r, Rgb rim) {
  // The margin of 2 leaves room for the rim, which reaches slightly past r, and for flooring the
  // centre. Near a border the box extends outside the canvas; nothing is clipped here, and the
  // coordinates go to the canvas calls as they are.
  int reach = int(std::ceil(r + 2));
  int x0 = int(std::floor(cx)) - reach, x1 = int(std::floor(cx)) + reach;
  int y0 = int(std::floor(cy)) - reach, y1 = int(std::floor(cy)) + reach;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double d = std::sqrt(dx * dx + dy * dy);
      double inside = 1 - Smoothstep(r - 1, r, d);
      if (inside > 0) {
        // Lighter and a little clearer toward the middle.
        double alpha = c.Alpha(x, y) * 0.8;
        // Colour and alpha are read back from the canvas, so where bubbles overlap, the later one
        // lightens and clears the result of the earlier one once more.
        c.Blend(x, y, Mix(c.Color(x, y), kWhite, 0.22), inside * 0.8, alpha);
      }
      double ring = (d - r + 0.4) / 1.1;
      double rimT = shade::Bump(ring * ring);
      // The rim is brighter on the lower right, where light leaves the bubble.
      double side = Clamp01(0.55 + 0.45 * (dx + dy) / (1.4142 * (d > 0.01 ? d : 0.01)));
      // The fraction in side is the cosine of the angle to the lower-right diagonal, so side runs
      // from 0.1 to 1 and the rim weight from about 0.5 to 0.9. The floor of 0.01 on d prevents a
      // division by zero at the exact centre.
      c.Blend(x, y, rim, rimT * (0.45 + 0.45 * side), 0.92);
    }
  c.Dot(cx - r * 0.38, cy - r * 0.38, r * 0.22, r * 0.12 + 0.6, kWhite, 0.9, 0.97);
}

}  // namespace

engine::Image SlimeLooks::Paint(const LookParams& look) {
  Canvas canvas(kSize);
  // A new LookKind needs a case here; without one the canvas goes to ToImage unpainted.
  switch (look.kind) {
    case LookKind::Cloud: PaintCloud(canvas, look); break;
    case LookKind::Marble: PaintMarble(canvas, look); break;
    case LookKind::Glitter: PaintGlitter(canvas, look); break;
    case LookKind::Pastel: PaintPastel(canvas, look); break;
    case LookKind::Neon: PaintNeon(canvas, look); break;
    case LookKind::Jelly: PaintJelly(canvas, look); break;
    case LookKind::Galaxy: PaintGalaxy(canvas, look); break;
    case LookKind::Butter: PaintButter(canvas, look); break;
    case LookKind::Strawberry: PaintStrawberry(canvas, look); break;
  }
  return canvas.ToImage();
}

void SlimeLooks::PaintCloud(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  // Separate derived fields keep puffs, highlights and grain from lining up, as they would if one
  // field drove them all.
  TileNoise puffs = n.Derived(1), highlights = n.Derived(2), grain = n.Derived(3);
  c.Fill([&](double u, double v, double& a) {
    double w = puffs.Warped(u, v, 3, 4, 0.22) * 0.5 + 0.5;
    Rgb col = Mix(p.palette[1], p.palette[0], Smoothstep(0.25, 0.72, w));
    double h = highlights.Fbm01(u, v, 5, 4);
    col = Mix(col, p.palette[2], Smoothstep(0.56, 0.82, h) * 0.55);
    col = col + kWhite * (Grain(grain, u, v) * 0.012);
    a = p.alpha;
    return col;
  });
  if (p.sparkle > 0) {
    Pcg32 rng(p.seed, 7);
    Rgb flakes[] = {kWhite, Mix(p.palette[2], kWhite, 0.5)};
    // The count is truncated: a sparkle of 0.5 gives 250 specks, and one below 0.002 gives none.
    Specks(c, rng, int(500 * p.sparkle), flakes, 2, 0.45, 1.0, 0.55);
  }
}

void SlimeLooks::PaintMarble(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise body = n.Derived(1), warpA = n.Derived(2), warpB = n.Derived(3), fade = n.Derived(4), fadeB = n.Derived(5);
  c.Fill([&](double u, double v, double& a) {
    Rgb col = Mix(p.palette[0], p.palette[3], Smoothstep(0.3, 0.8, body.Fbm01(u, v, 2, 4)) * 0.7);
    // Main veins: contours of a slanted ramp pushed around by swirled noise. The ramp
    // uses whole multiples of u and v so the contours meet themselves across the border.
    double t = 2 * u + v + 1.1 * warpA.Warped(u, v, 2, 3, 0.4);
    double s = Contour(t);
    double strength = Smoothstep(0.2, 0.65, fade.Fbm01(u, v, 3, 3));
    // A wide faint halo goes first, then a narrow strong core over it. On the contour itself, at
    // full strength, the two mixes leave 0.65 * 0.2 = 0.13 of the body colour.
    col = Mix(col, p.palette[1], (1 - Smoothstep(0.0, 0.55, s)) * 0.35 * strength);
    col = Mix(col, p.palette[1], (1 - Smoothstep(0.02, 0.15, s)) * 0.8 * strength);
    // Fine veins across them.
    double t2 = u - 2 * v + 0.8 * warpB.Warped(u, v, 2, 3, 0.35);
    // Doubling t2 halves the spacing of the fine veins. The factor has to stay whole, or the ramp
    // would no longer change by an integer across the tile and the veins would break at the
    // border.
    double s2 = Contour(t2 * 2);
    double strength2 = Smoothstep(0.4, 0.7, fadeB.Fbm01(u, v, 3, 3));
    col = Mix(col, p.palette[2], (1 - Smoothstep(0.0, 0.25, s2)) * 0.12 * strength2);
    col = Mix(col, p.palette[2], (1 - Smoothstep(0.0, 0.07, s2)) * 0.4 * strength2);
    a = p.alpha;
    return col;
  });
  if (p.sparkle > 0) {
    Pcg32 rng(p.seed, 7);
    Rgb flakes[] = {kWhite, p.palette[2]};
    Specks(c, rng, int(500 * p.sparkle), flakes, 2, 0.45, 1.1, 0.6);
  }
}

void SlimeLooks::PaintGlitter(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise blend = n.Derived(1), sheen = n.Derived(2);
  c.Fill([&](double u, double v, double& a) {
    double h = blend.Warped(u, v, 2, 4, 0.3) * 0.5 + 0.5;
    // Uses three stops because palette[3] is kept for the flakes.
    Rgb col = Ramp(p.palette, 3, Smoothstep(0.2, 0.8, h));
    col = shade::Screen(col, kWhite, Smoothstep(0.5, 0.9, sheen.Fbm01(u, v, 4, 3)) * 0.3);
    a = p.alpha;
    return col;
  });
  Pcg32 rng(p.seed, 7);
  Rgb flakes[] = {kWhite,
                  p.palette[3],
                  Mix(p.palette[3], kWhite, 0.5),
                  shade::Saturate(Mix(p.palette[0], kWhite, 0.35), 1.6),
                  shade::Saturate(Mix(p.palette[1], kWhite, 0.35), 1.6),
                  shade::Saturate(Mix(p.palette[2], kWhite, 0.35), 1.6)};
  // No test for sparkle is needed, since an amount of 0 makes both counts 0. The two calls share
  // rng, so a different number of specks also moves the sparkles.
  Specks(c, rng, int(1500 * p.sparkle), flakes, 6, 0.45, 1.5, 0.9);
  Sparkles(c, rng, int(55 * p.sparkle), kWhite, 2.5, 5.5, 0.95);
}

void SlimeLooks::PaintPastel(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise blend = n.Derived(1), sheen = n.Derived(2), grain = n.Derived(3);
  c.Fill([&](double u, double v, double& a) {
    double h = blend.Warped(u, v, 2, 4, 0.38) * 0.5 + 0.5;
    // Stretching the middle of the noise over the whole ramp gives the two end stops flat areas of
    // their own.
    Rgb col = Ramp(p.palette, 4, Smoothstep(0.18, 0.82, h));
    col = shade::Screen(col, kWhite, Smoothstep(0.55, 0.9, sheen.Fbm01(u, v, 3, 3)) * 0.28);
    col = col + kWhite * (Grain(grain, u, v) * 0.008);
    a = p.alpha;
    return col;
  });
  if (p.sparkle > 0) {
    Pcg32 rng(p.seed, 7);
    Rgb flakes[] = {kWhite, Mix(p.palette[1], kWhite, 0.6)};
    Specks(c, rng, int(600 * p.sparkle), flakes, 2, 0.4, 0.9, 0.6);
  }
}

void SlimeLooks::PaintNeon(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise bands = n.Derived(1), tone = n.Derived(2);
  c.Fill([&](double u, double v, double& a) {
    Rgb col = Mix(p.palette[1], p.palette[0], Smoothstep(-0.55, 0.45, tone.Fbm(u, v, 2, 3)));
    // Flowing stripes: a slanted ramp (whole multiples of u and v, so it tiles) bent by
    // smooth noise with few octaves, which keeps the stripes soft instead of crinkled.
    double t = u + v + 0.55 * bands.Warped(u, v, 2, 2, 0.3);
    double s = Contour(t * 3);
    // glow is the broad halo and core the thin line in its middle. The order below matters: the
    // stripe takes the body colour, is lightened with the glow colour, and gets the near-white
    // core last. Squaring glow pulls the light in toward the line.
    double glow = 1 - Smoothstep(0.0, 0.6, s);
    double core = 1 - Smoothstep(0.0, 0.12, s);
    col = Mix(col, p.palette[0], glow * 0.8);
    col = shade::Screen(col, p.palette[2], glow * glow * 0.8);
    col = Mix(col, Mix(p.palette[2], kWhite, 0.6), core * 0.5);
    a = p.alpha;
    return col;
  });
  if (p.sparkle > 0) {
    Pcg32 rng(p.seed, 7);
    Rgb flakes[] = {kWhite, p.palette[2]};
    Specks(c, rng, int(400 * p.sparkle), flakes, 2, 0.4, 0.9, 0.7);
  }
}

void SlimeLooks::PaintJelly(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise tint = n.Derived(1), ripple = n.Derived(2), density = n.Derived(3);
  c.Fill([&](double u, double v, double& a) {
    Rgb col = Mix(p.palette[0], p.palette[1], Smoothstep(0.3, 0.75, tint.Fbm01(u, v, 2, 3)));
    // Faint bright threads, like light bent by the jelly.
    double s = Contour(ripple.Warped(u, v, 2, 4, 0.3) * 2.5);
    // The contour runs on the noise value alone, without a ramp in u and v, so its factor of 2.5
    // need not be whole for the threads to tile.
    col = shade::Screen(col, kWhite, (1 - Smoothstep(0.0, 0.09, s)) * 0.22);
    a = p.alpha + 0.06 * density.Fbm(u, v, 2, 3);
    return col;
  });
  Pcg32 rng(p.seed, 7);
  for (int i = 0; i < 34; ++i) {
    double x = rng.Range(0, c.size()), y = rng.Range(0, c.size());
    double k = rng.NextDouble();
    // Radii run from 2.2 to just under 11.2, crowded at the small end: k = 0.5 gives about 3.3.
    Bubble(c, x, y, 2.2 + 9.0 * k * k * k, p.palette[2]);
  }
  if (p.sparkle > 0) {
    Rgb flakes[] = {kWhite, p.palette[3]};
    // The bubbles have already drawn from rng, so changing their number moves the flakes, while
    // sparkle has no effect on the bubbles.
    Specks(c, rng, int(300 * p.sparkle), flakes, 2, 0.4, 1.0, 0.8);
    Sparkles(c, rng, int(30 * p.sparkle), p.palette[3], 2.5, 5.0, 0.9);
  }
}

void SlimeLooks::PaintGalaxy(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise neb1 = n.Derived(1), neb2 = n.Derived(2), neb3 = n.Derived(3), dust = n.Derived(4);
  c.Fill([&](double u, double v, double& a) {
    Rgb col = p.palette[0];
    col = Mix(col, p.palette[1], Smoothstep(0.35, 0.78, neb1.Warped(u, v, 2, 5, 0.35) * 0.5 + 0.5));
    col = shade::Screen(col, p.palette[2], Smoothstep(0.45, 0.9, neb2.Warped(u, v, 3, 5, 0.3) * 0.5 + 0.5) * 0.55);
    col = shade::Screen(col, p.palette[3], Smoothstep(0.5, 0.9, neb3.Fbm01(u, v, 3, 5)) * 0.4);
    // Dust darkens by up to 40 percent. It comes after the nebulae so that it covers them; the
    // stars are stamped later and are not dimmed.
    col = col * (1 - 0.4 * Smoothstep(0.55, 0.8, dust.Fbm01(u, v, 4, 4)));
    a = p.alpha;
    return col;
  });
  Pcg32 rng(p.seed, 7);
  const Rgb starTints[] = {kWhite, Rgb{0.85, 0.9, 1.0}, Rgb{1.0, 0.93, 0.85}};
  for (int i = 0; i < 650; ++i) {
    double x = rng.Range(0, c.size()), y = rng.Range(0, c.size());
    double b = rng.NextDouble();
    double r = rng.Range(0.3, 0.75);
    Rgb tint = starTints[rng.Below(3)];
    c.Dot(x, y, r, 0.7, tint, 0.25 + 0.75 * b * b, 1);
  }
  // Neither the stars nor these sparkles depend on p.sparkle, which controls just the flakes
  // below.
  Sparkles(c, rng, 28, kWhite, 3.0, 6.5, 1.0);
  if (p.sparkle > 0) {
    Rgb flakes[] = {Mix(p.palette[2], kWhite, 0.4), Mix(p.palette[3], kWhite, 0.4), Rgb{1.0, 0.86, 0.5}};
    Specks(c, rng, int(450 * p.sparkle), flakes, 3, 0.4, 1.1, 0.8);
  }
}

void SlimeLooks::PaintButter(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise body = n.Derived(1), ribbons = n.Derived(2), grain = n.Derived(3);
  c.Fill([&](double u, double v, double& a) {
    Rgb col = Mix(p.palette[0], p.palette[1], Smoothstep(0.3, 0.75, body.Fbm01(u, v, 2, 4)) * 0.75);
    double s = Contour(u + v + 0.9 * ribbons.Warped(u, v, 2, 3, 0.35));
    col = Mix(col, p.palette[2], (1 - Smoothstep(0.0, 0.7, s)) * 0.32);
    // Multiplying keeps the grain in proportion to the brightness, unlike the additive grain of
    // the other painters.
    col = col * (1 + 0.03 * Grain(grain, u, v));
    a = p.alpha;
    return col;
  });
}

void SlimeLooks::PaintStrawberry(Canvas& c, const LookParams& p) {
  TileNoise n(p.seed);
  TileNoise swirl = n.Derived(1), blush = n.Derived(2), grain = n.Derived(3);
  c.Fill([&](double u, double v, double& a) {
    Rgb col = Mix(p.palette[0], p.palette[2], Smoothstep(0.55, 0.85, blush.Fbm01(u, v, 3, 4)) * 0.35);
    double s = Contour(u + v + 0.8 * swirl.Warped(u, v, 2, 5, 0.35));
    col = Mix(col, p.palette[1], (1 - Smoothstep(0.0, 0.6, s)) * 0.6);
    col = col + kWhite * (Grain(grain, u, v) * 0.008);
    a = p.alpha;
    return col;
  });
  Pcg32 rng(p.seed, 7);
  // Fruit bits: a few soft overlapping dots each, so they come out lumpy, not round.
  for (int i = 0; i < 22; ++i) {
    double x = rng.Range(0, c.size()), y = rng.Range(0, c.size());
    for (int k = 0; k < 4; ++k) {
      double ox = rng.Range(-3.5, 3.5), oy = rng.Range(-3.5, 3.5), r = rng.Range(1.0, 3.0);
      c.Dot(x + ox, y + oy, r, 2.5, p.palette[2], 0.22, 1);
    }
  }
  const Rgb seeds[] = {p.palette[3], Mix(p.palette[3], Rgb{0.6, 0.12, 0.2}, 0.7)};
  for (int i = 0; i < 240; ++i) {
    double x = rng.Range(0, c.size()), y = rng.Range(0, c.size());
    double turn = rng.NextDouble();
    // A quarter turn ahead makes the first sine a cosine, so (dx, dy) is a unit vector in a random
    // direction.
    double dx = shade::SinTurns(turn + 0.25), dy = shade::SinTurns(turn);
    double length = rng.Range(1.4, 2.1), width = rng.Range(0.7, 1.0);
    Rgb colour = seeds[rng.Below(2)];
    // Just one argument draws from rng, so the order of evaluation cannot change the sequence.
    c.Ellipse(x, y, length, width, dx, dy, colour, rng.Range(0.7, 0.95));
  }
}
