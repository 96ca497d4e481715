/*
 * Turns points into distances from an outline, in pixels with y down: negative inside, positive
 * outside. Segment and Arc measure to a bare line instead, so the icons subtract half a stroke to
 * give it thickness and round ends. Shapes are joined by taking the smaller distance, or by
 * SmoothUnion where the joint should be filled. Coverage and Soft come last and turn a distance
 * into an opacity.
 */
#include "tools/assetgen/UiShapes.h"

#include <cmath>

#include "tools/assetgen/ShadeMath.h"

using ui::Box;
using ui::Vec2;

namespace {

double Max(double a, double b) { return a > b ? a : b; }
double Min(double a, double b) { return a < b ? a : b; }
double Min3(double a, double b, double c) { return Min(Min(a, b), c); }
double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Triangle with its corners rounded by `rounding`: the triangle is shrunk about its
// incentre so that the rounded outline keeps the given size.
double RoundTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, double rounding) {
  double la = UiShapes::Length(c - b), lb = UiShapes::Length(a - c), lc = UiShapes::Length(b - a);
  double perimeter = la + lb + lc;
  // Each corner is weighted by the length of the side opposite it, which gives the incentre.
  Vec2 incentre = (a * la + b * lb + c * lc) * (1 / perimeter);
  double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  // The cross product is twice the area, and twice the area over the perimeter is the inradius.
  double inradius = std::fabs(cross) / perimeter;
  // Scaling by k moves each side inward by exactly `rounding`, which the final subtraction adds
  // back. IconPlay at scale 1 has an inradius of about 8.66, so a rounding of 3.5 gives k of about
  // 0.6. The rounding must stay below the inradius, or the triangle collapses or flips.
  double k = (inradius - rounding) / inradius;
  auto shrink = [&](Vec2 v) { return incentre + (v - incentre) * k; };
  return UiShapes::Triangle(p, shrink(a), shrink(b), shrink(c)) - rounding;
}

}  // namespace

double UiShapes::Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

double UiShapes::RoundBox(Vec2 p, const Box& box, double radius) {
  double hx = (box.x1 - box.x0) / 2, hy = (box.y1 - box.y0) / 2;
  // An oversized radius becomes half the shorter side: a 40 by 20 box with radius 50 gets 10 and
  // turns into a pill.
  radius = Min(radius, Min(hx, hy));
  Vec2 c = box.Centre();
  double qx = std::fabs(p.x - c.x) - (hx - radius);
  double qy = std::fabs(p.y - c.y) - (hy - radius);
  double outside = Length({Max(qx, 0), Max(qy, 0)});
  // The first term is zero inside the inner box and the second is zero outside it, so only one of
  // them counts at a time.
  return outside + Min(Max(qx, qy), 0) - radius;
}

double UiShapes::Circle(Vec2 p, Vec2 centre, double radius) { return Length(p - centre) - radius; }

// An estimate, not the true distance: the scaled radius minus 1, divided by the length of its
// gradient. It is exact along the axes and good near the outline, where the antialiasing needs it.
// Both radii must be above zero.
double UiShapes::Ellipse(Vec2 p, Vec2 centre, Vec2 radii) {
  Vec2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
  double e = Length(q);
  // The gradient is undefined at the centre, so the distance to the nearest side is returned
  // directly.
  if (e < 1e-9) return -Min(radii.x, radii.y);
  Vec2 grad{q.x / (radii.x * e), q.y / (radii.y * e)};
  return (e - 1) / Length(grad);
}

// The same estimate as Ellipse, with fourth powers in place of squares, which makes the outline
// squarer.
double UiShapes::Superellipse(Vec2 p, Vec2 centre, Vec2 radii) {
  double u = (p.x - centre.x) / radii.x, v = (p.y - centre.y) / radii.y;
  double u2 = u * u, v2 = v * v;
  double f = std::sqrt(std::sqrt(u2 * u2 + v2 * v2));
  if (f < 1e-9) return -Min(radii.x, radii.y);
  double f3 = f * f * f;
  Vec2 grad{u2 * u / (radii.x * f3), v2 * v / (radii.y * f3)};
  return (f - 1) / Length(grad);
}

double UiShapes::Segment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  double len2 = Dot(ab, ab);
  // With both ends at the same point, t stays 0 and the result is the distance to that point.
  double t = len2 > 0 ? shade::Clamp01(Dot(p - a, ab) / len2) : 0;
  return Length(p - (a + ab * t));
}

// A quarter turn added to the sine gives the cosine. With y down, turns run clockwise from the
// right, so 0.25 points down.
Vec2 UiShapes::Direction(double turns) { return {shade::SinTurns(turns + 0.25), shade::SinTurns(turns)}; }

