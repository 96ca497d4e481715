/*
 * Describes letters as short lists of strokes and measures distances to them with the Sdf helpers.
 * The constructor fills the glyph list once, and Find hands out pointers into it, so these must
 * not outlive the font. Strokes that touch or overlap merge into one shape because Distance keeps
 * the nearest.
 */
#include "tools/introgen/RoundFont.h"

#include <limits>

#include "tools/introgen/Sdf.h"

namespace introgen {
namespace {

constexpr float kDeg = Sdf::kPi / 180.0f;

RoundFont::Stroke Seg(float x0, float y0, float x1, float y1) {
  RoundFont::Stroke s{RoundFont::Stroke::Segment};
  s.a = {x0, y0};
  s.b = {x1, y1};
  return s;
}

RoundFont::Stroke Arc(float cx, float cy, float r, float fromDeg, float toDeg) {
  RoundFont::Stroke s{RoundFont::Stroke::Arc};
  s.a = {cx, cy};
  s.radius = r;
  // Callers give fromDeg <= toDeg, as Sdf::Arc needs; negative angles are fine because it wraps
  // the difference.
  s.from = fromDeg * kDeg;
  s.to = toDeg * kDeg;
  return s;
}

RoundFont::Stroke Dot(float cx, float cy, float r) {
  RoundFont::Stroke s{RoundFont::Stroke::Dot};
  s.a = {cx, cy};
  s.radius = r;
  s.accent = true;
  return s;
}

}  // namespace

RoundFont::RoundFont() {
  // The m shows the rule: its last stem has its centre line at 0.97, so with h = 0.13 the outer
  // edge falls on the advance, 1.10.
  const float h = kHalfStroke;
  // Shapes are laid out on their centre lines, h in from the outer edges.
  glyphs_.push_back(
      {'s',
       0.71f,
       {Seg(0.315f, 0.87f, 0.535f, 0.87f), Arc(0.315f, 0.685f, 0.185f, 90, 270), Seg(0.315f, 0.5f, 0.395f, 0.5f),
        Arc(0.395f, 0.315f, 0.185f, -90, 90), Seg(0.395f, 0.13f, 0.155f, 0.13f)}});
  glyphs_.push_back({'l', 2 * h, {Seg(h, h, h, 1.45f)}});
  glyphs_.push_back({'i', 0.32f, {Seg(0.16f, h, 0.16f, 1 - h), Dot(0.16f, 1.24f, 0.16f)}});
  glyphs_.push_back({'m',
                     1.10f,
                     {Seg(h, h, h, 1 - h), Arc(0.34f, 0.66f, 0.21f, 0, 180), Seg(0.55f, 0.66f, 0.55f, h),
                      Arc(0.76f, 0.66f, 0.21f, 0, 180), Seg(0.97f, 0.66f, 0.97f, h)}});
  glyphs_.push_back({'e', 1.0f, {Arc(0.5f, 0.5f, 0.5f - h, 0, 318), Seg(h, 0.5f, 1 - h, 0.5f)}});
  glyphs_.push_back({'t',
                     0.73f,
                     {Seg(0.29f, 1.28f, 0.29f, 0.34f), Arc(0.50f, 0.34f, 0.21f, 180, 270), Seg(0.50f, h, 0.60f, h),
                      Seg(h, 1 - h, 0.60f, 1 - h)}});
  // A full turn passes the angle test in Sdf::Arc for any direction, so the ring has no ends.
  glyphs_.push_back({'o', 1.0f, {Arc(0.5f, 0.5f, 0.5f - h, 0, 360)}});
  glyphs_.push_back({'y',
                     0.94f,
                     {Seg(h, 1 - h, h, 0.47f), Arc(0.47f, 0.47f, 0.34f, 180, 360), Seg(0.81f, 1 - h, 0.81f, -0.12f),
                      Arc(0.55f, -0.12f, 0.26f, -160, 0)}});
}

const RoundFont::Glyph* RoundFont::Find(char letter) const {
  for (const Glyph& g : glyphs_)
    if (g.letter == letter) return &g;
  return nullptr;
}

float RoundFont::Width(const std::string& text, float gap) const {
  float w = 0;
  int n = 0;
  for (char c : text)
    if (const Glyph* g = Find(c)) {
      w += g->advance;
      ++n;
    }
  // Gaps count only letters the font has: "slimetoy" is 6.06 of advances plus seven gaps, 6.69
  // with a gap of 0.09. Empty text gives 0.
  return n > 1 ? w + gap * float(n - 1) : w;
}

float RoundFont::Distance(const Glyph& glyph, glm::vec2 p, bool* accent) {
  float best = std::numeric_limits<float>::max();
  bool bestAccent = false;
  for (const Stroke& s : glyph.strokes) {
    float d;
    switch (s.kind) {
      // Sdf measures to the centre line, hence the half stroke taken off; a dot's radius already
      // reaches its outer edge.
      case Stroke::Segment: d = Sdf::Segment(p, s.a, s.b) - kHalfStroke; break;
      case Stroke::Arc: d = Sdf::Arc(p, s.a, s.radius, s.from, s.to) - kHalfStroke; break;
      case Stroke::Dot:
      default: d = glm::length(p - s.a) - s.radius; break;
    }
    if (d < best) {
      best = d;
      bestAccent = s.accent;
    }
  }
  if (accent) *accent = bestAccent;
  return best;
}

}  // namespace introgen
