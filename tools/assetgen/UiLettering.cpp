#include "tools/assetgen/UiLettering.h"

#include <cmath>

using introgen::RoundFont;
using ui::Vec2;

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

}  // namespace

UiLettering::UiLettering(const std::string& word, double unit, double gap) : unit_(unit) {
  const double h = RoundFont::kHalfStroke;
  double x = 0;
  for (char c : word) {
    const RoundFont::Glyph* g = font_.Find(c);
    if (!g) continue;
    if (!letters_.empty()) x += gap;
    letters_.push_back({g, x});
    x += g->advance;
    // Extents from the strokes' bounds: arcs count as full circles, which is exact for
    // this font's ascenders and descenders.
    for (const RoundFont::Stroke& s : g->strokes) {
      double top = 0, bottom = 0;
      switch (s.kind) {
        case RoundFont::Stroke::Segment:
          top = (s.a.y > s.b.y ? s.a.y : s.b.y) + h;
          bottom = (s.a.y < s.b.y ? s.a.y : s.b.y) - h;
          break;
        case RoundFont::Stroke::Arc:
          top = s.a.y + s.radius + h;
          bottom = s.a.y - s.radius - h;
          break;
        case RoundFont::Stroke::Dot:
          top = s.a.y + s.radius;
          bottom = s.a.y - s.radius;
          break;
      }
      if (top * unit > ascent_) ascent_ = top * unit;
      if (-bottom * unit > descent_) descent_ = -bottom * unit;
    }
  }
  width_ = x * unit;
}

double UiLettering::halfStroke() const { return RoundFont::kHalfStroke * unit_; }

double UiLettering::StrokeDistance(const RoundFont::Stroke& s, Vec2 q) {
  Vec2 a{s.a.x, s.a.y};
  switch (s.kind) {
    case RoundFont::Stroke::Segment:
      return UiShapes::Segment(q, a, Vec2{s.b.x, s.b.y}) - RoundFont::kHalfStroke;
    case RoundFont::Stroke::Arc:
      // In the font's y-up frame the same arc test runs counterclockwise, as the font's
      // angles do.
      return UiShapes::Arc(q, a, s.radius, double(s.from) / kTwoPi, double(s.to) / kTwoPi) - RoundFont::kHalfStroke;
    case RoundFont::Stroke::Dot:
    default:
      return UiShapes::Length(q - a) - s.radius;
  }
}

double UiLettering::Distance(Vec2 p, int* letter, bool* accent) const {
  double best = 1e9;
  int bestLetter = 0;
  bool bestAccent = false;
  Vec2 q{p.x / unit_, -p.y / unit_};
  for (size_t i = 0; i < letters_.size(); ++i) {
    const Placed& l = letters_[i];
    Vec2 local{q.x - l.x, q.y};
    // The glyph lies within [0, advance] across: farther than the best so far, skip it.
    double outside = local.x < 0 ? -local.x : local.x - l.glyph->advance;
    if (outside > best) continue;
    for (const RoundFont::Stroke& s : l.glyph->strokes) {
      double d = StrokeDistance(s, local);
      if (d < best) {
        best = d;
        bestLetter = int(i);
        bestAccent = s.accent;
      }
    }
  }
  if (letter) *letter = bestLetter;
  if (accent) *accent = bestAccent;
  return best * unit_;
}