double UiShapes::Arc(Vec2 p, Vec2 centre, double radius, double fromTurns, double toTurns) {
  Vec2 d = p - centre;
  double len = Length(d);
  double sweep = toTurns - fromTurns;
  if (sweep >= 1) return std::fabs(len - radius);
  // Inside the sector when the angle to the arc's middle is at most half the sweep.
  Vec2 mid = Direction((fromTurns + toTurns) / 2);
  double cosHalf = shade::SinTurns(sweep / 2 + 0.25);
  // Comparing cosines avoids an inverse tangent and also works for sweeps above half a turn, where
  // cosHalf is negative. The centre itself passes as 0 >= 0 and gives the radius.
  if (Dot(d, mid) >= len * cosHalf) return std::fabs(len - radius);
  Vec2 e0 = centre + Direction(fromTurns) * radius;
  Vec2 e1 = centre + Direction(toTurns) * radius;
  return Min(Length(p - e0), Length(p - e1));
}

double UiShapes::Triangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
  Vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  Vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  // The clamp keeps the nearest point on the edge. The corners must be distinct, as each edge's
  // squared length is a divisor.
  Vec2 pq0 = v0 - e0 * shade::Clamp01(Dot(v0, e0) / Dot(e0, e0));
  Vec2 pq1 = v1 - e1 * shade::Clamp01(Dot(v1, e1) / Dot(e1, e1));
  Vec2 pq2 = v2 - e2 * shade::Clamp01(Dot(v2, e2) / Dot(e2, e2));
  // The winding sign lets the corners be given in either order.
  double s = Sign(e0.x * e2.y - e0.y * e2.x);
  double dist = Min3(Dot(pq0, pq0), Dot(pq1, pq1), Dot(pq2, pq2));
  double side = Min3(s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x), s * (v2.x * e2.y - v2.y * e2.x));
  return -std::sqrt(dist) * Sign(side);
}

double UiShapes::Star(Vec2 p, Vec2 centre, double outer, double innerRatio) {
  // Folded into one point's wedge; y up from here on.
  const Vec2 k1{0.809016994374947, -0.587785252292473};  // cos and -sin of a tenth of a turn
  const Vec2 k2{-k1.x, k1.y};
  Vec2 q{std::fabs(p.x - centre.x), centre.y - p.y};
  // The two reflections and the fabs after them bring all five points onto half of one, so a
  // single edge is enough to measure.
  q = q - k1 * (2 * Max(Dot(k1, q), 0));
  q = q - k2 * (2 * Max(Dot(k2, q), 0));
  q.x = std::fabs(q.x);
  q.y -= outer;
  // Runs from the tip towards the inner corner, per unit of `outer`, which is why h ends at
  // `outer`. With outer 10 and innerRatio 0.5 the inner corner lies 5 from the centre.
  Vec2 ba = Vec2{-k1.y, k1.x} * innerRatio - Vec2{0, 1};
  double h = Dot(q, ba) / Dot(ba, ba);
  h = h < 0 ? 0 : (h > outer ? outer : h);
  return Length(q - ba * h) * Sign(q.y * ba.x - q.x * ba.y);
}

double UiShapes::Rhombus(Vec2 p, Vec2 centre, double halfWidth, double halfHeight) {
  Vec2 q{std::fabs(p.x - centre.x), std::fabs(p.y - centre.y)};
  Vec2 b{halfWidth, halfHeight};
  Vec2 t = b - q * 2;
  // Position along the edge in the folded quadrant: -1 is the side corner, 1 the top or bottom
  // one.
  double h = (t.x * b.x - t.y * b.y) / Dot(b, b);
  h = h < -1 ? -1 : (h > 1 ? 1 : h);
  double d = Length(q - Vec2{b.x * (1 - h), b.y * (1 + h)} * 0.5);
  return d * Sign(q.x * b.y + q.y * b.x - b.x * b.y);
}

double UiShapes::Sparkle(Vec2 p, Vec2 centre, double size) {
  double thin = size * 0.26;
  // Two thin crossed rhombi; the blend rounds the notches where they meet.
  return SmoothUnion(Rhombus(p, centre, size, thin), Rhombus(p, centre, thin, size), thin * 0.5);
}

double UiShapes::SmoothUnion(double a, double b, double k) {
  // Once the distances differ by k or more this is the plain minimum. Where they are equal the
  // result drops by k / 4: 1 and 1 with k = 2 give 0.5. k must be above zero.
  double h = shade::Clamp01(0.5 + 0.5 * (b - a) / k);
  return shade::Mix(b, a, h) - k * h * (1 - h);
}

// A ramp one pixel wide centred on the outline: 1 at d = -0.5, 0.5 on the edge, 0 at d = 0.5.
double UiShapes::Coverage(double d) { return shade::Clamp01(0.5 - d); }

