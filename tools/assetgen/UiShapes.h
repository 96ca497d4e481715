#pragma once
// Signed distances for the UI pictures: pixels, y pointing down, negative inside.
// Built only from +, -, *, /, sqrt, floor and the polynomial sine (angles in turns),
// so every compiler and C library gives the same bytes.
//
// Icons are centred on `c` and drawn for a 96 px round button at scale 1 (about 32 px
// across); `stroke` is the full line width in pixels at that scale.

namespace ui {

struct Vec2 {
  double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Axis-aligned rectangle [x0, x1] x [y0, y1] in pixels.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Box Offset(double dx, double dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  // Grown by `d` on every side (shrunk when negative).
  Box Grow(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  Vec2 Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

}  // namespace ui

class UiShapes {
 public:
  using Vec2 = ui::Vec2;
  using Box = ui::Box;

  static double Length(Vec2 v);

  // Rounded rectangle; `radius` is clamped to half the shorter side.
  static double RoundBox(Vec2 p, const Box& box, double radius);
  static double Circle(Vec2 p, Vec2 centre, double radius);
  // First-order distance to an axis-aligned ellipse, exact enough near its edge.
  static double Ellipse(Vec2 p, Vec2 centre, Vec2 radii);
  // First-order distance to the superellipse |x/rx|^4 + |y/ry|^4 = 1 (a squarer ellipse).
  static double Superellipse(Vec2 p, Vec2 centre, Vec2 radii);
  // Unsigned distance to the segment a-b (subtract half a line width to stroke it).
  static double Segment(Vec2 p, Vec2 a, Vec2 b);
  // Unsigned distance to a circular arc that runs clockwise on screen from `fromTurns`
  // to `toTurns` (0 points right, 0.25 down; toTurns >= fromTurns).
  static double Arc(Vec2 p, Vec2 centre, double radius, double fromTurns, double toTurns);
  static double Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
  // Five-pointed star with a point up; `innerRatio` is the inner radius over `outer`.
  static double Star(Vec2 p, Vec2 centre, double outer, double innerRatio);
  // Rhombus with half-diagonals `halfWidth` and `halfHeight`.
  static double Rhombus(Vec2 p, Vec2 centre, double halfWidth, double halfHeight);
  // Four-pointed twinkle of radius `size`.
  static double Sparkle(Vec2 p, Vec2 centre, double size);
  // Polynomial smooth minimum of two distances with a blend radius of `k` pixels.
  static double SmoothUnion(double a, double b, double k);

  // Pixel coverage of a shape whose edge is `d` away: a 1 px smooth edge.
  static double Coverage(double d);
  // Soft falloff for shadows: 1 from `softness` inside the edge, 0 from `softness` out.
  static double Soft(double d, double softness);

  // Point on the unit circle at `turns` (clockwise on screen).
  static Vec2 Direction(double turns);

  static double IconBack(Vec2 p, Vec2 c, double scale, double stroke);
  static double IconClose(Vec2 p, Vec2 c, double scale, double stroke);
  static double IconShare(Vec2 p, Vec2 c, double scale, double stroke);
  // Four rounded squares in a 2 x 2 grid.
  static double IconGrid(Vec2 p, Vec2 c, double scale);
  static double IconRetry(Vec2 p, Vec2 c, double scale, double stroke);
  // Rounded play triangle pointing right, its centroid on `c`.
  static double IconPlay(Vec2 p, Vec2 c, double scale);
  // Down arrow over a tray line.
  static double IconDownload(Vec2 p, Vec2 c, double scale, double stroke);
};