// The fade spans twice the softness, half of it inside the outline, and is at one half on the
// edge.
double UiShapes::Soft(double d, double softness) { return 1 - shade::Smoothstep(-softness, softness, d); }

double UiShapes::IconBack(Vec2 p, Vec2 c, double scale, double stroke) {
  double half = stroke * scale / 2;
  Vec2 tip = c + Vec2{-12.5, 0} * scale;
  Vec2 tail = c + Vec2{12.5, 0} * scale;
  Vec2 up = tip + Vec2{11.5, -11.5} * scale;
  Vec2 down = tip + Vec2{11.5, 11.5} * scale;
  return Min3(Segment(p, tip, tail), Segment(p, tip, up), Segment(p, tip, down)) - half;
}

double UiShapes::IconClose(Vec2 p, Vec2 c, double scale, double stroke) {
  double a = 10.5 * scale;
  double d = Min(Segment(p, c + Vec2{-a, -a}, c + Vec2{a, a}), Segment(p, c + Vec2{-a, a}, c + Vec2{a, -a}));
  return d - stroke * scale / 2;
}

double UiShapes::IconShare(Vec2 p, Vec2 c, double scale, double stroke) {
  // Three nodes joined by thinner lines: the lines at three quarters of the stroke keep
  // the nodes readable.
  Vec2 left = c + Vec2{-10, 0} * scale;
  Vec2 top = c + Vec2{9.5, -11} * scale;
  Vec2 bottom = c + Vec2{9.5, 11} * scale;
  // A node's radius is 0.95 of the stroke against 0.375 for a line's half width: 3.8 and 1.5 for a
  // stroke of 4.
  double node = 0.95 * stroke * scale;
  double line = Min(Segment(p, left, top), Segment(p, left, bottom)) - 0.375 * stroke * scale;
  double nodes = Min3(Circle(p, left, node), Circle(p, top, node), Circle(p, bottom, node));
  return Min(line, nodes);
}

double UiShapes::IconGrid(Vec2 p, Vec2 c, double scale) {
  // Cells are 13 units wide with centres 17 apart, which leaves a gap of 4.
  double half = 6.5 * scale, gap = 8.5 * scale, r = 3.5 * scale;
  double d = 1e9;
  for (int j = -1; j <= 1; j += 2)
    for (int i = -1; i <= 1; i += 2) {
      Vec2 m = c + Vec2{i * gap, j * gap};
      d = Min(d, RoundBox(p, Box{m.x - half, m.y - half, m.x + half, m.y + half}, r));
    }
  return d;
}

double UiShapes::IconRetry(Vec2 p, Vec2 c, double scale, double stroke) {
  const double from = 0.04, to = 0.79;  // the gap opens at the upper right
  double radius = 12 * scale, half = stroke * scale / 2;
  double ring = Arc(p, c, radius, from, to) - half;
  // Arrow head at the end of the arc, pointing on clockwise.
  Vec2 dir = Direction(to);
  Vec2 end = c + dir * radius;
  // A quarter turn on from `dir`, which is clockwise on screen because y points down.
  Vec2 tangent{-dir.y, dir.x};
  // Set back slightly so that the head overlaps the end of the ring.
  Vec2 base = end - tangent * (1.0 * scale);
  double spread = 1.25 * stroke * scale;
  Vec2 a = base + dir * spread, b = base - dir * spread;
  Vec2 tip = base + tangent * (1.35 * stroke * scale);
  // The head's inradius is about 0.55 of the stroke, so a rounding of 1.2 needs a stroke above
  // about 2.2.
  double head = RoundTriangle(p, a, tip, b, 1.2 * scale);
  return Min(ring, head);
}

double UiShapes::IconPlay(Vec2 p, Vec2 c, double scale) {
  double w = 26 * scale, h = 30 * scale;
  // The corners average to c, so the triangle is centred by its centroid and reaches further right
  // than left.
  Vec2 a = c + Vec2{-w / 3, -h / 2}, b = c + Vec2{2 * w / 3, 0}, d = c + Vec2{-w / 3, h / 2};
  return RoundTriangle(p, a, b, d, 3.5 * scale);
}

double UiShapes::IconDownload(Vec2 p, Vec2 c, double scale, double stroke) {
  double half = stroke * scale / 2;
  Vec2 top = c + Vec2{0, -15} * scale;
  Vec2 tip = c + Vec2{0, 5} * scale;
  double shaft = Segment(p, top, tip);
  double head = Min(Segment(p, tip, tip + Vec2{-10, -10} * scale), Segment(p, tip, tip + Vec2{10, -10} * scale));
  // The tray lies 10 units below the tip, so the clear space between them is 10 minus the stroke.
  double tray = Segment(p, c + Vec2{-13, 15} * scale, c + Vec2{13, 15} * scale);
  return Min3(shaft, head, tray) - half;
}
